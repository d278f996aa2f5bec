#include "tools/Startup.h"

#include "data/Clt_DM2.h"
#include "data/DbFailureText.h"
#include "data/Globals.h"
#include "data/SelectBuilder.h"
#include "data/SessionState.h"
#include "data/UpgradeScripts.h"
#include "platform/db/DataFileGate.h"
#include "platform/db/Database.h"
#include "platform/db/JournalMode.h"
#include "platform/ini/IniFile.h"
#include "platform/memtable/MemTable.h"
#include "platform/sys/SingleInstance.h"
#include "shell/FolderMenuEntry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

namespace arap {

bool CompanyPromptDue(const QString& operatorRole, const QString& firstCompanyName) {
    return operatorRole.contains(QStringLiteral("管理员权限")) &&
           firstCompanyName.contains(QStringLiteral("禾朗"));
}

int RunStartup(const QString& programFolder, const StartupSteps& steps) {
    InitProgramGlobals(programFolder);
    const QString configPath = ProgramFolder + "/config.ini";

    {
        IniFile ini(configPath);
        if (ini.readInteger(QStringLiteral("Other"), QStringLiteral("MoreSoft"), 0) != 0) {
            ini.writeInteger(QStringLiteral("Other"), QStringLiteral("MoreSoft"), 0);
        } else if (!SingleInstance::acquire(ApplicationTitle())) {
            steps.showMessage(QStringLiteral("软件已启动，不能重复启动！"));
            return 0;
        }
    }

    const struct {
        QString file;
        QString message;
    } dataFiles[] = {{DataFileName(), QStringLiteral("数据文件丢失！")},
                     {GridFileName(), QStringLiteral("表格文件丢失！")},
                     {UpdateFileName(), QStringLiteral("更新文件丢失！")}};
    for (const auto& f : dataFiles) {
        if (!QFileInfo::exists(ProgramFolder + '/' + f.file)) {
            steps.showMessage(f.message);
            return 0;
        }
    }

    // On a share a data file still in WAL mode goes into the rollback journal before anything
    // reads it, which waits while another program keeps it open so (up to 15 s, then refused):
    // the wait has its box on screen from the start.
    QStringList walFiles;
    for (const auto& f : dataFiles)
        if (db::LeavesWalOnNetworkShare(ProgramFolder + '/' + f.file))
            walFiles << ProgramFolder + '/' + f.file;
    if (!walFiles.isEmpty()) {
        QString refusal;
        const auto leaveWal = [&walFiles, &refusal] {
            try {
                for (const QString& file : walFiles)
                    db::LeaveWalOnNetworkShare(file);
            } catch (const db::DbError& e) {
                refusal = DbFailureText(e);
            }
        };
        if (steps.waitWhile)
            steps.waitWhile(WaitDataFilesOnShareText, leaveWal);
        else
            leaveWal();
        if (!refusal.isEmpty()) {
            steps.showMessage(refusal);
            return 0;
        }
    }

    {
        const IniFile ini(configPath);
        SyncFolderMenuEntry(
            ini.readInteger(QStringLiteral("Other"), QStringLiteral("createrightmenu"), 1),
            QCoreApplication::applicationFilePath());
    }

    std::unique_ptr<TClt_DM1> dataModule;
    try {
        dataModule = std::make_unique<TClt_DM1>();
    } catch (const std::exception& e) {
        steps.showMessage(QStringLiteral("系统启动失败！详细信息：") + FailureText(e));
        return 0;
    }

    QString newer;
    try {
        // Opening writes nothing to a file without a schema; a file without the program's own
        // tables (empty, damaged, foreign) ends the start here and stays as it was, and so does
        // a file of a newer data version, before the login's upgrade and log rows.
        db::Connection test(PoolDataDef);
        for (const char* table : {"xt_tablekey", "xt_userinfo", "aa_staff"})
            if (!test.hasTable(QString::fromLatin1(table)))
                throw db::DbError(QStringLiteral("不是本程序的数据文件"));
        newer = NewerDataFileRefusal(test);
    } catch (const db::NotSafeToShare& e) {
        // A share the program folder lies on that two computers cannot use safely.
        steps.showMessage(DbFailureText(e));
        return 0;
    } catch (...) {
        steps.showMessage(QStringLiteral("当前操作系统未安装数据库引擎！"));
        return 0;
    }
    if (!newer.isEmpty()) {
        steps.showMessage(newer);
        return 0;
    }

    try {
        if (steps.login)
            steps.login();
        if (!Session().LoginOk)
            return 0;
        // From login to exit the operator works on this folder, also while the program has no
        // connection open (after a tool command, at the idle lock): no other program may swap
        // its data file meanwhile.
        const db::DataFolderHold loggedIn(db::ConnectionDefs::filePath(PoolDataDef),
                                          db::DataFolderHold::Kind::Shared);

        MemTable company;
        SelectIntoMemTable(QStringLiteral("xt_userinfo"), company, QString(),
                           QStringLiteral("userinfoid asc"), QStringLiteral("username"));
        const QString firstName = company.rowCount() > 0 ? company.text(0, "username") : QString();
        if (CompanyPromptDue(Session().OperatorRole, firstName) && steps.companyPrompt)
            steps.companyPrompt();

        if (steps.createMainWindow)
            steps.createMainWindow();
        if (steps.runMessageLoop)
            steps.runMessageLoop();
    } catch (const std::exception& e) {
        steps.showMessage(FailureText(e));
    }
    return 0;
}

} // namespace arap

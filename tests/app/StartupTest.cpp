#include "tools/Startup.h"
#include "app/Globals.h"
#include "app/SessionState.h"
#include "data/FactoryFolder.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/FileLock.h"
#include "platform/sys/SingleInstance.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace arap;

namespace {
struct Recorder {
    QStringList messages;
    int logins = 0;
    int prompts = 0;
    int mainWindows = 0;
    bool loginSucceeds = false;
    StartupSteps steps() {
        StartupSteps s;
        s.showMessage = [this](const QString& t) { messages << t; };
        s.login = [this] {
            ++logins;
            EditSession().LoginOk = loginSucceeds;
            EditSession().OperatorRole = QStringLiteral("管理员权限");
        };
        s.companyPrompt = [this] { ++prompts; };
        s.createMainWindow = [this] { ++mainWindows; };
        s.runMessageLoop = [] {};
        return s;
    }
};

class StartupTest : public ::testing::Test {
protected:
    void TearDown() override { SingleInstance::release(); }
    QTemporaryDir dir;
};
} // namespace

TEST_F(StartupTest, MissingDataFilesAreReportedInOrder) {
    Recorder r;
    EXPECT_EQ(RunStartup(dir.path(), r.steps()), 0);
    EXPECT_EQ(r.messages, QStringList{"数据文件丢失！"});
    SingleInstance::release();

    ASSERT_TRUE(CreateFactoryFolder(dir.path()).ok);
    QFile::remove(dir.path() + "/TP_gridcfg27.1.db");
    QFile::remove(dir.path() + "/TP_updatecfg27.1.db");
    Recorder r2;
    RunStartup(dir.path(), r2.steps());
    EXPECT_EQ(r2.messages, QStringList{"表格文件丢失！"});
    SingleInstance::release();

    QFile::remove(dir.path() + "/TP_datacfg27.1.db");
    ASSERT_TRUE(CreateFactoryFolder(dir.path()).ok);
    QFile::remove(dir.path() + "/TP_updatecfg27.1.db");
    Recorder r3;
    RunStartup(dir.path(), r3.steps());
    EXPECT_EQ(r3.messages, QStringList{"更新文件丢失！"});
    EXPECT_EQ(r3.logins, 0);
}

TEST_F(StartupTest, SecondInstanceIsRefusedUnlessMoreSoftLetsOneStartPass) {
    ASSERT_TRUE(CreateFactoryFolder(dir.path()).ok);
    InitProgramGlobals(dir.path());
    ASSERT_TRUE(SingleInstance::acquire(ApplicationTitle())); // the first, running instance

    // The same process opening the lock again stands for a second process: flock locks belong
    // to open files, not processes.
    Recorder second;
    EXPECT_EQ(RunStartup(dir.path(), second.steps()), 0);
    EXPECT_EQ(second.messages, QStringList{"软件已启动，不能重复启动！"});

    IniFile ini(dir.path() + "/config.ini");
    ini.writeInteger("Other", "MoreSoft", 1);
    Recorder third;
    RunStartup(dir.path(), third.steps());
    EXPECT_TRUE(third.messages.isEmpty());
    EXPECT_EQ(third.logins, 1);
    EXPECT_EQ(ini.readInteger("Other", "MoreSoft", -1), 0);
}

TEST_F(StartupTest, LoginOutcomeDecidesCompanyPromptAndMainWindow) {
    ASSERT_TRUE(CreateFactoryFolder(dir.path()).ok);
    Recorder cancelled;
    EXPECT_EQ(RunStartup(dir.path(), cancelled.steps()), 0);
    EXPECT_EQ(cancelled.logins, 1);
    EXPECT_EQ(cancelled.mainWindows, 0);
    SingleInstance::release();

    Recorder ok;
    ok.loginSucceeds = true;
    RunStartup(dir.path(), ok.steps());
    EXPECT_EQ(ok.prompts, 1); // the factory company name still carries the brand word
    EXPECT_EQ(ok.mainWindows, 1);
    EXPECT_TRUE(ok.messages.isEmpty());
}

// A program folder on a share whose locks do not work ends the start before the login, saying
// why, rather than letting two computers write its data files unlocked.
TEST_F(StartupTest, AShareWhoseLocksDoNotWorkEndsTheStartSayingWhy) {
    ASSERT_TRUE(CreateFactoryFolder(dir.path()).ok);
    paths::SetLocksNotWorkingForTests(true);
    Recorder r;
    RunStartup(dir.path(), r.steps());
    paths::SetLocksNotWorkingForTests(false);
    EXPECT_EQ(r.messages, QStringList{paths::LocksNotWorkingText(dir.path())});
    EXPECT_EQ(r.logins, 0);
}

// A data file that is not the program's ends the start with the engine message and is left
// byte for byte as it was: no journal switch or set-up writes into it first.
TEST_F(StartupTest, ADamagedDataFileEndsWithTheEngineMessage) {
    ASSERT_TRUE(CreateFactoryFolder(dir.path()).ok);
    const QString path = dir.path() + "/TP_datacfg27.1.db";
    QByteArray foreign;
    {
        const QString other = dir.path() + "/other.db";
        db::Connection::openFile(other, db::Connection::Mode::Create)
            ->executeScript("PRAGMA journal_mode=DELETE; create table notes(id integer)");
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        foreign = f.readAll();
    }
    const struct {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"garbage", QByteArray(4096, 'x')},
        {"empty", QByteArray()},
        {"another database", foreign},
    };
    for (const auto& c : cases) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        f.close();
        Recorder r;
        RunStartup(dir.path(), r.steps());
        SingleInstance::release();
        EXPECT_EQ(r.messages, QStringList{"当前操作系统未安装数据库引擎！"}) << c.name;
        EXPECT_EQ(r.logins, 0) << c.name;
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.content) << c.name;
        f.close();
        EXPECT_FALSE(QFileInfo::exists(path + "-wal")) << c.name;
    }
}

TEST(CompanyPrompt, OnlyForAdministratorsWithTheFactoryName) {
    EXPECT_TRUE(CompanyPromptDue("管理员权限", "禾朗应收应付管理软件用户"));
    EXPECT_TRUE(CompanyPromptDue("管理员权限", "某禾朗"));
    EXPECT_FALSE(CompanyPromptDue("其他权限", "禾朗"));
    EXPECT_FALSE(CompanyPromptDue("管理员权限", ""));
}

TEST(FolderMenuEntry, FollowsTheSetting) {
    const QString path = FolderMenuEntryPath();
    QFile::remove(path);
    SyncFolderMenuEntry(2, "/opt/arap/arap");
    EXPECT_FALSE(QFileInfo::exists(path));
    SyncFolderMenuEntry(1, "/opt/arap/arap");
    ASSERT_TRUE(QFileInfo::exists(path));
    SyncFolderMenuEntry(1, "/moved/arap"); // an existing entry is never rewritten
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("/opt/arap/arap"));
    f.close();
    SyncFolderMenuEntry(0, "/opt/arap/arap");
    EXPECT_FALSE(QFileInfo::exists(path));
}

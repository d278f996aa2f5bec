#pragma once
#include "backup/Clt_RestoreFileModel.h"
#include "data/DbFailureText.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "platform/db/DataFileGate.h"
#include "platform/db/Database.h"
#include "system/Clt_InitDataModel.h"
#include "system/Maintenance.h"
#include "tests/support/ProgramFolderFixture.h"

#include <QDir>

#include <functional>
#include <vector>

namespace arap::test {

/// A command of this program that swaps the data file or empties its tables, with the text it
/// answers while another program holds the data files' folder, when it has done its work, and
/// while another process holds SQLite's lock on the data file (a repair or an initialisation
/// has then done its work, and only the compaction that ends it is refused).
struct SwappingCommand {
    const char* what;
    std::function<QString()> run;
    QString refused;
    QString succeeded;
    QString refusedByAnotherProcess;
    /// It writes a transaction of its own before the replacement (a repair, an initialisation).
    bool writesFirst = false;
};

/// A program folder for tests beside another program on it: this program holds no connection
/// of the data file (the data module's is closed, as before a tool command), and a restorable
/// copy of the data file waits in "staged", as a backup's staging leaves it.
class OtherProgramTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        QDir(folder()).mkpath(QStringLiteral("staged"));
        db::Connection::openFile(dataFile())
            ->execute(QStringLiteral("vacuum into ?"), {stagedDataFile()});
        dm_->ReleaseConnections();
    }
    static QString dataFile() { return db::ConnectionDefs::filePath(PoolDataDef); }
    QString stagedDataFile() const { return path(QStringLiteral("staged/") + DataFileName()); }

    /// Compaction, repair, restore and initialisation of the data file, run by an
    /// administrator.
    std::vector<SwappingCommand> swappingCommands() const {
        const QString staged = stagedDataFile();
        const QString programFolder = folder();
        auto initialise = [](bool baseData, bool businessData) {
            return [baseData, businessData] {
                return RunInitData(baseData, businessData, administrator()).text;
            };
        };
        const QString inUse = DataFilesInUseText();
        const QString restoreFailed = QStringLiteral("恢复备份文件失败！详细信息：");
        const QString initialised = QStringLiteral("初始化成功！");
        const QString thenInUse = QStringLiteral("\r\n") + inUse;
        return {
            {"compaction", [] { return CompactDataFile(); }, inUse, CompactOkText, inUse},
            {"repair", [] { return RunMaintenance(RepairTables, administrator()); }, inUse,
             RepairOkText, RepairOkText + thenInUse, true},
            {"restore",
             [staged, programFolder] {
                 RestoreEntry entry;
                 entry.name = DataFileName();
                 entry.stagedFile = staged;
                 return CopyRestoredFiles({entry}, programFolder, PoolDataDef).failure;
             },
             restoreFailed + inUse, QString(), restoreFailed + inUse},
            {"initialisation of the base data", initialise(true, false), inUse, initialised,
             initialised + thenInUse, true},
            {"initialisation of the business data", initialise(false, true), inUse, initialised,
             initialised + thenInUse, true},
            {"initialisation of both", initialise(true, true), inUse, initialised,
             initialised + thenInUse, true},
        };
    }

    static LoggedOperator administrator() {
        LoggedOperator admin;
        admin.OperatorName = QStringLiteral("admin");
        admin.OperatorRole = QStringLiteral("管理员权限");
        return admin;
    }
};

} // namespace arap::test

#pragma once
#include "app/Globals.h"
#include "app/SessionState.h"
#include "backup/Clt_RestoreFileModel.h"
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
/// answers while another program holds the data files' folder.
struct SwappingCommand {
    const char* what;
    std::function<QString()> run;
    QString refused;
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
        return {
            {"compaction", [] { return CompactDataFile(); }, db::DataFilesInUseText()},
            {"repair", [] { return RunMaintenance(RepairTables, administrator()); },
             db::DataFilesInUseText()},
            {"restore",
             [staged, programFolder] {
                 RestoreEntry entry;
                 entry.name = DataFileName();
                 entry.stagedFile = staged;
                 return CopyRestoredFiles({entry}, programFolder, PoolDataDef).failure;
             },
             QStringLiteral("恢复备份文件失败！详细信息：") + db::DataFilesInUseText()},
            {"initialisation of the base data", initialise(true, false), db::DataFilesInUseText()},
            {"initialisation of the business data", initialise(false, true),
             db::DataFilesInUseText()},
            {"initialisation of both", initialise(true, true), db::DataFilesInUseText()},
        };
    }

private:
    static LoggedOperator administrator() {
        LoggedOperator admin;
        admin.OperatorName = QStringLiteral("admin");
        admin.OperatorRole = QStringLiteral("管理员权限");
        return admin;
    }
};

} // namespace arap::test

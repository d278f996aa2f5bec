#include "system/Maintenance.h"

#include "app/Globals.h"
#include "app/SessionState.h"
#include "platform/db/DataFileGate.h"
#include "platform/db/Database.h"
#include "tests/support/DataFileHolder.h"
#include "tests/support/ProgramFolderFixture.h"

#include <functional>

namespace arap {
namespace {

class DataFilesOfTwoProgramsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // The data module's idle connection would hold every compaction back.
        dm_->ReleaseConnections();
    }
    static QVariant value(const QString& sql) {
        db::Connection c(PoolDataDef);
        return c.scalar(sql);
    }
};

// A second instance on the same program folder keeps its connections open between saves. A
// compaction (alone or after a repair) must not swap the file under it: the other program's
// later saves would go into the replaced file and be lost.
TEST_F(DataFilesOfTwoProgramsTest, CompactionAndRepairWaitUntilTheOtherProgramHasClosedTheFile) {
    LoggedOperator admin;
    admin.OperatorName = QStringLiteral("admin");
    admin.OperatorRole = QStringLiteral("管理员权限");
    const struct {
        const char* what;
        std::function<QString()> run;
        QString refused;
    } cases[] = {
        {"compaction", [] { return CompactDataFile(); }, db::DataFilesInUseText()},
        {"repair", [&] { return RunMaintenance(RepairTables, admin); },
         RepairOkText + "\r\n" + db::DataFilesInUseText()},
    };
    int key = 900;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::DataFileHolder other(db::ConnectionDefs::filePath(PoolDataDef));
        ASSERT_TRUE(other.ready());
        ASSERT_TRUE(other.save(++key));
        EXPECT_EQ(c.run(), c.refused);
        // What the other program saves after the refusal is in the file everyone reads.
        ASSERT_TRUE(other.save(++key));
        ASSERT_TRUE(other.finish());
        EXPECT_EQ(value("select count(*) from xt_baklog where bakfile='holder' and baklogid<=" +
                        QString::number(key))
                      .toInt(),
                  key - 900);
        EXPECT_EQ(value("pragma integrity_check").toString(), "ok");
        // Once the other program has ended, the same command runs.
        EXPECT_EQ(CompactDataFile(), CompactOkText);
        EXPECT_EQ(value("select count(*) from xt_baklog where bakfile='holder'").toInt(),
                  key - 900);
    }
}

} // namespace
} // namespace arap

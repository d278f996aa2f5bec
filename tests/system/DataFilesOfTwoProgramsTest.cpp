#include "system/Maintenance.h"

#include "data/Globals.h"
#include "platform/db/Database.h"
#include "tests/support/DataFileHolder.h"
#include "tests/system/OtherProgramFixture.h"

namespace arap {
namespace {

class DataFilesOfTwoProgramsTest : public test::OtherProgramTest {
protected:
    static QVariant value(const QString& sql) {
        db::Connection c(PoolDataDef);
        return c.scalar(sql);
    }
};

// A second instance on the same program folder keeps its connections open between saves. A
// compaction, a repair or a restore must not swap the file under it: the other program's later
// saves would go into the replaced file and be lost. Refused, they leave the file as it was.
TEST_F(DataFilesOfTwoProgramsTest, SwappingCommandsWaitUntilTheOtherProgramHasClosedTheFile) {
    int key = 900;
    for (const test::SwappingCommand& c : swappingCommands()) {
        SCOPED_TRACE(c.what);
        test::DataFileHolder other(dataFile());
        ASSERT_TRUE(other.ready());
        ASSERT_TRUE(other.save(++key));
        const QByteArray before = test::DataFileBytes(dataFile());
        EXPECT_EQ(c.run(), c.refused);
        EXPECT_TRUE(test::DataFileBytes(dataFile()) == before);
        // What the other program saves after the refusal is in the file everyone reads.
        ASSERT_TRUE(other.save(++key));
        ASSERT_TRUE(other.finish());
        EXPECT_EQ(value("select count(*) from xt_baklog where bakfile='holder' and baklogid<=" +
                        QString::number(key))
                      .toInt(),
                  key - 900);
        EXPECT_EQ(value("pragma integrity_check").toString(), "ok");
        // Once the other program has ended, the file can be swapped.
        EXPECT_EQ(CompactDataFile(), CompactOkText);
        EXPECT_EQ(value("select count(*) from xt_baklog where bakfile='holder'").toInt(),
                  key - 900);
    }
}

} // namespace
} // namespace arap

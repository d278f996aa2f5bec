#include "data/ErrorLog.h"
#include "data/FactoryFolder.h"
#include "platform/secret/SecretStore.h"
#include "platform/sys/Clock.h"
#include "tests/data/SaveEngineFixture.h"

#include <QFileInfo>
#include <sys/stat.h>

using namespace arap;
using namespace arap::test;

namespace {

/// Runs the test body under umask 000, as a desktop session may start the program.
class OwnerOnlyFoldersTest : public SaveEngineTest {
protected:
    void SetUp() override {
        SaveEngineTest::SetUp();
        oldMask_ = umask(0);
    }
    void TearDown() override {
        umask(oldMask_);
        SecretStore::setKeyFilePathForTests(QString());
        SaveEngineTest::TearDown();
    }
    static int modeOf(const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    }
    /// Saves a new receivable bill numbered `code` with one attachment `name`; the save's text.
    QString saveBillWithAttachment(const QString& name, const QString& code) {
        const QString source = sourceFile(name, "content");
        SaveRequest bill = SaleRequest(SaveUpdateFlag::Insert, 0, code);
        bill.m_content = {{"billtype", 0}};
        bill.picfilecnt = 1;
        bill.picfiledata = {AttachmentRow{
            0, name,
            Pairs({"referbilltype", "filename", "filepath", "showflag"}, {2, name, source, 0}),
            source}};
        return SaveRecord(bill).msg;
    }
    mode_t oldMask_ = 0;
};

} // namespace

// The program folder, its attachment folder, the error log folder and the per-user key folder
// are made rwx------ whatever the umask, like the data files in them.
TEST_F(OwnerOnlyFoldersTest, FoldersTheProgramMakesAreOwnerOnlyUnderUmaskZero) {
    const QString program = folder() + "/new/arap";
    ASSERT_TRUE(CreateFactoryFolder(program).ok);
    EXPECT_EQ(modeOf(folder() + "/new"), 0700);
    EXPECT_EQ(modeOf(program), 0700);

    WriteErrorLog("A_1", "测试");
    EXPECT_EQ(modeOf(folder() + "/ErrorLog"), 0700);

    ASSERT_EQ(saveBillWithAttachment("a.txt", "B-1"), "");
    EXPECT_EQ(modeOf(folder() + "/MyFile"), 0700);

    SecretStore::setKeyFilePathForTests(folder() + "/config/arap/secret.key");
    ASSERT_FALSE(SecretStore::protect("口令").isEmpty());
    EXPECT_EQ(modeOf(folder() + "/config"), 0700);
    EXPECT_EQ(modeOf(folder() + "/config/arap"), 0700);
    EXPECT_EQ(modeOf(folder() + "/config/arap/secret.key"), 0600);
}

// Files the program writes into those folders are rw------- from their creation on.
TEST_F(OwnerOnlyFoldersTest, AttachmentFilesAndTheErrorLogAreOwnerOnlyUnderUmaskZero) {
    WriteErrorLog("A_1", "测试");
    EXPECT_EQ(modeOf(ErrorLogPath(Clock::today())), 0600);

    ASSERT_EQ(saveBillWithAttachment("b.txt", "B-2"), "");
    EXPECT_EQ(modeOf(folder() + "/MyFile/b.txt"), 0600);
}

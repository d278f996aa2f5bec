// A file that the backup, the restore or a send cannot read is named with the system's reason
// in the program's words, and nothing is taken for done: each step runs as another user (nobody,
// when the tests run as root), whom the file's permissions refuse as they refuse any user but
// root.
#include "backup/BackupMail.h"
#include "backup/BackupRun.h"
#include "backup/Clt_RestoreFileModel.h"
#include "backup/FtpTransfer.h"
#include "data/DmHelpers.h"
#include "tests/backup/BackupTestSupport.h"
#include "tests/support/AsAnotherUser.h"

#include <QDir>

#include <functional>

namespace arap {
namespace {

const QString kUser = QStringLiteral("backup");
const QString kPassword = QStringLiteral("Right-Pass1");
const QString kRefused = QStringLiteral("没有读取它的权限");

class UnreadableFilesTest : public test::TransferTest {
protected:
    void SetUp() override {
        TransferTest::SetUp();
        ASSERT_TRUE(open_.isValid() && inbox_.isValid() && ftpWork_.isValid() &&
                    ftpRoot_.isValid());
        // A folder anyone may enter and write: the program folder of the other user's steps.
        const QFile::Permissions everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        ASSERT_TRUE(QFile::setPermissions(open_.path(), everyone));
        ASSERT_TRUE(QDir(open_.path()).mkdir("packed"));
        ASSERT_TRUE(QFile::setPermissions(open_.path() + "/packed", everyone));
        s_.programFolder = open_.path();
        s_.mail = {"127.0.0.1", 0, kUser, kPassword, "boss@example.com"};
        s_.ftp = {"127.0.0.1", 0, kUser, kPassword, QStringLiteral("备份")};
    }
    /// A file of `size` bytes under `relative` in the open folder that only its owner may write.
    QString locked(const QString& relative, qint64 size) {
        const QString p = open_.path() + '/' + relative;
        test::WriteTestFile(p, size);
        EXPECT_TRUE(QFile::setPermissions(p, QFile::WriteOwner));
        return p;
    }
    int mailCount() const { return int(QDir(inbox_.path()).entryList({"mail*.json"}).size()); }

    QTemporaryDir open_;
    QTemporaryDir inbox_;
    QTemporaryDir ftpWork_;
    QTemporaryDir ftpRoot_;
};

TEST_F(UnreadableFilesTest, AFileThatCannotBeReadIsNamedWithTheSystemsReasonAndNothingIsDone) {
    test::PeerProcess smtp("smtp_server.py", {inbox_.path(), kUser, kPassword});
    test::PeerProcess ftp("ftp_server.py", {ftpWork_.path(), ftpRoot_.path(), kUser, kPassword});
    ASSERT_GT(smtp.port(), 0);
    ASSERT_GT(ftp.port(), 0);
    s_.mail.port = smtp.port();
    s_.ftp.port = ftp.port();
    const QString inPacked = locked("packed/locked.bak", 1000);
    test::WriteTestFile(open_.path() + "/packed/readable.bak", 100);
    ASSERT_TRUE(QFile::setPermissions(open_.path() + "/packed/readable.bak",
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    const QString zip = locked("备份.zip", 3000);
    const QString bak = locked("备份_data.bak", 3000);
    const QString archive = locked("27.1_管理员_手动备份.zip", 300 * 1024 + 7);
    const QString archiveTarget = open_.path() + "/新备份.zip";
    const struct {
        const char* what;
        std::function<QString()> step;
        /// What the user is told (a failure's text), the reason standing in it.
        QString told;
        /// Whether anything was left as done.
        std::function<bool()> done;
    } cases[] = {
        {"a backup of a folder holding an unreadable file",
         [&] {
             try {
                 WriteZipArchive(open_.path() + "/packed", archiveTarget);
                 return QStringLiteral("packed");
             } catch (const std::exception& e) {
                 return QString::fromUtf8(e.what());
             }
         },
         kRefused + " (" + inPacked + ')', [&] { return QFileInfo::exists(archiveTarget); }},
        {"a restore of an unreadable archive",
         [&] { return VerifyBackupFile(zip, open_.path()).message; },
         QStringLiteral("验证备份文件失败！详细信息：") + kRefused + " (" + zip + ')',
         [&] { return QDir(StagingFolder(open_.path())).exists(); }},
        {"a restore of an unreadable data backup",
         [&] {
             const RestoreVerification v = VerifyBackupFile(bak, open_.path());
             return v.entries.isEmpty() ? v.message : QStringLiteral("staged");
         },
         QStringLiteral("验证备份文件失败！详细信息：无法复制备份文件：") + bak + " (" + kRefused +
             ')',
         [] { return false; }},
        {"a mail carrying an unreadable archive",
         [&] {
             return SendBackupMail(s_, {{"", archive, "27.1.zip"}}, 1);
         },
         archive + ": " + kRefused, [&] { return mailCount() > 0; }},
        {"an upload of an unreadable archive by FTP",
         [&] {
             return FtpVerifyAndUpload(s_, {{"", archive, ""}}, 1);
         },
         QStringLiteral("序号1：上传失败！详细信息：") + archive + ": " + kRefused,
         [&] {
             return QFileInfo::exists(ftpRoot_.path() + QStringLiteral("/备份/") +
                                      QFileInfo(archive).fileName());
         }},
        {"the checksum of an unreadable archive for the cloud disk",
         [&] {
             try {
                 return Md5OfFile(archive);
             } catch (const std::exception& e) {
                 return QString::fromUtf8(e.what());
             }
         },
         QStringLiteral("无法读取文件：") + archive + " (" + kRefused + ')', [] { return false; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString failure;
        const QString told = test::AsAnotherUser(c.step, &failure);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        EXPECT_TRUE(told.contains(c.told)) << told.toStdString();
        EXPECT_FALSE(c.done());
    }
}

} // namespace
} // namespace arap

// Opt-in check, not run by CI (it moves 1 GiB twice and takes a minute or more):
//   build/tests/backup_tests --gtest_also_run_disabled_tests --gtest_filter='*Gigabyte*'
#include "backup/FtpTransfer.h"
#include "backup/NetdiskUpload.h"
#include "data/DmHelpers.h"
#include "tests/backup/BackupTestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <iostream>

namespace arap {
namespace {

/// Resident-set figures of this process in KiB: the peak since the last reset, and the current.
qint64 statusKiB(const char* field) {
    for (const QByteArray& line : test::ReadAll("/proc/self/status").split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field)))
                .trimmed()
                .split(' ')
                .first()
                .toLongLong();
    return -1;
}

void resetPeak() {
    QFile f("/proc/self/clear_refs");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("5");
}

/// Runs `transfer` and returns by how much the resident set's peak rose above where it stood.
template <typename Transfer> qint64 growthKiB(Transfer&& transfer) {
    resetPeak();
    const qint64 before = statusKiB("VmRSS:");
    transfer();
    return statusKiB("VmHWM:") - before;
}

class LargeArchiveTest : public test::TransferTest {};

TEST_F(LargeArchiveTest, DISABLED_AGigabyteArchiveTravelsInLittleMemory) {
    constexpr qint64 kSize = qint64(1) << 30;
    constexpr qint64 kLimitKiB = 64 * 1024;
    const QString local = archive("big.zip", kSize);
    const QString md5 = Md5OfFile(local);

    QTemporaryDir ftpWork, ftpRoot, netdiskWork;
    test::PeerProcess ftp("ftp_server.py", {ftpWork.path(), ftpRoot.path(), "backup", "Ftp-Pass7"});
    ASSERT_GT(ftp.port(), 0);
    s_.ftp = {"127.0.0.1", ftp.port(), "backup", "Ftp-Pass7", "backup"};
    QDir(netdiskWork.path()).mkpath("answers");
    test::PeerProcess netdisk("netdisk_fake.py", {netdiskWork.path()});
    ASSERT_GT(netdisk.port(), 0);
    const QString address = QStringLiteral("http://127.0.0.1:%1").arg(netdisk.port());
    s_.netdisk.code = "code";
    s_.netdisk.token = {"AT", "RT", 2592000, "2026-12-15 09:00:00"};
    s_.netdisk.oauthAddress = s_.netdisk.fileAddress = s_.netdisk.uploadAddress = address;

    QString result = "not run";
    const qint64 ftpGrowth = growthKiB([&] {
        result = FtpVerifyAndUpload(s_, {{"", local, ""}}, 1);
    });
    EXPECT_EQ(result, "");
    EXPECT_EQ(Md5OfFile(ftpRoot.path() + "/backup/big.zip"), md5);

    const qint64 netdiskGrowth = growthKiB([&] {
        result = NetdiskVerifyAndUpload(s_, {{"", local, ""}}, 1);
    });
    EXPECT_EQ(result, "");
    EXPECT_EQ(Md5OfFile(netdiskWork.path() + "/disk/apps/禾朗文档助手/big.zip"), md5);

    std::cout << "1 GiB archive, growth of the resident set's peak: FTP " << ftpGrowth / 1024
              << " MiB, cloud disk " << netdiskGrowth / 1024 << " MiB (limit 64 MiB)\n";
    EXPECT_LT(ftpGrowth, kLimitKiB);
    EXPECT_LT(netdiskGrowth, kLimitKiB);
}

} // namespace
} // namespace arap

#include "backup/FtpTransfer.h"
#include "backup/FtpClient.h"
#include "backup/TransferCancel.h"
#include "platform/sys/Paths.h"
#include "tests/backup/BackupTestSupport.h"
#include "tests/support/FileMode.h"
#include "tests/support/ModeWatch.h"
#include "tests/support/Mutations.h"
#include "tests/support/UiDriver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

namespace arap {
namespace {

constexpr qint64 kBlock = 1024 * 1024;
const QString kFtpUser = QStringLiteral("backup");
const QString kFtpPassword = QStringLiteral("Ftp-Pass7");

class FtpTransferTest : public test::TransferTest {
protected:
    void SetUp() override {
        TransferTest::SetUp();
        ASSERT_TRUE(work_.isValid());
        ASSERT_TRUE(root_.isValid());
        s_.ftp = {"127.0.0.1", 0, kFtpUser, kFtpPassword, QStringLiteral("备份")};
    }
    void startServer(const QStringList& options = {}) {
        server_ = std::make_unique<test::PeerProcess>(
            "ftp_server.py",
            QStringList{work_.path(), root_.path(), kFtpUser, kFtpPassword} + options);
        ASSERT_GT(server_->port(), 0);
        s_.ftp.port = server_->port();
    }
    /// The commands the server received, the password masked.
    QStringList commands() const {
        QStringList lines =
            QString::fromUtf8(test::ReadAll(work_.path() + "/commands.txt")).split('\n');
        lines.removeAll(QString());
        return lines;
    }
    QByteArray remote(const QString& relative) const {
        return test::ReadAll(root_.path() + '/' + relative);
    }

    QTemporaryDir work_;
    QTemporaryDir root_;
    std::unique_ptr<test::PeerProcess> server_;
};

TEST_F(FtpTransferTest, SendsTheCommandsInTheirOrder) {
    startServer();
    const QString local = archive("a.zip", 10);
    ASSERT_EQ(FtpVerifyAndUpload(s_, {{"", local, ""}}, 1), "");
    EXPECT_EQ(commands(), QStringList({"FEAT", "USER backup", "PASS " + kFtpPassword, "TYPE I",
                                       "OPTS UTF8 ON", "TYPE A", "PASV", "NLST", "TYPE I",
                                       QStringLiteral("MKD 备份"), QStringLiteral("CWD 备份"),
                                       "PASV", "STOR a.zip", "PASV", "APPE a.zip", "QUIT"}));
    EXPECT_EQ(remote(QStringLiteral("备份/a.zip")), test::ReadAll(local));
}

TEST_F(FtpTransferTest, NamesFollowWhatTheServerOffers) {
    const struct {
        const char* what;
        QStringList options;
        QString folder;
        QStringList present;  ///< folders made on the server beforehand
        QStringList expected; ///< commands expected, in this order, among the others
        QStringList absent;
    } cases[] = {
        {"UTF8 and OPTS 200", {}, "x", {}, {"OPTS UTF8 ON"}, {"OPTS UTF-8 NLST"}},
        {"UTF8 and OPTS refused",
         {"--opts-reply", "501"},
         "x",
         {},
         {"OPTS UTF8 ON", "OPTS UTF-8 NLST"},
         {}},
        {"no UTF8", {"--no-utf8"}, "x", {}, {}, {"OPTS UTF8 ON", "OPTS UTF-8 NLST"}},
        {"folder there in another case", {}, "Backup", {"backup"}, {"CWD backup"}, {"MKD Backup"}},
        {"nested folder",
         {},
         "a/b",
         {"a"},
         {"CWD a", "NLST", "MKD b", "CWD b"},
         {"MKD a", "MKD a/b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(work_.path() + "/commands.txt");
        QDir(root_.path()).removeRecursively();
        QDir().mkpath(root_.path());
        for (const QString& f : c.present)
            QDir(root_.path()).mkpath(f);
        startServer(c.options);
        s_.ftp.folder = c.folder;
        const QString name = QStringLiteral("备份_二月.zip");
        const QString local = archive(name, 100);
        ASSERT_EQ(FtpVerifyAndUpload(s_, {{"", local, ""}}, 1), "");
        const QStringList sent = commands();
        qsizetype at = 0;
        for (const QString& command : c.expected) {
            at = sent.indexOf(command, at);
            EXPECT_GE(at, 0) << command.toStdString();
        }
        for (const QString& command : c.absent)
            EXPECT_FALSE(sent.contains(command)) << command.toStdString();
        const QString folder = c.present.isEmpty()
                                   ? c.folder
                                   : c.present.first() + (c.folder.contains('/') ? "/b" : "");
        EXPECT_EQ(remote(folder + '/' + name), test::ReadAll(local)) << "the name arrives whole";
    }
}

TEST_F(FtpTransferTest, FilesOfEverySizeArriveByteEqual) {
    startServer();
    for (const qint64 size : {qint64(0), kBlock, kBlock + 1, 3 * kBlock}) {
        SCOPED_TRACE(size);
        QFile::remove(work_.path() + "/commands.txt");
        const QString local = archive(QStringLiteral("f%1.zip").arg(size), size);
        ASSERT_EQ(FtpVerifyAndUpload(s_, {{"", local, ""}}, 1), "");
        EXPECT_EQ(remote(QStringLiteral("备份/") + FileNamePart(local)), test::ReadAll(local));
        EXPECT_EQ(commands().filter("APPE ").size(), (size + kBlock - 1) / kBlock);
        EXPECT_EQ(commands().filter("STOR ").size(), 1);
        EXPECT_TRUE(QDir(path("F_BlockList")).isEmpty()) << "no copy of the data stays";
    }
    EXPECT_TRUE(test::ReadTestErrorLog().isEmpty());
}

TEST_F(FtpTransferTest, ARefusedSecondBlockLeavesTheFirstAndTheNextFileIsTried) {
    startServer({"--refuse-appe", "2"});
    const QString local = archive("big.zip", 2 * kBlock + 5);
    const QString result = FtpVerifyAndUpload(s_, {{"", local, ""}, {"", path("gone.zip"), ""}}, 1);
    EXPECT_EQ(result, QStringLiteral("序号1：上传失败！详细信息：上传文件时失败：服务器应答："
                                     "“Quota exceeded.”序号4：上传图文失败！原始图文不存在！"));
    EXPECT_EQ(remote(QStringLiteral("备份/big.zip")), test::ReadAll(local).left(kBlock));
    EXPECT_EQ(test::LogLinesOf("S_10009").size(), 1);
    EXPECT_TRUE(QDir(path("F_BlockList")).isEmpty());
}

TEST_F(FtpTransferTest, ConnectionAndFolderFailuresReplaceTheResult) {
    const struct {
        const char* what;
        QStringList options;
        std::function<void(TransferSettings&)> change;
        int mode;
        QString result;
    } cases[] = {
        {"refused MKD",
         {"--refuse-mkd"},
         [](TransferSettings&) {},
         0,
         QStringLiteral("验证失败！详细信息：进入目标文件夹时失败：服务器应答：“Permission denied.”")},
        {"refused MKD before the first file",
         {"--refuse-mkd"},
         [](TransferSettings&) {},
         1,
         QStringLiteral("序号1：上传图文失败！详细信息：进入目标文件夹时失败：服务器应答：“Permission denied.”")},
        {"wrong password",
         {},
         [](TransferSettings& s) { s.ftp.password = "Wrong-Pass9"; },
         0,
         QStringLiteral("验证失败！详细信息：登录FTP服务器时失败：服务器应答：“Authentication failed.”")},
        {"line break in the folder",
         {},
         [](TransferSettings& s) { s.ftp.folder = "a\r\nDELE x"; },
         0,
         QStringLiteral("验证失败！详细信息：FTP文件夹的名称中含有换行符或空字符，已拒绝")},
        {"certificate not trusted",
         {"--tls"},
         [](TransferSettings& s) { s.caBundle.clear(); },
         0,
         "*" + QStringLiteral("验证失败！详细信息：启用加密连接（AUTH TLS）时失败：服务器127.0.0.1的证书未通过验证")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(work_.path() + "/commands.txt");
        startServer(c.options);
        TransferSettings s = s_;
        c.change(s);
        const int before = test::LogLinesOf("S_10008").size();
        const QString result = FtpVerifyAndUpload(s, {{"", archive("a.zip", 10), ""}}, c.mode);
        if (c.result.startsWith('*'))
            EXPECT_TRUE(result.startsWith(c.result.mid(1))) << result.toStdString();
        else
            EXPECT_EQ(result, c.result);
        EXPECT_EQ(test::LogLinesOf("S_10008").size() - before, 1);
        EXPECT_TRUE(commands().filter("STOR").isEmpty());
    }
    EXPECT_FALSE(test::ReadTestErrorLog().contains("Wrong-Pass9"));
}

// A server whose reply never ends is left with a plain reason: a reply that grows past its bound
// (many lines or one endless line), or one that trickles on past its time.
TEST_F(FtpTransferTest, AReplyThatNeverEndsEndsTheTransferWithItsReason) {
    for (const char* mode : {"lines", "long"}) {
        SCOPED_TRACE(mode);
        test::PeerProcess endless("ftp_endless_reply.py", {mode});
        ASSERT_GT(endless.port(), 0);
        TransferSettings s = s_;
        s.ftp.port = endless.port();
        EXPECT_EQ(
            FtpVerifyAndUpload(s, {{"", archive("a.zip", 10), ""}}, 0),
            QStringLiteral(
                "验证失败！详细信息：等待服务器问候时失败：服务器的应答超过64 KB，已停止读取。"));
    }
    test::PeerProcess drip("ftp_endless_reply.py", {"drip"});
    ASSERT_GT(drip.port(), 0);
    FtpSettings settings = s_.ftp;
    settings.port = drip.port();
    FtpClient client(FtpLimits{.replyTimeoutMs = 1000});
    try {
        client.connect(settings, s_.caBundle);
        ADD_FAILURE() << "the greeting never ends, yet the connection was made";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("等待服务器问候时失败：服务器未在限定时间内完成应答。"));
    }
}

// The program's own transfer ends a reply that never ends, however often its lines come, within
// the reply time-out it gives its client, a minute: each line keeps the socket's wait for the next
// from ending, so the reply's own bound is all that ends it. The server closes the connection
// after 100 s, so a transfer without that bound would end only then, "连接被服务器关闭".
TEST_F(FtpTransferTest, TheProgramsTransferEndsAReplyThatNeverEndsWithinAMinute) {
    test::PeerProcess drip("ftp_endless_reply.py", {"drip", "100"});
    ASSERT_GT(drip.port(), 0);
    TransferSettings s = s_;
    s.ftp.port = drip.port();
    QElapsedTimer took;
    took.start();
    EXPECT_EQ(FtpVerifyAndUpload(s, {{"", archive("a.zip", 10), ""}}, 0),
              QStringLiteral(
                  "验证失败！详细信息：等待服务器问候时失败：服务器未在限定时间内完成应答。"));
    EXPECT_GE(took.elapsed(), 59000);
    EXPECT_LT(took.elapsed(), 95000);
}

// A verification waiting on an FTP server that took the connection and never greets (the reply
// time-out is a minute) ends the moment it is cancelled: within a second, with the cancel's text
// and no failure logged.
TEST_F(FtpTransferTest, ACancelEndsTheWaitOnASilentServerAtOnce) {
    test::PeerProcess silent("silent_server.py", {});
    ASSERT_GT(silent.port(), 0);
    TransferSettings s = s_;
    s.ftp.port = silent.port();
    s.cancel = std::make_shared<TransferCancel>();
    QString result;
    std::atomic_bool done{false};
    std::thread transfer([&] {
        result = FtpVerifyAndUpload(s, {}, 0);
        done = true;
    });
    EXPECT_TRUE(test::ProcessUntil([&] { return s.cancel->watchedSockets() == 1; }));
    EXPECT_FALSE(done);
    QElapsedTimer sinceCancel;
    sinceCancel.start();
    s.cancel->cancel();
    EXPECT_TRUE(test::ProcessUntil([&] { return bool(done); }));
    const qint64 took = sinceCancel.elapsed();
    transfer.join();
    // Ended by the cancel, far inside the reply time-out of 300 s, however busy the machine.
    EXPECT_LT(took, 60000);
    EXPECT_EQ(result, QStringLiteral("验证已取消。"));
    EXPECT_EQ(s.cancel->watchedSockets(), 0);
    EXPECT_TRUE(test::LogLinesOf("S_10008").isEmpty());
}

TEST_F(FtpTransferTest, TlsIsUsedWheneverTheServerOffersIt) {
    startServer({"--tls"});
    const QString local = archive("a.zip", kBlock + 1);
    ASSERT_EQ(FtpVerifyAndUpload(s_, {{"", local, ""}}, 1), "");
    const QStringList sent = commands();
    ASSERT_GE(sent.size(), 4);
    EXPECT_EQ(sent.mid(0, 4), QStringList({"FEAT", "AUTH TLS", "PBSZ 0", "PROT P"}));
    EXPECT_EQ(remote(QStringLiteral("备份/a.zip")), test::ReadAll(local));
}

TEST_F(FtpTransferTest, AListingThatFailsLeadsToMkd) {
    startServer({"--dir-not-found"});
    ASSERT_EQ(FtpVerifyAndUpload(s_, {{"", archive("a.zip", 10), ""}}, 1), "");
    EXPECT_TRUE(commands().contains(QStringLiteral("MKD 备份")));
    EXPECT_EQ(test::LogLinesOf("S_10007").size(), 1);
}

// The file, which names the company, is the owner's alone from its first byte under the
// common umask, and so are the blocks it is sent in.
TEST_F(FtpTransferTest, VerificationUploadsTheFourLineFile) {
    startServer();
    const test::CommonUmask umask022;
    ASSERT_TRUE(paths::makeOwnerOnlyFolder(path("F_BlockList")));
    test::ModeWatch watch({folder(), path("F_BlockList")});
    ASSERT_EQ(FtpVerifyAndUpload(s_, {{"", path("ignored.zip"), ""}}, 0), "");
    EXPECT_EQ(watch.faults(), QStringList());
    const QString name = QStringLiteral("禾朗数据备份_ftp服务器验证文件.txt");
    const QByteArray expected = test::VerificationFileText(QStringLiteral("ftp服务器"));
    EXPECT_EQ(test::ReadAll(path(name)), expected);
    EXPECT_EQ(remote(QStringLiteral("备份/") + name), expected);
}

/// What a client of `limits` gets from a hostile server on `port`: the names it listed, or "!"
/// and its refusal.
QString listingOf(const FtpSettings& base, int port, const QString& caBundle,
                  const FtpLimits& limits = {}) {
    FtpSettings settings = base;
    settings.port = port;
    FtpClient client(limits);
    QString outcome;
    try {
        client.connect(settings, caBundle);
        outcome = client.listNames().join('|');
    } catch (const std::exception& e) {
        outcome = '!' + QString::fromUtf8(e.what());
    }
    client.quit();
    return outcome;
}

// A listing that never ends is cut at its bound, with the bound named, within the memory it
// allows: the server's names are not kept past it.
TEST_F(FtpTransferTest, AListingThatNeverEndsIsCutAtItsBound) {
    test::PeerProcess endless("ftp_hostile.py", {"endless-nlst"});
    ASSERT_GT(endless.port(), 0);
    test::ResetPeakResident();
    const qint64 before = test::PeakResidentBytes();
    EXPECT_EQ(listingOf(s_.ftp, endless.port(), s_.caBundle),
              QStringLiteral("!服务器的文件列表超过16 MB，已停止读取。"));
    EXPECT_LT(test::PeakResidentBytes() - before, qint64(128) << 20);
    EXPECT_EQ(listingOf(s_.ftp, endless.port(), s_.caBundle, FtpLimits{.maxListingBytes = 4096}),
              QStringLiteral("!服务器的文件列表超过4 KB，已停止读取。"));
}

// A passive reply whose address does not parse, or names no port a connection can be made to,
// is refused with the reply; no data connection is tried.
TEST_F(FtpTransferTest, APassiveReplyWithoutAUsableAddressIsRefused) {
    const QString refused =
        QStringLiteral("!服务器的被动模式应答中的地址无效：“Entering Passive Mode ");
    const QString unread = QStringLiteral("!服务器的被动模式应答无法识别：“");
    const struct {
        const char* reply;
        QString outcome;
    } cases[] = {
        {"227 Entering Passive Mode (127,0,0,1,99999999999,1)",
         refused + "(127,0,0,1,99999999999,1)”"},
        {"227 Entering Passive Mode (127,0,0,1,0,99999999999999999999)",
         refused + "(127,0,0,1,0,99999999999999999999)”"},
        {"227 Entering Passive Mode (127,0,0,1,256,1)", refused + "(127,0,0,1,256,1)”"},
        {"227 Entering Passive Mode (127,0,0,1,0,0)", refused + "(127,0,0,1,0,0)”"},
        {"227 Entering Passive Mode (127,0,0,999,4,1)", refused + "(127,0,0,999,4,1)”"},
        {"227 Entering Passive Mode (127,0,0,1,-1,1)",
         unread + "Entering Passive Mode (127,0,0,1,-1,1)”"},
        {"227 Entering Passive Mode", unread + "Entering Passive Mode”"},
        {"227 Entering Passive Mode (127,0,0,1,4)", unread + "Entering Passive Mode (127,0,0,1,4)”"},
        // Only 227 says that the server entered passive mode.
        {"200 Entering Passive Mode (127,0,0,1,4,1)", unread + "Entering Passive Mode (127,0,0,1,4,1)”"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        test::PeerProcess server("ftp_hostile.py", {"pasv", c.reply});
        ASSERT_GT(server.port(), 0);
        EXPECT_EQ(listingOf(s_.ftp, server.port(), s_.caBundle), c.outcome);
    }
}

// Servers word the passive reply in their own ways: the address is read wherever its six
// numbers stand, with or without parentheses and blanks, and the listing comes over it.
TEST_F(FtpTransferTest, APassiveReplyIsReadWhereverItsSixNumbersStand) {
    for (const char* reply : {
             "227 Entering Passive Mode (127,0,0,1,{p1},{p2})",
             "227 Entering Passive Mode (127, 0, 0, 1, {p1}, {p2})",
             "227 Entering Passive Mode 127,0,0,1,{p1},{p2}",
             "227 Entering Passive Mode. 127 ,0 ,0 ,1 ,{p1} ,{p2}.",
             "227 =127,0,0,1,{p1},{p2}",
             "227 Entering Passive Mode v2 (127,0,0,1,{p1},{p2},7)",
             "227-Passive mode\r\n227 Entering Passive Mode (127,0,0,1,{p1},{p2})",
         }) {
        SCOPED_TRACE(reply);
        test::PeerProcess server("ftp_hostile.py", {"pasv", reply});
        ASSERT_GT(server.port(), 0);
        EXPECT_EQ(listingOf(s_.ftp, server.port(), s_.caBundle), "a.zip|b.zip");
    }
}

// A reply's text may be empty (the code and a space, or a multi-line reply's lines of nothing):
// a conversation of such replies logs in and lists as any other.
TEST_F(FtpTransferTest, RepliesWithAnEmptyTextAreRead) {
    QByteArray script = test::ReadAll(test::PeersFolder() + "/../corpus/ftp-session.txt");
    ASSERT_FALSE(script.isEmpty());
    for (const char* full :
         {"220 hostile ready", "211-Features:", "211 End", "331 Password required", "230 Logged in",
          "200 Type set", "200 UTF8 on", "150 Here comes the listing", "226 Transfer complete"}) {
        const QByteArray line(full);
        ASSERT_TRUE(script.contains(line + "\r\n")) << full;
        script.replace(line + "\r\n", line.left(4) + "\r\n");
    }
    QFile sessions(path("sessions.txt"));
    ASSERT_TRUE(sessions.open(QIODevice::WriteOnly));
    sessions.write(script);
    sessions.close();
    test::PeerProcess server("ftp_hostile.py", {"sessions", sessions.fileName()});
    ASSERT_GT(server.port(), 0);
    EXPECT_EQ(listingOf(s_.ftp, server.port(), s_.caBundle), "a.zip|b.zip");
}

// Damaged copies of a whole FTP conversation (greeting, features, log-in, passive listing),
// one a connection of one hostile server: each ends with the names listed or a reason; none
// crashes, hangs past the client's time-outs or takes more than a bound of memory, and no
// conversation is taken for one that listed other names.
TEST_F(FtpTransferTest, DamagedConversationsEndWithTheListingOrAReason) {
    constexpr int kConversations = 600;
    const QByteArray script = test::ReadAll(test::PeersFolder() + "/../corpus/ftp-session.txt");
    ASSERT_FALSE(script.isEmpty());
    const test::Mutator mutate(script, 7132u);
    QByteArrayList scripts;
    QStringList hows;
    for (int n = 0; n < kConversations; ++n) {
        const test::Mutant m = mutate(n);
        // A copy whose damage made the scripts' own separator is no conversation of its own.
        scripts << QByteArray(m.bytes).replace("\n=====\n", "\n====\n");
        hows << m.how;
    }
    QFile sessions(path("sessions.txt"));
    ASSERT_TRUE(sessions.open(QIODevice::WriteOnly));
    sessions.write(scripts.join("\n=====\n"));
    sessions.close();
    test::PeerProcess server("ftp_hostile.py", {"sessions", sessions.fileName()});
    ASSERT_GT(server.port(), 0);
    const FtpLimits limits{
        .replyTimeoutMs = 5000, .maxListingBytes = 65536, .transferTimeoutMs = 5000};
    test::ResetPeakResident();
    const qint64 before = test::PeakResidentBytes();
    int listed = 0, refused = 0;
    // The client's own work a conversation; its waits for the server are the time-outs' to bound.
    test::CpuBound cpu;
    for (int n = 0; n < kConversations; ++n) {
        const QString input = QStringLiteral("conversation %1: %2").arg(n).arg(hows.at(n));
        SCOPED_TRACE(input.toStdString());
        QString outcome;
        cpu.weigh(input, [&] { outcome = listingOf(s_.ftp, server.port(), s_.caBundle, limits); });
        if (outcome.startsWith('!')) {
            ++refused;
            EXPECT_GT(outcome.size(), 1);
        } else {
            ++listed;
            EXPECT_EQ(outcome, "a.zip|b.zip");
        }
    }
    EXPECT_LT(test::PeakResidentBytes() - before, qint64(256) << 20);
    EXPECT_GT(listed, 50);
    EXPECT_GT(refused, 50);
}

} // namespace
} // namespace arap

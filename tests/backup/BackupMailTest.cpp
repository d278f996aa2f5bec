#include "backup/BackupMail.h"
#include "backup/MailMessage.h"
#include "backup/TransferCancel.h"
#include "data/DmHelpers.h"
#include "tests/backup/BackupTestSupport.h"
#include "tests/support/Mutations.h"
#include "tests/support/UiDriver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <thread>

namespace arap {
namespace {

const QString kMailUser = QStringLiteral("backup@example.com");
const QString kMailPassword = QStringLiteral("Right-Pass1");

class BackupMailTest : public test::TransferTest {
protected:
    void SetUp() override {
        TransferTest::SetUp();
        ASSERT_TRUE(inbox_.isValid());
        s_.mail = {"127.0.0.1", 0, kMailUser, kMailPassword,
                   " boss@example.com, 会计 <acct@example.com>"};
    }
    /// Starts the mail server with `options` and points the settings at it.
    void startServer(const QStringList& options = {}) {
        server_ = std::make_unique<test::PeerProcess>(
            "smtp_server.py", QStringList{inbox_.path(), kMailUser, kMailPassword} + options);
        ASSERT_GT(server_->port(), 0);
        s_.mail.port = server_->port();
    }
    QJsonObject mail(int n) const {
        return QJsonDocument::fromJson(
                   test::ReadAll(inbox_.path() + QStringLiteral("/mail%1.json").arg(n)))
            .object();
    }
    int mailCount() const { return int(QDir(inbox_.path()).entryList({"mail*.json"}).size()); }

    QTemporaryDir inbox_;
    std::unique_ptr<test::PeerProcess> server_;
};

TEST_F(BackupMailTest, VerificationMailHasItsSubjectThreeLinesAndNoAttachment) {
    startServer();
    const QString archive = path("a.zip");
    test::WriteTestFile(archive, 1000);
    ASSERT_EQ(SendBackupMail(s_, {{"", archive, "27.1.zip"}}, 0), "");
    ASSERT_EQ(mailCount(), 1);
    const QJsonObject m = mail(1);
    EXPECT_EQ(m["subject"].toString(), QStringLiteral("禾朗数据备份_验证邮件"));
    EXPECT_EQ(m["subject_raw"].toString(),
              EncodeMimeHeader(QStringLiteral("禾朗数据备份_验证邮件")));
    EXPECT_EQ(m["from"].toString(), QStringLiteral("禾朗测试 <backup@example.com>"));
    EXPECT_EQ(m["mail_from"].toString(), kMailUser);
    EXPECT_EQ(m["rcpt"].toArray(), QJsonArray({"boss@example.com", "acct@example.com"}));
    EXPECT_EQ(m["content_type"].toString(), "text/plain");
    EXPECT_EQ(m["text_encoding"].toString(), "base64");
    EXPECT_EQ(
        m["text"].toString(),
        QStringLiteral("禾朗测试，您好：\r\n"
                       "这是一封来自禾朗软件数据备份测试，备份数据将以附件的方式发送给您。\r\n"
                       "请注意由于邮件服务商一般会对邮件附件大小进行限制，因此当数据备份文件"
                       "过大时可能会发送不成功，请手动发送超大附件邮件！\r\n"));
    EXPECT_TRUE(m["attachments"].toArray().isEmpty());
    EXPECT_TRUE(test::ReadTestErrorLog().isEmpty());
}

TEST_F(BackupMailTest, BackupMailDescribesAndCarriesEveryFile) {
    startServer();
    QDir(folder()).mkpath(QStringLiteral("自动备份数据"));
    const QString first =
        path(QStringLiteral("自动备份数据/27.1_管理员_退出备份_20261216100000.zip"));
    const QString second = path("b.zip");
    test::WriteTestFile(first, 300 * 1024 + 7);
    test::WriteTestFile(second, 1, 3);
    ASSERT_EQ(SendBackupMail(s_, {{"", first, "27.1.zip"}, {"", second, "备份 二.zip"}}, 1), "");
    ASSERT_EQ(mailCount(), 1);
    const QJsonObject m = mail(1);
    EXPECT_EQ(m["subject"].toString(), QStringLiteral("禾朗数据备份_27.1_2026-12-16"));
    EXPECT_EQ(m["content_type"].toString(), "multipart/mixed");
    EXPECT_EQ(m["text_type"].toString(), "text/plain");
    EXPECT_EQ(m["text_encoding"].toString(), "quoted-printable");
    const QString dashes(140, '-');
    const QStringList lines{QStringLiteral("禾朗测试，您好："),
                            QStringLiteral("以下是备份文件说明。"),
                            dashes,
                            QStringLiteral("备份路径：") + path(QStringLiteral("自动备份数据")),
                            QStringLiteral("备份名称：27.1_管理员_退出备份_20261216100000.zip"),
                            QStringLiteral("附件名称：27.1.zip"),
                            dashes,
                            QStringLiteral("备份路径：") + folder(),
                            QStringLiteral("备份名称：b.zip"),
                            QStringLiteral("附件名称：备份 二.zip"),
                            dashes};
    EXPECT_EQ(m["text"].toString(), lines.join("\r\n") + "\r\n");
    const QJsonArray attachments = m["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 2);
    const QString names[] = {"27.1.zip", QStringLiteral("备份 二.zip")};
    const QString files[] = {first, second};
    for (int i = 0; i < 2; ++i) {
        const QJsonObject a = attachments[i].toObject();
        EXPECT_EQ(a["filename"].toString(), names[i]);
        EXPECT_EQ(a["name"].toString(), names[i]);
        EXPECT_EQ(a["type"].toString(), "application/octet-stream");
        EXPECT_EQ(a["encoding"].toString(), "base64");
        EXPECT_EQ(a["md5"].toString(), Md5OfFile(files[i]));
    }

    // A backup mail of no file is one text, as the verification mail is: nothing to attach.
    ASSERT_EQ(SendBackupMail(s_, {}, 1), "");
    ASSERT_EQ(mailCount(), 2);
    const QJsonObject bare = mail(2);
    EXPECT_EQ(bare["subject"].toString(), QStringLiteral("禾朗数据备份_27.1_2026-12-16"));
    EXPECT_EQ(bare["content_type"].toString(), "text/plain");
    EXPECT_EQ(bare["text_encoding"].toString(), "base64");
    EXPECT_EQ(bare["text"].toString(), lines.mid(0, 3).join("\r\n") + "\r\n");
    EXPECT_TRUE(bare["attachments"].toArray().isEmpty());
}

TEST_F(BackupMailTest, APlainOnlyServerGetsTheMail) {
    startServer({"--plain-only"});
    ASSERT_EQ(SendBackupMail(s_, {}, 0), "");
    EXPECT_EQ(mailCount(), 1);
    const QList<QJsonObject> logins = test::ReadJsonLines(inbox_.path() + "/auth.jsonl");
    ASSERT_EQ(logins.size(), 1);
    EXPECT_EQ(logins[0]["mechanism"].toString(), "PLAIN");
}

TEST_F(BackupMailTest, EveryRefusalIsOneLoggedFailureAndNoMail) {
    const struct {
        const char* what;
        QStringList serverOptions;
        std::function<void(TransferSettings&)> change;
    } cases[] = {
        {"server without STARTTLS", {"--no-starttls"}, [](TransferSettings&) {}},
        {"wrong password", {}, [](TransferSettings& s) { s.mail.password = "Wrong-Pass9"; }},
        {"certificate not trusted", {}, [](TransferSettings& s) { s.caBundle.clear(); }},
        {"no login name", {}, [](TransferSettings& s) { s.mail.username.clear(); }},
        {"no mechanism both sides know", {"--no-auth"}, [](TransferSettings&) {}},
        {"missing archive", {}, [](TransferSettings&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startServer(c.serverOptions);
        TransferSettings s = s_;
        c.change(s);
        const int before = test::LogLinesOf("S_10001").size();
        const bool backup = QString(c.what) == "missing archive";
        const QString result =
            SendBackupMail(s, {{"", path("gone.zip"), "27.1.zip"}}, backup ? 1 : 0);
        EXPECT_TRUE(result.startsWith(QStringLiteral("验证失败！详细信息：")) && result.size() > 10)
            << result.toStdString();
        EXPECT_EQ(test::LogLinesOf("S_10001").size() - before, 1);
        EXPECT_EQ(mailCount(), 0);
    }
    EXPECT_FALSE(test::ReadTestErrorLog().contains("Wrong-Pass9"));
    EXPECT_FALSE(test::ReadTestErrorLog().contains(kMailPassword));
}

// A relay that holds its greeting or its answer to STARTTLS longer than the connect time-out
// (as anti-spam relays do) gets the mail: the connect time-out bounds the connection alone,
// and every wait for the server has the reply time-out.
TEST_F(BackupMailTest, AServerThatTakesItsTimeToAnswerGetsTheMail) {
    const QString archive = path("a.zip");
    test::WriteTestFile(archive, 20000);
    for (const char* hold : {"--hold-greeting=7", "--hold-starttls=7"}) {
        SCOPED_TRACE(hold);
        QDir(inbox_.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(inbox_.path()));
        startServer({hold});
        ASSERT_EQ(SendBackupMail(s_, {{"", archive, "27.1.zip"}}, 1), "");
        ASSERT_EQ(mailCount(), 1);
        EXPECT_EQ(mail(1)["attachments"].toArray()[0].toObject()["md5"].toString(),
                  Md5OfFile(archive));
    }
}

// A server that never greets, or whose connection is never taken, ends the transfer within its
// bounds (shortened here) with one logged failure and no mail.
TEST_F(BackupMailTest, AServerThatNeverAnswersEndsTheTransferInItsBounds) {
    s_.mail.connectTimeoutMs = 1000;
    s_.mail.replyTimeoutSeconds = 2;
    const struct {
        const char* option;
        const char* reason;
    } cases[] = {{"--silent", "等待服务器问候时失败：服务器在2秒内没有应答（127.0.0.1:"},
                 {"--no-accept", "连接邮件服务器时失败：连接邮件服务器超时（1000毫秒）"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        startServer({c.option});
        const int before = test::LogLinesOf("S_10001").size();
        const QString result = SendBackupMail(s_, {}, 0);
        EXPECT_TRUE(result.startsWith(QStringLiteral("验证失败！详细信息：")) &&
                    result.contains(QString::fromUtf8(c.reason)))
            << result.toStdString();
        EXPECT_EQ(test::LogLinesOf("S_10001").size() - before, 1);
        EXPECT_EQ(mailCount(), 0);
    }
}

// A server that goes silent after it greeted ends the transfer within the reply time-out
// (shortened here), wherever it stops: it answers nothing to MAIL FROM, nothing after the
// mail's end, or stops taking the mail's bytes so that the upload can send no more. The server
// closes a silent connection after 20 s, so a transfer that waited for that instead ends
// "连接被服务器断开" and not in its bounds.
TEST_F(BackupMailTest, AServerThatFallsSilentAfterItsGreetingEndsTheTransferInItsBounds) {
    s_.mail.replyTimeoutSeconds = 2;
    const QString archive = path("a.zip");
    // More than the connection's buffers hold, so that a server that reads nothing stops it.
    test::WriteTestFile(archive, qint64(16) << 20);
    const char* const reason = "发送邮件时失败：服务器在2秒内没有应答（127.0.0.1:";
    for (const char* option : {"--mute-at=MAIL", "--mute-at=END", "--stop-reading-data"}) {
        SCOPED_TRACE(option);
        startServer({option});
        QElapsedTimer took;
        took.start();
        const QString result = SendBackupMail(s_, {{"", archive, "27.1.zip"}}, 1);
        EXPECT_TRUE(result.contains(QString::fromUtf8(reason))) << result.toStdString();
        EXPECT_LT(took.elapsed(), 15000);
        EXPECT_EQ(mailCount(), 0);
    }
}

// Every refusal says in the operator's words in which step of the exchange it stopped, with the
// server's words where it gave any.
TEST_F(BackupMailTest, AFailureNamesItsStepAndTheServersWords) {
    const struct {
        const char* what;
        QStringList serverOptions;
        std::function<void(TransferSettings&)> change;
        const char* shown; // the text after "验证失败！详细信息："; "*": begins so
    } cases[] = {
        {"server without STARTTLS",
         {"--no-starttls"},
         [](TransferSettings&) {},
         "*启用加密连接（STARTTLS）时失败：服务器不提供加密连接（STARTTLS），密码不能明文发送"},
        {"wrong password",
         {},
         [](TransferSettings& s) { s.mail.password = "Wrong-Pass9"; },
         "*登录邮箱时失败：邮箱账号或密码不正确。服务器应答：“535"},
        {"certificate not trusted",
         {},
         [](TransferSettings& s) { s.caBundle.clear(); },
         "*启用加密连接（STARTTLS）时失败：服务器的证书未通过验证"},
        {"no port there",
         {},
         [](TransferSettings& s) { s.mail.port = 1; },
         "*连接邮件服务器时失败：服务器拒绝连接（该端口没有邮件服务）"},
        // The greeting came: what failed is the server's answer to ours.
        {"server that greets and refuses EHLO",
         {"--refuse-hello"},
         [](TransferSettings&) {},
         "*向服务器问候（EHLO）时失败：服务器拒绝了请求。服务器应答：“554 5.7.1 Client host "
         "rejected”"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startServer(c.serverOptions);
        TransferSettings s = s_;
        c.change(s);
        const QString result = SendBackupMail(s, {}, 0);
        QString shown = QStringLiteral("验证失败！详细信息：") + QString::fromUtf8(c.shown);
        if (shown.contains('*'))
            EXPECT_TRUE(result.startsWith(shown.remove('*'))) << result.toStdString();
        else
            EXPECT_EQ(result, shown);
        EXPECT_TRUE(result.endsWith(QStringLiteral("（127.0.0.1:%1）").arg(s.mail.port)))
            << result.toStdString();
        EXPECT_FALSE(result.contains("curl", Qt::CaseInsensitive)) << result.toStdString();
    }
}

// A verification waiting on a server that took the connection and never answers ends the moment
// it is cancelled (the reply time-out is its full 5 minutes): within a second, with the cancel's
// text and no failure logged. Cancelled before it starts, it connects nowhere.
TEST_F(BackupMailTest, ACancelEndsTheWaitOnASilentServerAtOnce) {
    test::PeerProcess silent("silent_server.py", {});
    ASSERT_GT(silent.port(), 0);
    TransferSettings s = s_;
    s.mail.port = silent.port();
    ASSERT_EQ(s.mail.replyTimeoutSeconds, 300);
    s.cancel = std::make_shared<TransferCancel>();
    QString result;
    std::atomic_bool done{false};
    std::thread transfer([&] {
        result = SendBackupMail(s, {}, 0);
        done = true;
    });
    // Connected, and waiting for the greeting.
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
    EXPECT_TRUE(test::LogLinesOf("S_10001").isEmpty());

    TransferSettings before = s_;
    before.cancel = std::make_shared<TransferCancel>();
    before.cancel->cancel();
    EXPECT_EQ(SendBackupMail(before, {{"", path("a.zip"), "27.1.zip"}}, 1),
              QStringLiteral("邮件发送已取消。"));
}

// Damaged copies of a whole conversation (tests/backup/corpus/smtp-session.txt), one a
// connection, through the verification mail: each ends within its bounds, sent or refused with
// the step and the server; "sent" only when the server took the whole mail and answered it 250.
TEST_F(BackupMailTest, DamagedConversationsEndSentOnlyWhenTheMailWasTaken) {
    constexpr int kConversations = 300;
    const QByteArray script = test::ReadAll(test::PeersFolder() + "/../corpus/smtp-session.txt");
    ASSERT_FALSE(script.isEmpty());
    const test::Mutator mutate(script, 132u);
    // The first conversation is whole: the mail is sent.
    QByteArrayList scripts{script};
    QStringList hows{QStringLiteral("whole")};
    for (int n = 1; n < kConversations; ++n) {
        const test::Mutant m = mutate(n);
        // A copy whose damage made the scripts' own separator is no conversation of its own.
        scripts << QByteArray(m.bytes).replace("\n=====\n", "\n====\n");
        hows << m.how;
    }
    const QString sessions = inbox_.filePath("sessions.txt");
    const QString outcomes = inbox_.filePath("outcomes.txt");
    {
        QFile file(sessions);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(scripts.join("\n=====\n"));
    }
    test::PeerProcess server("smtp_hostile.py", {sessions, outcomes});
    ASSERT_GT(server.port(), 0);
    TransferSettings s = s_;
    s.mail.port = server.port();
    // The server closes a connection it has nothing more for; this only guards against a hang.
    s.mail.replyTimeoutSeconds = 10;
    QStringList results;
    int sent = 0;
    // The client's own work a conversation; its waits for the server are the time-outs' to bound.
    test::CpuBound cpu;
    for (int n = 0; n < kConversations; ++n) {
        const QString input = QStringLiteral("conversation %1: %2").arg(n).arg(hows.at(n));
        SCOPED_TRACE(input.toStdString());
        QElapsedTimer took;
        took.start();
        QString result;
        cpu.weigh(input, [&] { result = SendBackupMail(s, {}, 0); });
        EXPECT_LT(took.elapsed(), 30000) << "a conversation did not end within its bounds";
        results << result;
        if (result.isEmpty()) {
            ++sent;
            continue;
        }
        EXPECT_TRUE(result.startsWith(QStringLiteral("验证失败！详细信息：")))
            << result.toStdString();
        EXPECT_TRUE(result.endsWith(QStringLiteral("（127.0.0.1:%1）").arg(s.mail.port)))
            << result.toStdString();
    }
    // The server writes a conversation's outcome once its connection is closed.
    QStringList told;
    QElapsedTimer waited;
    waited.start();
    while (
        (told = QString::fromUtf8(test::ReadAll(outcomes)).split('\n', Qt::SkipEmptyParts)).size() <
            kConversations &&
        waited.elapsed() < 60000)
        QThread::msleep(20);
    ASSERT_EQ(told.size(), kConversations);
    for (int n = 0; n < kConversations; ++n) {
        if (results.at(n).isEmpty()) {
            EXPECT_EQ(told.at(n), QStringLiteral("%1 taken").arg(n))
                << "conversation " << n << " (" << hows.at(n).toStdString()
                << ") was said sent, but the server took no mail";
        }
    }
    EXPECT_EQ(results.at(0), QString());
    EXPECT_GT(sent, 30);
    EXPECT_GT(kConversations - sent, 30);
}

TEST(QuotedPrintable, BreaksLongLinesSoftlyAndEncodesWhatIsNotPlain) {
    EXPECT_EQ(QuotedPrintable({"a=b ", "x"}), "a=3Db=20\r\nx\r\n");
    const QByteArray dashes = QuotedPrintable({QString(140, '-')});
    EXPECT_EQ(dashes, QByteArray(75, '-') + "=\r\n" + QByteArray(65, '-') + "\r\n");
    EXPECT_EQ(MailAddresses(" a@x ,, Name <b@y>"), QStringList({"a@x", "b@y"}));
}

} // namespace
} // namespace arap

/*
 * Drives the cloud-disk token and upload code against a fake server that runs as a separate
 * process. The two sides share one temporary folder: a test puts canned replies in answers, the
 * server records requests in requests.jsonl and stores finished files under disk. A typical test
 * sets up s_, calls GetNetdiskToken or NetdiskVerifyAndUpload, then compares the returned text,
 * the recorded requests, the stored bytes and the error log. The upload path is token step,
 * precreate, numbered parts, create. An empty result text means success.
 */
#include "backup/NetdiskUpload.h"
#include "backup/NetdiskToken.h"
#include "data/DmHelpers.h"
#include "platform/ini/IniFile.h"
#include "platform/secret/SecretStore.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Paths.h"
#include "tests/backup/BackupTestSupport.h"
#include "tests/support/FileMode.h"
#include "tests/support/ModeWatch.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <thread>

namespace arap {
namespace {

// The part size the tests expect. Archive sizes are built from it to hit the edges: kPart fills
// one part exactly, kPart + 1 needs a second part for a single byte.
constexpr qint64 kPart = 4 * 1024 * 1024;

class NetdiskTest : public test::TransferTest {
protected:
    // The base set-up runs first because the lines below adjust the settings in s_. The server
    // must have reported its port before the address can be built, and the three service addresses
    // then all lead to this one process.
    void SetUp() override {
        TransferTest::SetUp();
        ASSERT_TRUE(fake_.isValid());
        QDir(fake_.path()).mkpath("answers");
        server_ = std::make_unique<test::PeerProcess>("netdisk_fake.py", QStringList{fake_.path()});
        ASSERT_GT(server_->port(), 0);
        const QString address = QStringLiteral("http://127.0.0.1:%1").arg(server_->port());
        NetdiskSettings& n = s_.netdisk;
        // The ampersand and the Chinese characters would break or alter a query string that is not
        // percent-encoded.
        n.code = QStringLiteral("CODE&授权1");
        n.appKey = QStringLiteral("AppKey0123456789");
        n.secretKey = QStringLiteral("Secret0123456789");
        // 2592000 seconds are 30 days. With the test clock at 2026-12-16 this token is six days
        // old, so upload tests that keep it send no token request first.
        n.token = {"AT-stored", "RT-stored", 2592000, "2026-12-10 09:00:00"};
        n.oauthAddress = n.fileAddress = n.uploadAddress = address;
    }

    // Sets the reply for one step, for example token, precreate, part1 or create. It stays in
    // force for later requests of that step until it is overwritten or the folder is cleared, so a
    // second file in the same upload meets it too.
    void answer(const QString& step, const QByteArray& body) {
        QFile f(fake_.path() + "/answers/" + step);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(body);
    }
    // Reads the record afresh on each call, in the order of arrival. Tests that loop over cases
    // delete requests.jsonl before each case, or requests of earlier cases would be counted again.
    QList<QJsonObject> requests() const {
        return test::ReadJsonLines(fake_.path() + "/requests.jsonl");
    }
    // Precreate and create share one path, so a filter on that path returns both, precreate first.
    QList<QJsonObject> requestsTo(const QString& suffix) const {
        QList<QJsonObject> out;
        for (const QJsonObject& r : requests())
            if (r["path"].toString().endsWith(suffix))
                out << r;
        return out;
    }
    QByteArray onDisk(const QString& remotePath) const {
        return test::ReadAll(fake_.path() + "/disk" + remotePath);
    }
    /// Every secret the tests use, none of which may reach the error log.
    QStringList secrets() const {
        return {s_.netdisk.code, s_.netdisk.secretKey, "AT-stored",
                "RT-stored",     "AT-fresh",           "RT-fresh"};
    }

    QTemporaryDir fake_;
    std::unique_ptr<test::PeerProcess> server_;
};

// The fields are recorded as an array of name and value pairs. A JSON object would not keep the
// order in which they were sent, and that order is compared.
QStringList formNames(const QJsonObject& request) {
    QStringList names;
    for (const QJsonValue& f : request["fields"].toArray())
        names << f.toArray().at(0).toString();
    return names;
}

// The marker for an absent field keeps it apart from a field that was sent empty.
QString formValue(const QJsonObject& request, const QString& name) {
    for (const QJsonValue& f : request["fields"].toArray())
        if (f.toArray().at(0).toString() == name)
            return f.toArray().at(1).toString();
    return QStringLiteral("<missing>");
}

// Returns the decoded value, so callers compare plain text. An absent key gives an empty string,
// the same as an empty value.
QString queryValue(const QJsonObject& request, const QString& key) {
    return QUrlQuery(request["query"].toString()).queryItemValue(key, QUrl::FullyDecoded);
}

TEST_F(NetdiskTest, TokenAnswersGiveTheirResultRows) {
    const QString failed = QStringLiteral("获取Token失败！详细信息：");
    // The lifetime may come as a whole number or as a string of digits, but 2592000.0 is refused.
    // An answer that lacks a needed field is logged under S_10003, also when it is an error
    // without its description. A refusal with both error fields, a reply with no known field and
    // an empty token only give their text.
    const struct {
        const char* body;
        QString result; ///< "*" prefix: the result starts with the rest
        bool stored;
        int loggedS10003;
    } cases[] = {
        {R"({"access_token":"AT-fresh","refresh_token":"RT-fresh","expires_in":2592000})", "", true,
         0},
        {R"({"access_token":"AT-fresh","refresh_token":"RT-fresh","expires_in":"2592000"})", "",
         true, 0},
        {R"({"access_token":"AT-fresh","refresh_token":"RT-fresh","expires_in":2592000.0})",
         "*" + failed, false, 1},
        {R"({"access_token":"AT-fresh","expires_in":2592000})", "*" + failed, false, 1},
        {R"({"error":"invalid_grant","error_description":"code expired"})",
         failed + "invalid_grant[code expired]", false, 0},
        {R"({"error":"invalid_grant"})", "*" + failed, false, 1},
        {R"({"errno":-6})", failed + R"({"errno":-6})", false, 0},
        {R"({"access_token":"","refresh_token":"RT-fresh","expires_in":1})",
         QStringLiteral("获取Token失败！Token为空！"), false, 0},
        {"<html><body>维护中</body></html>", failed + "<html><body>维护中</body></html>", false, 0},
        {"[1,2]", failed + "[1,2]", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        answer("token", c.body);
        // The log and the write counter run on through the loop, so each case compares the
        // difference and not the total.
        const int logBefore = test::LogLinesOf("S_10003").size();
        // Starts as a copy of the stored token, which shows below that a refused answer leaves the
        // caller's token as it was.
        NetdiskToken token = s_.netdisk.token;
        const int writesBefore = IniFile::writeCount();
        const QString result = GetNetdiskToken(s_, 0, &token);
        // The four keys of a stored token go in one write of the file, none of a refused one.
        EXPECT_EQ(IniFile::writeCount() - writesBefore, c.stored ? 1 : 0);
        if (c.result.startsWith('*'))
            EXPECT_TRUE(result.startsWith(c.result.mid(1))) << result.toStdString();
        else
            EXPECT_EQ(result, c.result);
        EXPECT_EQ(test::LogLinesOf("S_10003").size() - logBefore, c.loggedS10003);
        // Opened after the call, so that it shows what the call has written.
        const IniFile ini(path("config.ini"));
        if (c.stored) {
            EXPECT_EQ(token.accessToken, "AT-fresh");
            EXPECT_EQ(token.refreshToken, "RT-fresh");
            EXPECT_EQ(token.expiresIn, 2592000);
            EXPECT_EQ(token.dateToken, "2026-12-16 10:00:00");
            const QString storedAccess = ini.readString("Baidu_NetDisk_Cfg", "B_N_access_token");
            EXPECT_TRUE(SecretStore::isProtected(storedAccess));
            EXPECT_EQ(SecretStore::unprotect(storedAccess), "AT-fresh");
            EXPECT_EQ(
                SecretStore::unprotect(ini.readString("Baidu_NetDisk_Cfg", "B_N_refresh_token")),
                "RT-fresh");
            EXPECT_EQ(ini.readString("Baidu_NetDisk_Cfg", "B_N_expires_in"), "2592000");
            EXPECT_EQ(ini.readString("Baidu_NetDisk_Cfg", "B_N_date_token"), "2026-12-16 10:00:00");
            // config.ini lives on through the loop. Without this removal the refused cases that
            // follow would find the key of an earlier success and fail their hasKey check.
            IniFile(path("config.ini")).deleteKey("Baidu_NetDisk_Cfg", "B_N_access_token");
        } else {
            EXPECT_EQ(token.accessToken, "AT-stored");
            EXPECT_FALSE(ini.hasKey("Baidu_NetDisk_Cfg", "B_N_access_token"));
        }
    }
    const QString log = test::ReadTestErrorLog();
    for (const QString& secret : secrets())
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString();
}

TEST_F(NetdiskTest, TokenRequestsCarryTheGrantsFieldsInOrderPercentEncoded) {
    NetdiskToken token = s_.netdisk.token;
    token.refreshToken = QStringLiteral("RT+/=");
    ASSERT_EQ(GetNetdiskToken(s_, 0, &token), "");
    // The first call succeeded and replaced the refresh token with the fresh one, so the awkward
    // value has to be set again. The second argument picks the grant: 0 sends the authorisation
    // code, 1 the refresh token.
    token.refreshToken = QStringLiteral("RT+/=");
    ASSERT_EQ(GetNetdiskToken(s_, 1, &token), "");
    const QList<QJsonObject> sent = requests();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0]["path"].toString(), "/oauth/2.0/token");
    // The raw query is compared, not a decoded one, so both the order and the encoding count: &
    // becomes %26 and the two characters 授权 become six encoded bytes.
    EXPECT_EQ(sent[0]["query"].toString(),
              "grant_type=authorization_code&code=CODE%26%E6%8E%88%E6%9D%831"
              "&client_id=AppKey0123456789&client_secret=Secret0123456789&redirect_uri=oob");
    EXPECT_EQ(sent[1]["query"].toString(),
              "grant_type=refresh_token&refresh_token=RT%2B%2F%3D"
              "&client_id=AppKey0123456789&client_secret=Secret0123456789");
}

// The authorisation page names the client and the device even when key and id are empty.
TEST_F(NetdiskTest, AuthorisationPageKeepsEveryFieldAndItsEqualsSign) {
    const struct {
        const char* key;
        const char* id;
        const char* query;
    } cases[] = {
        // Not set at all (no key in config.ini), and set empty.
        {nullptr, nullptr,
         "response_type=code&client_id=&redirect_uri=oob&scope=basic,netdisk&device_id="},
        {"", "", "response_type=code&client_id=&redirect_uri=oob&scope=basic,netdisk&device_id="},
        {"key+1&x=#", "id 2",
         "response_type=code&client_id=key%2B1%26x%3D%23&redirect_uri=oob&scope=basic,netdisk"
         "&device_id=id%202"},
        {"钥", "",
         "response_type=code&client_id=%E9%92%A5&redirect_uri=oob&scope=basic,netdisk"
         "&device_id="},
    };
    for (const auto& c : cases) {
        NetdiskSettings n;
        n.oauthAddress = QStringLiteral("https://oauth.example.com");
        // A null pointer stands for a setting that is absent and gives a null QString, while ""
        // gives an empty one. Both must yield client_id= with nothing after it.
        n.appKey = c.key ? QString::fromUtf8(c.key) : QString();
        n.appId = c.id ? QString::fromUtf8(c.id) : QString();
        // As the settings window hands it to the desktop.
        EXPECT_EQ(NetdiskAuthorizePage(n).toString(QUrl::FullyEncoded),
                  "https://oauth.example.com/oauth/2.0/authorize?" + QString::fromUtf8(c.query))
            << (c.key ? c.key : "(not set)");
    }
}

TEST_F(NetdiskTest, UnreachableTokenAddressGivesItsReasonAndOneLine) {
    // Port 1 on the loopback address is expected to have no listener, so the connection is refused
    // at once and no reply body exists. The text then has to come from the transport error.
    s_.netdisk.oauthAddress = QStringLiteral("http://127.0.0.1:1");
    NetdiskToken token = s_.netdisk.token;
    const QString text = GetNetdiskToken(s_, 1, &token);
    EXPECT_TRUE(text.startsWith(QStringLiteral("获取Token失败！详细信息："))) << text.toStdString();
    EXPECT_TRUE(text.contains("connect", Qt::CaseInsensitive)) << text.toStdString();
    EXPECT_FALSE(text.contains("Secret0123456789")) << "the request's secrets stay hidden";
    EXPECT_EQ(test::LogLinesOf("S_10002").size(), 1);
    EXPECT_EQ(token.accessToken, "AT-stored");
}

TEST_F(NetdiskTest, TokenStepChoosesTheGrantByWhatIsStoredAndTheDate) {
    // The age is counted in calendar days. From 11-18 23:59 to 12-15 is 27 days and the token is
    // kept; at 00:01 on 12-16 it is 28 and the token is renewed, although just 27 days and two
    // minutes have passed. A missing date leads to a renewal, an unreadable one to a log line and
    // no request.
    const struct {
        const char* access;
        const char* date;
        QDateTime now;
        const char* grant; ///< "" no request, else the grant_type sent
        int loggedS10004;
    } cases[] = {
        {"", "2026-12-10 09:00:00", test::DefaultTestMoment(), "authorization_code", 0},
        {"AT-stored", "", test::DefaultTestMoment(), "refresh_token", 0},
        {"AT-stored", "2026-11-18 23:59:00", {{2026, 12, 15}, {23, 59, 59}}, "", 0},
        {"AT-stored", "2026-11-18 23:59:00", {{2026, 12, 16}, {0, 1}}, "refresh_token", 0},
        {"AT-stored", "2026-11-18 00:00:00", {{2026, 12, 17}, {10, 0}}, "refresh_token", 0},
        {"AT-stored", "abc", test::DefaultTestMoment(), "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.access) + " / " + c.date);
        QFile::remove(fake_.path() + "/requests.jsonl");
        Clock::setFixed(c.now);
        s_.netdisk.token.accessToken = c.access;
        s_.netdisk.token.dateToken = c.date;
        NetdiskToken renewed;
        // An empty file list leaves the token step as the one thing that can send a request.
        EXPECT_EQ(NetdiskVerifyAndUpload(s_, {}, 1, &renewed), "");
        const QList<QJsonObject> sent = requests();
        if (*c.grant) {
            ASSERT_EQ(sent.size(), 1);
            EXPECT_EQ(queryValue(sent[0], "grant_type"), c.grant);
            EXPECT_EQ(renewed.accessToken, "AT-fresh");
        } else {
            EXPECT_TRUE(sent.isEmpty());
            EXPECT_TRUE(renewed.accessToken.isEmpty());
        }
        // This is the running total of the log, not a difference. It works because the case that
        // logs comes last; a case added after it would have to expect 1 as well.
        EXPECT_EQ(test::LogLinesOf("S_10004").size(), c.loggedS10004);
    }
    // The empty code is refused before any request goes out, even though an access token is stored
    // and the file exists.
    s_.netdisk.code.clear();
    QFile::remove(fake_.path() + "/requests.jsonl");
    EXPECT_EQ(NetdiskVerifyAndUpload(s_, {{"", archive("a.zip", 10), ""}}, 1),
              QStringLiteral("授权码为空，请重新输入！"));
    EXPECT_TRUE(requests().isEmpty());
}

TEST_F(NetdiskTest, FilesOfEverySizeArriveWhole) {
    s_.netdisk.folder = QStringLiteral("备份&月末");
    // The sizes give zero, one and two parts. The formula below rounds up: for kPart + 1 it is
    // (4194305 + 4194303) / 4194304 = 2, for an empty file 4194303 / 4194304 = 0.
    for (const qint64 size : {qint64(0), kPart, kPart + 1}) {
        SCOPED_TRACE(size);
        QFile::remove(fake_.path() + "/requests.jsonl");
        const QString local = archive(QStringLiteral("27.1_管理员_%1.zip").arg(size), size);
        ASSERT_EQ(NetdiskVerifyAndUpload(s_, {{"", local, "27.1.zip"}}, 1), "");
        // The remote name is taken from the local path, not from the third member 27.1.zip of the
        // entry.
        const QString remote =
            QStringLiteral("/apps/禾朗文档助手/备份&月末/") + FileNamePart(local);
        EXPECT_EQ(onDisk(remote), test::ReadAll(local));

        const QList<QJsonObject> pre = requestsTo("/rest/2.0/xpan/file");
        ASSERT_EQ(pre.size(), 2);
        EXPECT_EQ(queryValue(pre[0], "method"), "precreate");
        EXPECT_EQ(queryValue(pre[0], "access_token"), "AT-stored");
        EXPECT_EQ(formNames(pre[0]), QStringList({"path", "size", "isdir", "block_list", "autoinit",
                                                  "rtype", "content-md5"}));
        EXPECT_EQ(formValue(pre[0], "path"), remote);
        EXPECT_EQ(formValue(pre[0], "size"), QString::number(size));
        EXPECT_EQ(formValue(pre[0], "content-md5"), Md5OfFile(local));
        EXPECT_EQ(formNames(pre[1]), QStringList({"path", "size", "isdir", "rtype", "uploadid",
                                                  "block_list", "mode"}));
        const QList<QJsonObject> parts = requestsTo("/rest/2.0/pcs/superfile2");
        ASSERT_EQ(parts.size(), (size + kPart - 1) / kPart);
        // Parts are numbered from 0 and must arrive in that order, each with its number in both
        // the query and the file name.
        for (int k = 0; k < parts.size(); ++k) {
            EXPECT_EQ(queryValue(parts[k], "partseq"), QString::number(k));
            EXPECT_EQ(queryValue(parts[k], "path"), remote);
            EXPECT_EQ(queryValue(parts[k], "type"), "tmpfile");
            const QJsonObject file = parts[k]["files"]["file"].toObject();
            EXPECT_EQ(file["filename"].toString(), "T_BlockList" + QString::number(k));
            EXPECT_EQ(file["type"].toString(), "application/octet-stream");
        }
        if (size == 0) {
            EXPECT_EQ(formValue(pre[0], "block_list"), "[]");
        }
        EXPECT_TRUE(QDir(path("B_N_BlockList")).isEmpty()) << "no copy of the data stays";
    }
    EXPECT_TRUE(test::ReadTestErrorLog().isEmpty());
}

TEST_F(NetdiskTest, EachRefusedStepKeepsItsTextAndTheNextFileIsTried) {
    const QString head = QStringLiteral("序号1");
    // Each step can fail in three ways: a reply that is not a JSON object, an object without the
    // expected field, and a field that is empty or carries an error. An errno of -0.50 must come
    // back as it was written, where a parsed and reprinted number would lose the last zero. A
    // create reply without errno leaves the detail empty.
    const struct {
        const char* step;
        const char* body;
        QString text;
    } cases[] = {
        {"precreate", "Bad Gateway", head + "：预上传失败！详细信息：Bad Gateway"},
        {"precreate", "[]", head + "：预上传失败！详细信息：[]"},
        {"precreate", R"({"errno":-6})",
         head + R"(：预上传解析uploadid失败！详细信息：{"errno":-6})"},
        {"precreate", R"({"uploadid":""})",
         head + R"(：预上传获取uploadid失败！详细信息：{"uploadid":""})"},
        {"part1", "oops", head + "：分片1上传失败！详细信息：oops"},
        {"part1", R"({"error_code":31064})",
         head + R"(：分片1上传解析md5失败！详细信息：{"error_code":31064})"},
        {"part1", R"({"md5":""})", head + R"(：分片1上传获取md5失败！详细信息：{"md5":""})"},
        {"create", "<html/>", head + "：创建图文失败！详细信息：<html/>"},
        {"create", R"({"errno":-6,"x":"y"})", head + "：创建图文失败！详细信息：-6"},
        {"create", R"({"errno":-0.50})", head + "：创建图文失败！详细信息：-0.50"},
        {"create", R"({"path":"/x"})", head + "：创建图文失败！详细信息："},
    };
    // Two parts, so that a part1 request exists. The small file has just part 0 and never meets a
    // part1 answer.
    const QString big = archive("big.zip", kPart + 1);
    const QString small = archive("small.zip", 100, 9);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Replies of the previous case must go, or two steps would be refused at once. The disk is
        // cleared so that small.zip, if found, was uploaded in this case.
        QDir(fake_.path() + "/answers").removeRecursively();
        QDir(fake_.path()).mkpath("answers");
        QDir(fake_.path() + "/disk").removeRecursively();
        answer(c.step, c.body);
        const bool laterFileFine = QString(c.step) == "part1";
        const QString result = NetdiskVerifyAndUpload(
            s_, {{"", big, ""}, {"", small, ""}, {"", path("gone.zip"), ""}}, 1);
        // The number in the texts grows by three per list entry: index 0 gives 1, index 1 gives 4,
        // index 2 gives 7.
        const QString missing = QStringLiteral("序号7：上传图文失败！原始图文不存在！");
        // With precreate or create refused, the small file fails as well and its text stands
        // between the two, so there only the start and the end are compared. The texts are joined
        // without a separator.
        if (laterFileFine) {
            EXPECT_EQ(result, c.text + missing);
            EXPECT_EQ(onDisk(QStringLiteral("/apps/禾朗文档助手/small.zip")), test::ReadAll(small));
        } else {
            EXPECT_TRUE(result.startsWith(c.text)) << result.toStdString();
            EXPECT_TRUE(result.endsWith(missing)) << result.toStdString();
        }
        EXPECT_TRUE(QDir(path("B_N_BlockList")).isEmpty());
    }
    EXPECT_TRUE(test::ReadTestErrorLog().isEmpty()) << "refusals are not logged";
}

TEST_F(NetdiskTest, ARefusedPartEndsItsFileBeforeCreate) {
    answer("part1", R"({"error_code":31064})");
    const QString local = archive("three.zip", 3 * kPart);
    EXPECT_EQ(NetdiskVerifyAndUpload(s_, {{"", local, ""}}, 1),
              QStringLiteral(R"(序号1：分片1上传解析md5失败！详细信息：{"error_code":31064})"));
    // Part 0 is accepted and part 1 refused, so the third part is not sent. The single request to
    // the file path below is the precreate.
    EXPECT_EQ(requestsTo("/rest/2.0/pcs/superfile2").size(), 2);
    EXPECT_EQ(requestsTo("/rest/2.0/xpan/file").size(), 1) << "no create";
}

TEST_F(NetdiskTest, AFailingRequestIsLoggedWithoutSecretsAndTheNextFileGoesOn) {
    s_.netdisk.uploadAddress = QStringLiteral("http://127.0.0.1:1");
    // Without a stored access token the token step, whose address still works, fetches AT-fresh
    // first. The upload then fails while a fresh token is in use, which puts that token to the log
    // check too.
    s_.netdisk.token.accessToken.clear();
    const QString result =
        NetdiskVerifyAndUpload(s_, {{"", archive("a.zip", 10), ""}, {"", path("gone"), ""}}, 1);
    EXPECT_TRUE(result.startsWith(QStringLiteral("序号1：上传失败！详细信息：")))
        << result.toStdString();
    EXPECT_TRUE(result.endsWith(QStringLiteral("序号4：上传图文失败！原始图文不存在！")));
    EXPECT_EQ(test::LogLinesOf("S_10006").size(), 1);
    const QString log = test::ReadTestErrorLog();
    for (const QString& secret : secrets())
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString();
    EXPECT_TRUE(QDir(path("B_N_BlockList")).isEmpty());
}

TEST_F(NetdiskTest, TransfersOnTwoThreadsKeepTheirOwnParts) {
    // Both files need three parts, and both transfers number theirs from 0 under the same
    // T_BlockList names. The different sizes make a mixed-up part show in the comparison.
    const QString first = archive("first.zip", 2 * kPart + 3, 1);
    const QString second = archive("second.zip", 2 * kPart + 5, 2);
    QString results[2];
    std::thread other([&] { results[1] = NetdiskVerifyAndUpload(s_, {{"", second, ""}}, 1); });
    results[0] = NetdiskVerifyAndUpload(s_, {{"", first, ""}}, 1);
    // The results and the part folder may be looked at only after this; the other thread writes to
    // both until it ends.
    other.join();
    EXPECT_EQ(results[0], "");
    EXPECT_EQ(results[1], "");
    EXPECT_EQ(onDisk(QStringLiteral("/apps/禾朗文档助手/first.zip")), test::ReadAll(first));
    EXPECT_EQ(onDisk(QStringLiteral("/apps/禾朗文档助手/second.zip")), test::ReadAll(second));
    EXPECT_TRUE(QDir(path("B_N_BlockList")).isEmpty());
}

// The file, which names the company, is the owner's alone from its first byte under the
// common umask, and so are the parts it is sent in and the settings the token is kept in.
TEST_F(NetdiskTest, VerificationUploadsTheFourLineFile) {
    s_.netdisk.folder = QStringLiteral("备份");
    // Under umask 022 a file created with default rights is readable by others. The umask is set
    // before anything is created, and the folder exists before the watch starts on it.
    const test::CommonUmask umask022;
    ASSERT_TRUE(paths::makeOwnerOnlyFolder(path("B_N_BlockList")));
    test::ModeWatch watch({folder(), path("B_N_BlockList")});
    // The last argument 0 asks for the verification upload. The given list is not used:
    // ignored.zip does not exist, yet no missing-file text comes back.
    EXPECT_EQ(NetdiskVerifyAndUpload(s_, {{"", path("ignored.zip"), ""}}, 0), "");
    EXPECT_EQ(watch.faults(), QStringList());
    const QString name = QStringLiteral("禾朗数据备份_百度网盘验证文件.txt");
    const QByteArray expected = test::VerificationFileText(QStringLiteral("百度网盘"));
    EXPECT_EQ(test::ReadAll(path(name)), expected);
    EXPECT_EQ(onDisk(QStringLiteral("/apps/禾朗文档助手/备份/") + name), expected);
}

TEST_F(NetdiskTest, APostCanBeAbortedByItsProgressCallback) {
    net::HttpRequest request = NetdiskRequest(s_, s_.netdisk.fileAddress + "/rest/2.0/xpan/file");
    request.form = {{"file", {}, archive("a.zip", 3 * kPart), "a.zip", "application/octet-stream"}};
    qint64 seen = 0;
    // Returning false stops the transfer. That happens at the first call with 4 MiB or more sent,
    // well before the 12 MiB file is through.
    request.progress = [&](qint64 sent, qint64 total, qint64, qint64) {
        seen = std::max(seen, total);
        return sent < kPart;
    };
    const net::HttpResult result = net::HttpPost(request);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    // The form's boundaries and part headers are sent along with the file, so the total exceeds
    // the file's own size.
    EXPECT_GT(seen, 3 * kPart) << "the total counts the whole form";
    EXPECT_TRUE(requests().isEmpty()) << "the server never got a whole request";
}

TEST(HideSecrets, ReplacesPlainAndPercentEncodedForms) {
    // Percent-encoding may use upper or lower case hex digits, so %2B and %2b must both be found.
    EXPECT_EQ(HideSecrets("a=AT+1&b=AT%2B1&c=at%2b1", {"AT+1", ""}), "a=***&b=***&c=***");
    // Hiding a one-character secret would also blank the row number in the message.
    EXPECT_EQ(HideSecrets("序号1：x", {"1"}), "序号1：x") << "too short to hide";
}

} // namespace
} // namespace arap

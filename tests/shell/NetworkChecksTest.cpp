/*
 * Runs the version check and the clock synchronisation against small Python servers on this
 * machine and compares what they return with fixed expectations. The version tests share one path:
 * a body is written to a served file, CheckNewVer fetches it through the global UpdateInfoAddress
 * and reduces it to a LatestVersion, and FillVersionText puts that result into page text. The
 * clock tests give SyncClockFromTimeServer an address and a setter that records the requested
 * moves, so both the message returned and the moves can be checked.
 */
#include "data/Globals.h"
#include "shell/TimeRefresh.h"
#include "shell/VersionCheck.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/ProgramFolderFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace arap {
namespace {

// Gives each test its own served folder, with a server already running and the version address
// pointing at it. A test only has to call serve() before CheckNewVer().
class VersionCheckTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // A fatal failure here or at the port check makes gtest skip the test body, so no test
        // runs with an address that has no server behind it.
        ASSERT_TRUE(served_.isValid());
        server_ = std::make_unique<test::PythonServer>(QString::fromUtf8(test::kHttpServerScript),
                                                       QStringList{served_.path()});
        ASSERT_GT(server_->port(), 0);
        UpdateInfoAddress = QStringLiteral("http://127.0.0.1:%1/clt.ini").arg(server_->port());
    }
    // Replaces the whole answer, since WriteOnly truncates the file. The bytes are on disk when
    // the method returns because QFile closes in its destructor, so the next request gets the new
    // body.
    void serve(const QByteArray& body) {
        QFile file(served_.path() + "/clt.ini");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
    }

    // Declared before the server because members are destroyed in reverse order: the server object
    // goes first, then the folder it serves from is removed.
    QTemporaryDir served_;
    std::unique_ptr<test::PythonServer> server_;
};

TEST_F(VersionCheckTest, ReducesTheServiceAnswerToItsState) {
    // State 2 stands for a version of 34 or higher, 1 for a lower one and 0 for an answer that
    // can't be used. The version text is kept even with state 0: "34a" gives 0 and "34a".
    // 2147483648 is one more than a 32-bit signed integer holds, so it gives 0, while -1 is a
    // valid lower number. The key must stand in the outermost object and match in case, an escaped
    // spelling of it counts, and of two equal keys the later one supplies the text.
    const struct {
        const char* body;
        int state;
        const char* version;
    } cases[] = {
        {R"({"version":34,"title":"2026110101","content":"修复若干问题"})", 2, "34"},
        {R"({"version":"34","title":"2026110101","content":"x"})", 2, "34"},
        {R"({"version":33,"title":"t","content":"c"})", 1, "33"},
        {R"({"version":5,"title":"t","content":"c"})", 1, "5"},
        {R"({"version":"34a","title":"t","content":"c"})", 0, "34a"},
        {R"({"version":34.5,"title":"t","content":"c"})", 0, "34.5"},
        // A number is taken as written: a whole value with a fraction or an exponent is no
        // integer text.
        {R"({"version":34.0,"title":"t","content":"c"})", 0, "34.0"},
        {R"({"version":3.4e1,"title":"t","content":"c"})", 0, "3.4e1"},
        {R"({"version":27.2,"title":"t","content":"c"})", 0, "27.2"},
        {R"({ "version" : 34 , "title":"t","content":"c"})", 2, "34"},
        {R"({"x":{"version":1.0,"y":[2.50,"version"]},"version":34,"title":"t","content":"c"})", 2,
         "34"},
        {R"({"title":"version","content":"c","\u0076ersion":34.0})", 0, "34.0"},
        {R"({"version":"x","version":34.0,"title":"t","content":"c"})", 0, "34.0"},
        {R"({"version":"35","content":"c"})", 0, "35"},
        {R"({"version":2147483648,"title":"t","content":"c"})", 0, "2147483648"},
        {R"({"version":-1,"title":"t","content":"c"})", 1, "-1"},
        {R"({"Version":34,"title":"t","content":"c"})", 0, ""},
        {R"({"title":"the version","content":"c"})", 0, ""},
        {R"([{"version":34}])", 0, ""},
        {"<html><body>404 Not Found</body></html>", 0, ""},
        {R"(<p>the version is new</p>)", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // The one server stays up for the whole table; only the file behind the address changes
        // between cases.
        serve(QByteArray(c.body));
        const LatestVersion latest = CheckNewVer();
        EXPECT_EQ(latest.state, c.state);
        EXPECT_EQ(latest.LatestVersionText, QString::fromUtf8(c.version));
    }
    EXPECT_TRUE(test::ReadTestErrorLog().isEmpty()) << "an answer of any kind is no failure";
}

TEST_F(VersionCheckTest, KeepsChineseContentAndFillsThePageMarkers) {
    serve(R"({"version":34,"title":"2026110101","content":"新增到期提醒；修复打印"})");
    const LatestVersion latest = CheckNewVer();
    ASSERT_EQ(latest.state, 2);
    EXPECT_EQ(latest.LatestContent, QStringLiteral("新增到期提醒；修复打印"));
    // The caption marker stands on both sides of the version marker, so the test also shows that
    // every occurrence is replaced and that the shorter marker name doesn't eat into the longer
    // one.
    const QString page =
        QStringLiteral("[$xt_checknewver1$|$xt_checknewver1_01$|$xt_checknewver1$]");
    EXPECT_EQ(FillVersionText(latest, page),
              QStringLiteral("[发现新版本|V27.1(Build2026110101)|发现新版本]"));
    // With state 1 the build number doesn't come from the answer: the title is empty here, yet a
    // build is shown.
    EXPECT_EQ(FillVersionText({1, {}, {}, {}}, page),
              QStringLiteral("[已是最新版本|V27.1(Build2026103001)|已是最新版本]"));
    EXPECT_EQ(FillVersionText({}, page), QStringLiteral("[最新版本|未知|最新版本]"));
    // The page is markup: the service's title is put in as text.
    EXPECT_EQ(FillVersionText({2, {}, QStringLiteral("<img src=\"/a.db\">&1"), {}}, page),
              QStringLiteral("[发现新版本|V27.1(Build&lt;img src=&quot;/a.db&quot;&gt;&amp;1)|"
                             "发现新版本]"));
}

// The second case shows the order by hand: the caption replacement takes "$xt_checknewver1$" and
// leaves "xt_checknewver1_01$", which has lost its opening "$" and stays as it is. In the first
// case the title brings in a caption marker after captions were replaced, so it remains in the
// result.
TEST(FillVersionText, PutsTheCaptionInBeforeTheVersion) {
    // Texts where the order of the two replacements shows: a title that carries a marker, and
    // a caption marker whose closing "$" also opens a version marker.
    const struct {
        LatestVersion latest;
        const char* page;
        const char* filled;
    } cases[] = {
        {{2, {}, QStringLiteral("$xt_checknewver1$"), {}},
         "$xt_checknewver1_01$",
         "V27.1(Build$xt_checknewver1$)"},
        {{1, {}, {}, {}},
         "$xt_checknewver1$xt_checknewver1_01$",
         "已是最新版本xt_checknewver1_01$"},
        {{},
         "$xt_checknewver1$xt_checknewver1_01$|$xt_checknewver1_01$",
         "最新版本xt_checknewver1_01$|未知"},
        {{2, {}, {}, {}}, "<p>no markers</p>", "<p>no markers</p>"},
        {{2, {}, {}, {}}, "$xt_checknewver1_01$", "V27.1(Build)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(FillVersionText(c.latest, QString::fromUtf8(c.page)),
                  QString::fromUtf8(c.filled));
    }
}

TEST_F(VersionCheckTest, UnreachableServiceGivesStateZeroAndOneLogLine) {
    UpdateInfoAddress = QStringLiteral("http://127.0.0.1:1/clt.ini");
    EXPECT_EQ(CheckNewVer().state, 0);
    const QString log = test::ReadTestErrorLog();
    // An unreachable service and an unusable answer both give state 0; the log line tells them
    // apart, and it must appear once per check.
    EXPECT_EQ(log.count(QStringLiteral("[geturlinfo_10002] [0_-1_-1] ")), 1) << log.toStdString();
}

TEST(TimeRefresh, MovesTheClockByTheServersOffset) {
    test::PythonServer server(QString::fromUtf8(test::kSntpServerScript), {"3600", "ok"});
    ASSERT_GT(server.port(), 0);
    test::RecordingClockSetter setter;
    const TimeServerAddress address{QStringLiteral("127.0.0.1"), quint16(server.port())};
    EXPECT_EQ(SyncClockFromTimeServer(address, setter, 5000), QStringLiteral("刷新成功！"));
    ASSERT_EQ(setter.moves.size(), 1);
    // The server is started with 3600 seconds and the setter receives milliseconds: 3600 × 1000 =
    // 3600000. One second of tolerance absorbs the time the exchange takes.
    EXPECT_NEAR(double(setter.moves[0]), 3600000.0, 1000.0);

    // The server and its answer stay the same, so the changed message can only come from the
    // setter's refusal.
    setter.permitted = false;
    EXPECT_EQ(SyncClockFromTimeServer(address, setter, 5000), QStringLiteral("刷新失败！"))
        << "a change the system refuses is a failure";
}

TEST(TimeRefresh, RefusesBadAnswersAndSilence) {
    test::PythonServer bad(QString::fromUtf8(test::kSntpServerScript), {"0", "bad"});
    ASSERT_GT(bad.port(), 0);
    test::RecordingClockSetter setter;
    EXPECT_EQ(
        SyncClockFromTimeServer({QStringLiteral("127.0.0.1"), quint16(bad.port())}, setter, 3000),
        QStringLiteral("刷新失败！"));
    // Nobody answers on this port: the time-out ends the wait.
    EXPECT_EQ(SyncClockFromTimeServer({QStringLiteral("127.0.0.1"), 9}, setter, 300),
              QStringLiteral("刷新失败！"));
    // The "invalid" top-level domain is reserved and never resolves, so this case fails at the
    // name lookup, before there is a server to wait for.
    EXPECT_EQ(SyncClockFromTimeServer({QStringLiteral("no-such-host.invalid"), 123}, setter, 300),
              QStringLiteral("刷新失败！"));
    // The one setter serves all three calls, so an empty list proves that none of them got as far
    // as moving the clock.
    EXPECT_TRUE(setter.moves.isEmpty());
}

TEST_F(VersionCheckTest, TimeServerComesFromConfig) {
    const QString ini = ProgramFolder + "/config.ini";
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::Append));
    // The leading line break puts the section header on a line of its own even if the existing
    // file doesn't end with one.
    file.write("\n[Other]\ntimeserver=127.0.0.1:12345\n");
    // Closing writes out QFile's buffer; ConfiguredTimeServer() reads the file right after.
    file.close();
    const TimeServerAddress address = ConfiguredTimeServer();
    EXPECT_EQ(address.host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(address.port, 12345);
}

} // namespace
} // namespace arap

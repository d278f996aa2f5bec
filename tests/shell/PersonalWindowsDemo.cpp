// The windows of the operator's settings, the due reminders and the online update, for looking
// at them (not run by ctest):
//   ../shared/tools/shot out.png 8 -- build/tests/shell_tests --gtest_also_run_disabled_tests
//        --gtest_filter=PersonalWindowsDemo.DISABLED_DueReminders
#include "data/Globals.h"
#include "data/SessionState.h"
#include "platform/db/Database.h"
#include "shell/Clt_MyCfg.h"
#include "shell/PC_UpdateVer.h"
#include "shell/XT_WarnList.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/UiDriver.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

using namespace arap;

namespace {

// Signs in an administrator with fixed settings and keeps a window on screen long enough to look
// at. The tests check nothing about the windows, and their DISABLED_ prefix keeps them out of
// normal runs.
class PersonalWindowsDemo : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        test::SignInAdministrator();
        // Set after the sign-in, so nothing it does to the session can replace these values, and
        // before a test builds its window.
        EditSession().IdleMinutes = 10;
        EditSession().PrintPreview = true;
        EditSession().ysahead = 7;
    }
    // The condition never becomes true, so events are processed until the limit of 15000 ms runs
    // out. The window stays responsive meanwhile, and the false result is expected.
    static void keepShowing() {
        test::ProcessUntil([] { return false; }, 15000);
    }
};

} // namespace

TEST_F(PersonalWindowsDemo, DISABLED_MySettings) {
    TFrm_Clt_MyCfg window(nullptr);
    window.show();
    keepShowing();
}

TEST_F(PersonalWindowsDemo, DISABLED_DueReminders) {
    db::Connection c(PoolDataDef);
    c.execute("insert into aa_company(companyid,name) values (1,'星河贸易有限公司'),"
              "(2,'远航物流'),(3,'青山建材')");
    // Varies the bills by remainder so that the list has mixed rows. For i = 3 the code is
    // YF-20261103 with type 1, company 1 and due date 2026-12-07; for i = 4 it is YS-20261104 with
    // type 0, company 2 and 2026-12-09. The two j_ amounts always add up to t_amt: 600 + 2400 =
    // 3000 for i = 3, and 0 + 4000 for i = 4, as every fourth bill has nothing in j_y_amt. Only
    // bills 5 and 10 get 300 in p_w_amt.
    for (int i = 1; i <= 14; ++i)
        c.execute("insert into ss_sale(saleid,billcode,billtype,billstate,companyid,billdate,"
                  "actdate,limitdate,t_amt,j_y_amt,j_w_amt,p_w_amt,ywy_name) "
                  "values(?,?,?,0,?,?,?,?,?,?,?,?,'张三')",
                  {i, QString("%1-20261%2").arg(i % 3 ? "YS" : "YF").arg(100 + i), i % 3 ? 0 : 1,
                   1 + i % 3, "2026-11-01", "2026-11-01",
                   QDate(2026, 12, 1).addDays(i * 2).toString(Qt::ISODate), 1000 * i,
                   i % 4 ? 200 * i : 0, i % 4 ? 800 * i : 1000 * i, i % 5 ? 0 : 300});
    TFrm_XT_WarnList window(nullptr);
    window.show();
    keepShowing();
}

// An update service that answers the version file at once and sends the updater slowly.
const char* const kSlowUpdateServer = R"(
import http.server, sys, time, threading
version = sys.argv[1].encode()
class Slow(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass
    def do_GET(self):
        body = version if self.path.endswith('.ini') else None
        self.send_response(200)
        self.send_header('Content-Length', str(len(body)) if body else str(10 << 20))
        self.end_headers()
        if body:
            self.wfile.write(body)
            return
        try:
            for _ in range(160):
                self.wfile.write(b'x' * 65536)
                time.sleep(0.1)
        except OSError:
            pass
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Slow)
print(server.server_address[1], flush=True)
threading.Timer(60, server.shutdown).start()
server.serve_forever()
)";

// The update window against a local service: "UpdateState" 2 with its content; with the
// environment variable ARAP_DEMO_STATE=0 an unreachable service, with "download" the download
// under way.
TEST_F(PersonalWindowsDemo, DISABLED_OnlineUpdate) {
    QTemporaryDir served;
    QFile f(served.path() + "/clt.ini");
    f.open(QIODevice::WriteOnly);
    // In a raw string "\n" stays a backslash and a letter, which JSON reads as a line break; a
    // real line break inside the JSON string would be invalid.
    f.write(
        R"({"version":34,"title":"2026110101","content":"禾朗应收应付管理软件V27.2正式版发布！\n增加：\n1.到期提醒按往来单位分组小计\n修正：\n1.打印预览的页码\n详见 https://www.example.com/news"})");
    // Closing flushes the buffered text, so the server can't hand out an empty or partial file.
    f.close();
    test::PythonServer server(QString::fromUtf8(test::kHttpServerScript), {served.path()});
    const bool failed = qgetenv("ARAP_DEMO_STATE") == "0";
    UpdateInfoAddress = failed ? QStringLiteral("http://127.0.0.1:1/clt.ini")
                               : QStringLiteral("http://127.0.0.1:%1/clt.ini").arg(server.port());
    const QByteArray content =
        R"({"version":34,"title":"2026110101","content":"禾朗应收应付管理软件V27.2正式版发布！\n增加：\n1.到期提醒按往来单位分组小计\n修正：\n1.打印预览的页码\n详见 https://www.example.com/news"})";
    // Both servers start in every run, and the environment variable only decides which address the
    // window gets. This one sends 160 blocks of 65536 bytes, exactly the 10 MiB it announces, with
    // 0.1 s between them. That takes at least 16 s, longer than the 15 s the window is shown, so
    // the download is still under way throughout.
    test::PythonServer slow(QString::fromUtf8(kSlowUpdateServer), {QString::fromUtf8(content)});
    const bool downloading = qgetenv("ARAP_DEMO_STATE") == "download";
    if (downloading) {
        // The slow server tells the requests apart by the path's ending: ".ini" gets the version
        // text at once, while the download address has no such ending and gets the slow blocks.
        UpdateInfoAddress = QStringLiteral("http://127.0.0.1:%1/clt.ini").arg(slow.port());
        UpdateDownloadAddress = QStringLiteral("http://127.0.0.1:%1/cltupdate").arg(slow.port());
    }
    TFrm_PC_UpdateVer window(nullptr);
    window.show();
    if (downloading) {
        // The version check has to finish before the button is pressed, because the download can
        // only be offered once the answer is known.
        test::ProcessUntil([&] { return !window.busy(); });
        test::Part<QPushButton>(window, "BitBtn1")->click();
    }
    keepShowing();
    // Pressed while the window object and both servers still exist; they are destroyed at the end
    // of the test, the window first.
    test::Part<QPushButton>(window, "BitBtn2")->click();
}

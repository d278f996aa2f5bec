#include "backup/BackupWindows.h"
#include "app/ui/WaitBox.h"
#include "app/ui/WindowRegistry.h"
#include "backup/Clt_BakLog.h"
#include "backup/Clt_RestoreFile.h"
#include "backup/ManualBackup.h"
#include "data/Clt_DM2.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/ini/IniFile.h"
#include "tests/backup/BackupTestSupport.h"
#include "tests/support/CommandBesideAnotherProgram.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/LocksHeld.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/StoredOperator.h"
#include "tests/support/UiDriver.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrlQuery>

namespace arap {
namespace {

class BackupWindowsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        EditSession().OperatorName = QStringLiteral("admin");
        EditSession().OperatorRole = QStringLiteral("管理员权限");
        test::StoreSessionOperator();
    }
    void TearDown() override {
        WaitForWorkers();
        ProgramFolderTest::TearDown();
    }
    static void settle(const WorkerDialog& window) {
        EXPECT_TRUE(test::ProcessUntil([&] { return !window.busy(); }));
        WaitForWorkers();
        QCoreApplication::processEvents();
    }
    /// backup.zip of the data file and the factory templates, logged.
    bool backupToRestore() {
        BackupRequest r;
        r.archivePath = path("backup.zip");
        r.stamp = Clock::now();
        r.operatorName = QStringLiteral("admin");
        const bool logged = RunBackup(r, BackupChannels{}).logged;
        dm_->ReleaseConnections();
        return logged;
    }
    /// The restore list once `window` has verified backup.zip; null when no verification ended.
    QTreeWidget* listVerified(TFrm_Clt_RestoreFile& window) {
        QSignalSpy verified(&window, &TFrm_Clt_RestoreFile::verified);
        window.VerifyChosenFile(path("backup.zip"));
        if (!test::ProcessUntil([&] { return verified.count() == 1; }))
            return nullptr;
        settle(window);
        return test::Part<QTreeWidget>(window, "ListView1");
    }
    /// A manual backup through the command with the dialog answering `chosen`.
    BackupOutcome manualBackup(const QString& chosen, test::MessageBoxAnswerer& boxes,
                               QString* proposed = nullptr) {
        ManualBackupDialogs dialogs = ManualBackupDialogs::Standard();
        dialogs.chooseFile = [&](QWidget*, const QString& name) {
            if (proposed)
                *proposed = name;
            return chosen;
        };
        BackupOutcome result;
        bool finished = false;
        QWidget owner;
        ManualBackup(&owner, dialogs, BackupChannels{}, [&](const BackupOutcome& o) {
            result = o;
            finished = true;
        });
        // A refusal or a question answered No starts nothing and shows its box at once.
        if (boxes.texts.isEmpty()) {
            EXPECT_TRUE(test::ProcessUntil([&] { return finished; }));
        }
        WaitForWorkers();
        return result;
    }
};

TEST_F(BackupWindowsTest, TheFourCommandsHaveTheirRunners) {
    RegisterBackupWindows();
    for (const char* button : {"B_T_Bfpz", "B_T_Sdbf", "B_T_Bfrz", "B_T_Hfsj"})
        EXPECT_TRUE(bool(CommandRunnerFor(QString::fromLatin1(button)))) << button;
}

TEST_F(BackupWindowsTest, ManualBackupAsksBeforeReplacingAndRefusesTheDataFile) {
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::No);
    QString proposed;
    BackupOutcome first = manualBackup(path("m.zip"), boxes, &proposed);
    EXPECT_EQ(proposed, "27.1_admin_手动备份_20261216100000.zip");
    EXPECT_TRUE(first.logged);
    EXPECT_EQ(boxes.texts, QStringList{"备份成功！"});
    // An existing file: No writes nothing.
    boxes.texts.clear();
    const QDateTime before = QFileInfo(path("m.zip")).lastModified();
    manualBackup(path("m.zip"), boxes);
    EXPECT_EQ(boxes.texts, QStringList{"文件名已存在，是否覆盖？"});
    EXPECT_EQ(QFileInfo(path("m.zip")).lastModified(), before);
    // The data file by its name or a link to it, and the staging folder, are refused.
    ASSERT_TRUE(QFile::link(path(DataFileName()), path("账本.zip")));
    for (const QString& target : {path(DataFileName()), path("账本.zip"), path("T_Zip/x.zip")}) {
        boxes.texts.clear();
        manualBackup(target, boxes);
        EXPECT_EQ(boxes.texts, QStringList{"不能备份到数据文件或临时目录中，请另选文件名！"})
            << target.toStdString();
    }
    db::Connection c(PoolDataDef);
    EXPECT_EQ(c.scalar("select count(*) from xt_baklog").toInt(), 1);
    EXPECT_EQ(c.scalar("PRAGMA integrity_check").toString(), "ok");
    // Yes, which Enter answers, replaces the very file the operator agreed to replace; no other
    // name is taken.
    test::MessageBoxAnswerer yes(test::MessageBoxAnswerer::Enter);
    manualBackup(path("m.zip"), yes);
    ASSERT_TRUE(test::ProcessUntil([&] { return yes.texts.size() == 2; }));
    EXPECT_EQ(yes.texts, QStringList({"文件名已存在，是否覆盖？", "备份成功！"}));
    EXPECT_EQ(yes.answers.value(0), MessageAnswer::Yes);
    EXPECT_EQ(c.scalar("select bakfile from xt_baklog order by baklogid desc limit 1").toString(),
              path("m.zip"));
    EXPECT_FALSE(QFileInfo::exists(path("m_2.zip")));
}

// A failure thrown after the archive and its row (here by the mail, while it is sent) is the
// backup run's own: logged under "S_10000" with the run's numbers 0, -1 and -1, and shown below
// "备份成功！", since the archive stands logged; the later steps are not left to pass unseen.
TEST_F(BackupWindowsTest, AFailureAfterTheRowIsLoggedAsTheRunsAndShownBelowItsResult) {
    TClt_DM1& dm = *Clt_DM1;
    dm.E_flag = 1;
    dm.E_host = QStringLiteral("127.0.0.1");
    dm.E_port = 25;
    dm.E_username = QStringLiteral("backup@example.com");
    dm.E_password = QStringLiteral("Pass-1234");
    dm.E_rcvname = QStringLiteral("boss@example.com");
    BackupChannels channels;
    channels.mail = [](const TransferSettings&, const TransferFiles&, int) -> QString {
        throw std::runtime_error("邮件组件出错");
    };
    ManualBackupDialogs dialogs = ManualBackupDialogs::Standard();
    dialogs.chooseFile = [&](QWidget*, const QString&) { return path("m.zip"); };
    test::MessageBoxAnswerer boxes;
    QWidget owner;
    ManualBackup(&owner, dialogs, channels);
    EXPECT_TRUE(test::ProcessUntil([&] { return !boxes.texts.isEmpty(); }));
    WaitForWorkers();
    EXPECT_EQ(boxes.texts, QStringList{"备份成功！\n邮件组件出错"});
    EXPECT_EQ(db::Connection(PoolDataDef).scalar("select count(*) from xt_baklog").toInt(), 1);
    const QStringList lines = test::ErrorLogLines();
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].endsWith("[S_10000] [0_-1_-1] 邮件组件出错")) << lines[0].toStdString();
}

// A manual backup whose cloud-disk copy exchanges the authorisation code keeps the token it got:
// the second attempt (after the first failed to upload) and the data module use it, and the code,
// which the cloud disk takes once, is never sent again.
TEST_F(BackupWindowsTest, TheTokenAManualBackupObtainedIsUsedFromThenOn) {
    QTemporaryDir fake;
    ASSERT_TRUE(fake.isValid());
    QDir(fake.path()).mkpath("answers");
    test::PeerProcess server("netdisk_fake.py", {fake.path()});
    ASSERT_GT(server.port(), 0);
    const QByteArray refusal = R"({"errno": -6, "request_id": 7})";
    {
        QFile f(fake.path() + "/answers/precreate");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(refusal);
    }
    IniFile ini(folder() + "/config.ini");
    for (const char* key : {"B_N_oauthaddress", "B_N_fileaddress", "B_N_uploadaddress"})
        ini.writeString("Baidu_NetDisk_Cfg", key,
                        QStringLiteral("http://127.0.0.1:%1").arg(server.port()));
    TClt_DM1& dm = *Clt_DM1;
    dm.B_N_flag = 1;
    dm.B_N_code = QStringLiteral("CODE-1");
    dm.B_N_access_token.clear();
    dm.B_N_refresh_token.clear();
    dm.B_N_date_token.clear();

    ManualBackupDialogs dialogs = ManualBackupDialogs::Standard();
    dialogs.chooseFile = [&](QWidget*, const QString&) { return path("m.zip"); };
    test::MessageBoxAnswerer boxes;
    QWidget owner;
    ManualBackup(&owner, dialogs);
    EXPECT_TRUE(test::ProcessUntil([&] { return !boxes.texts.isEmpty(); }));
    WaitForWorkers();
    EXPECT_EQ(boxes.texts, QStringList{"备份成功！\n序号1：预上传解析uploadid失败！详细信息：" +
                                       QString::fromUtf8(refusal)});
    int grants = 0;
    QStringList tokensSent;
    for (const QJsonObject& r : test::ReadJsonLines(fake.path() + "/requests.jsonl")) {
        if (r["method"].toString() == "GET")
            ++grants;
        else
            tokensSent << QUrlQuery(r["query"].toString()).queryItemValue("access_token");
    }
    EXPECT_EQ(grants, 1);
    EXPECT_EQ(tokensSent, QStringList({"AT-fresh", "AT-fresh"}));
    EXPECT_EQ(dm.B_N_access_token, "AT-fresh");
    EXPECT_EQ(dm.B_N_refresh_token, "RT-fresh");
    EXPECT_EQ(dm.B_N_expires_in, 2592000);
    EXPECT_EQ(dm.B_N_date_token, Clock::now().toString("yyyy-MM-dd hh:mm:ss"));
}

// A manual backup that meets a link to the data file in Print fails naming the link, and never
// says 备份成功: the file is never opened outside SQLite, so it keeps its rows and the program its
// locks (a sqlite3 session that ends afterwards leaves the log in place, and the program's next
// save is seen by every other process), and nothing is called a backup.
TEST_F(BackupWindowsTest, AManualBackupMeetingALinkToTheDataFileInPrintFailsNamingIt) {
    const QString link = path("Print/账本.fr3");
    ASSERT_TRUE(QFile::link(path(DataFileName()), link));
    db::Connection program(PoolDataDef);
    const QString rows = test::EveryRowText(program);
    test::MessageBoxAnswerer boxes;
    const BackupOutcome outcome = manualBackup(path("m.zip"), boxes);
    EXPECT_FALSE(outcome.logged);
    EXPECT_EQ(boxes.texts, QStringList{"备份失败！\n无法读取文件：" + link +
                                       " (不能使用程序正在使用的数据文件)"});
    EXPECT_FALSE(QFileInfo::exists(path("m.zip")));
    EXPECT_EQ(test::EveryRowText(program), rows);
    EXPECT_EQ(test::LostLocks(program), "");
}

// The sending of a manual backup to servers that took the connection and never answer (their
// reply time-outs are minutes) ends at Esc, pressed to the wait box that has the keys, as at the
// box's close button: the archive is made and logged, and the result names each channel whose
// sending was cancelled, so that two cancels do not read alike.
TEST_F(BackupWindowsTest, EscEndsTheSendingOfAManualBackupAndItsResultNamesEachChannel) {
    const struct {
        const char* channels;
        bool mail;
        bool ftp;
        const char* shown;
    } cases[] = {
        {"mail", true, false, "备份成功！\n邮件发送已取消。"},
        {"ftp", false, true, "备份成功！\nFTP上传已取消。"},
        {"mail and ftp", true, true, "备份成功！\n邮件发送已取消。\nFTP上传已取消。"},
    };
    QWidget owner;
    owner.resize(1200, 800);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channels);
        test::SilentPeer silent;
        ASSERT_GT(silent.port(), 0);
        TClt_DM1& dm = *Clt_DM1;
        dm.E_flag = c.mail ? 1 : 0;
        dm.E_host = dm.F_host = QStringLiteral("127.0.0.1");
        dm.E_port = dm.F_port = silent.port();
        dm.E_username = QStringLiteral("backup@example.com");
        dm.F_username = QStringLiteral("backup");
        dm.E_password = dm.F_password = QStringLiteral("Pass-1234");
        dm.E_rcvname = QStringLiteral("boss@example.com");
        dm.F_flag = c.ftp ? 1 : 0;
        dm.F_folder = QStringLiteral("备份");
        ManualBackupDialogs dialogs = ManualBackupDialogs::Standard();
        const QString archive = path(QStringLiteral("m%1.zip").arg(++run));
        dialogs.chooseFile = [&](QWidget*, const QString&) { return archive; };
        test::MessageBoxAnswerer boxes;
        bool finished = false;
        ManualBackup(&owner, dialogs, BackupChannels::Standard(),
                     [&](const BackupOutcome&) { finished = true; });
        // The first server has taken the connection: the sending waits on it.
        ASSERT_TRUE(test::ProcessUntil([&] { return silent.tookConnection(); }));
        ASSERT_TRUE(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        const bool ended = test::ProcessUntil([&] { return finished; });
        EXPECT_TRUE(ended);
        if (!ended) // not left to the reply time-out of minutes
            if (TFrm_WaitLoading1* box = WaitOverlayOf(&owner))
                box->SpeedButton1Click();
        EXPECT_TRUE(test::ProcessUntil([&] { return finished; }));
        WaitForWorkers();
        EXPECT_EQ(boxes.texts, QStringList{QString::fromUtf8(c.shown)});
        EXPECT_TRUE(QFileInfo::exists(archive));
    }
    EXPECT_EQ(db::Connection(PoolDataDef).scalar("select count(*) from xt_baklog").toInt(), run);
}

TEST_F(BackupWindowsTest, BackupLogListsTodayAndDeletesWithTheArchive) {
    QDir().mkpath(path("arch"));
    {
        QFile f(path("arch/today.zip"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    {
        db::Connection c(PoolDataDef);
        c.execute("insert into xt_baklog(baklogid,accountname,bakdate,bakfile,operator) values"
                  "(1,'手动备份','2026-12-16 09:00:00',?,'admin'),"
                  "(2,'退出备份','2026-12-15 18:00:00','b.zip','admin')",
                  {path("arch/today.zip")});
    }
    TFrm_Clt_BakLog window(nullptr);
    QSignalSpy loaded(&window, &LogListWindow::listLoaded);
    window.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() == 1; }));
    settle(window);
    EXPECT_EQ(window.windowTitle(), "备份日志");
    EXPECT_EQ(window.rows().rowCount(), 1) << "opens on 今日";
    EXPECT_EQ(window.statusTexts(), QStringList({"总记录：1", "总页数：1", "当前页：1"}));
    EXPECT_GE(window.width(), 835);
    EXPECT_GE(window.height(), 500);
    for (const char* b : {"SpBtFirst", "SpBtPrior", "SpBtNext", "SpBtLast", "SpBtAll"})
        EXPECT_FALSE(test::Part<QToolButton>(window, b)->isEnabled()) << b;

    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    window.grid()->setRowSelected(0, true);
    QSignalSpy deleted(&window, &LogListWindow::rowsDeleted);
    EXPECT_EQ(window.grid()->selectedRowCount(), 1);
    window.SpBtDelClick();
    ASSERT_TRUE(test::ProcessUntil([&] { return deleted.count() == 1; }));
    settle(window);
    EXPECT_EQ(boxes.texts, QStringList{"是否确定删除？备份文件将同时被删除，请慎重！"});
    EXPECT_EQ(window.rows().rowCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(path("arch/today.zip")));

    // The root lists everything.
    QTreeWidget* tree = test::Part<QTreeWidget>(window, "TreeView1");
    tree->setCurrentItem(tree->topLevelItem(0));
    window.TreeView1Click();
    ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() == 2; }));
    settle(window);
    EXPECT_EQ(window.rows().rowCount(), 1);
}

// Beside another program on the program folder, 恢复数据 is refused at once, as compaction and
// repair are: no backup is chosen and nothing is confirmed first. Alone, the window opens.
TEST_F(BackupWindowsTest, RestoreIsRefusedBesideAnotherProgramBeforeABackupIsChosen) {
    RegisterBackupWindows();
    test::ExpectCommandOpensOnlyAlone<TFrm_Clt_RestoreFile>(QStringLiteral("B_T_Hfsj"));
}

// The restore window's head, top to bottom: the white strip of 80 with its small picture in a
// column of 36, the guide and the large picture of 80 × 68 at the right; then the commands and
// the rule of 2 above the list.
TEST_F(BackupWindowsTest, TheRestoreWindowsHeadHoldsItsPicturesBesideTheGuide) {
    TFrm_Clt_RestoreFile window(nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* head = test::Part<QWidget>(window, "Panel1");
    auto* strip = test::Part<QWidget>(window, "Panel2");
    auto* small = test::Part<QLabel>(window, "Img_Small");
    auto* guide = test::Part<QLabel>(window, "LB_Msg");
    auto* large = test::Part<QLabel>(window, "Img_Large");
    auto* rule = test::Part<QWidget>(window, "Bevel1");
    ASSERT_TRUE(head && strip && small && guide && large && rule);
    EXPECT_EQ(head->geometry(), QRect(0, 0, 494, 80));
    EXPECT_EQ(head->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(strip->geometry(), QRect(0, 0, 36, 80));
    EXPECT_EQ(small->size(), QSize(32, 32));
    EXPECT_FALSE(small->pixmap().isNull());
    EXPECT_EQ(guide->text(), "  1、选择备份文件；\r\n  2、勾选需要恢复的数据文件和打印样式。");
    EXPECT_EQ(guide->geometry().left(), 36);
    EXPECT_EQ(large->size(), QSize(80, 68));
    EXPECT_FALSE(large->pixmap().isNull());
    EXPECT_EQ(large->geometry().right() + 1 + 6, 494);
    EXPECT_EQ(large->geometry().top(), 6);
    EXPECT_LT(guide->geometry().right(), large->geometry().left());
    EXPECT_EQ(rule->height(), 2);
    EXPECT_EQ(rule->geometry().top(),
              test::Part<QWidget>(window, "Panel3")->geometry().bottom() + 1);
    EXPECT_EQ(test::Part<QWidget>(window, "ListView1")->geometry().top(),
              rule->geometry().bottom() + 1);
}

TEST_F(BackupWindowsTest, RestoreWindowChecksItsListThenRestoresAndRestarts) {
    BackupRequest r;
    r.archivePath = path("backup.zip");
    r.stamp = QDateTime(QDate(2026, 12, 16), QTime(9, 0));
    r.operatorName = "admin";
    r.settings.B_print0 = 0;
    ASSERT_TRUE(RunBackup(r, BackupChannels{}).logged);
    dm_->ReleaseConnections();

    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    TFrm_Clt_RestoreFile window(nullptr);
    int restarts = 0;
    window.restart = [&] { ++restarts; };
    window.show();
    window.BitBtn4Click();
    EXPECT_EQ(boxes.texts.takeLast(), "请先选择备份文件！");

    QSignalSpy verified(&window, &TFrm_Clt_RestoreFile::verified);
    window.VerifyChosenFile(path("backup.zip"));
    ASSERT_TRUE(test::ProcessUntil([&] { return verified.count() == 1; }));
    settle(window);
    QTreeWidget* list = test::Part<QTreeWidget>(window, "ListView1");
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(1), "数据文件");
    window.N18Click();
    window.BitBtn4Click();
    EXPECT_EQ(boxes.texts.takeLast(), "请勾选您需要恢复的备份文件！");
    window.N4Click();

    // The confirmation is a "提示" box with 确定 and 取消; 取消 changes nothing.
    boxes.setAnswer(test::MessageBoxAnswerer::No);
    window.BitBtn4Click();
    EXPECT_EQ(boxes.texts.last(), "只能用于同一个版本的数据恢复，不同版本的数据不能恢复\n\n"
                                  "★★特别提醒：该功能不可用于数据升级★★\n\n"
                                  "数据更新将会覆盖现有所有数据，确定继续吗？");
    EXPECT_EQ(boxes.captions.last(), "提示");
    EXPECT_EQ(boxes.forms.last(), QuestionForm::OkCancel);
    EXPECT_EQ(boxes.defaults.last(), DefaultAnswer::Yes) << "Enter answers 确定";
    QSignalSpy finished(&window, &TFrm_Clt_RestoreFile::restoreFinished);
    settle(window);
    EXPECT_EQ(finished.count(), 0);

    // 确定, which Enter answers, restores.
    boxes.setAnswer(test::MessageBoxAnswerer::Enter);
    window.BitBtn4Click();
    EXPECT_EQ(boxes.answers.value(0), MessageAnswer::Ok);
    ASSERT_TRUE(test::ProcessUntil([&] { return finished.count() == 1; }));
    settle(window);
    EXPECT_EQ(finished.first().first().toString(), "");
    EXPECT_EQ(boxes.texts.takeLast(), "恢复成功！恢复前的数据文件已保存为：" +
                                          path("恢复前_20261216100000.db") + "\n系统将重启！");
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(IniFile(path("config.ini")).readInteger("Other", "MoreSoft", 0), 1);
    EXPECT_TRUE(QDir(path("T_Zip")).isEmpty()) << "closing empties the staging folder";
}

// The report list: no border, pictures of 32 × 32, grid lines between the cells, a ticked or
// selected row aqua, an unticked one striped on the odd rows.
TEST_F(BackupWindowsTest, TheRestoreListDrawsItsRowsAndGridLines) {
    ASSERT_TRUE(backupToRestore());
    TFrm_Clt_RestoreFile window(nullptr);
    window.show();
    QTreeWidget* list = listVerified(window);
    ASSERT_TRUE(list);
    ASSERT_GE(list->topLevelItemCount(), 4);
    EXPECT_EQ(list->frameShape(), QFrame::NoFrame);
    // Each row, of a data file (the first) or a template, shows its kind's picture at 32 × 32.
    for (int i = 0; i < 2; ++i) {
        EXPECT_GE(list->visualItemRect(list->topLevelItem(i)).height(), 32) << "row " << i;
        EXPECT_EQ(list->topLevelItem(i)->icon(0).actualSize(list->iconSize()), QSize(32, 32))
            << "row " << i;
    }
    for (int i = 1; i <= 3; ++i)
        list->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    list->setCurrentItem(list->topLevelItem(3));
    const QImage shot = list->viewport()->grab().toImage();
    const auto colourAt = [&](int row, int x) {
        // Above the text.
        const QRect cell = list->visualItemRect(list->topLevelItem(row));
        return shot.pixelColor(x, cell.top() + 1);
    };
    const int inKind = list->columnWidth(0) + 20;
    const struct {
        int row;
        QColor colour;
    } rows[] = {{0, QColor(0, 255, 255)},  // ticked
                {1, QColor(0xff, 0xff, 0xe1)}, // odd, unticked
                {2, list->palette().color(QPalette::Base)},
                {3, QColor(0, 255, 255)}}; // selected
    for (const auto& c : rows)
        EXPECT_EQ(colourAt(c.row, inKind), c.colour) << "row " << c.row;
    // The line between the two columns, and the one below a row.
    EXPECT_EQ(colourAt(2, list->columnWidth(0) - 1), RestoreListGridLineColor());
    const QRect cell = list->visualItemRect(list->topLevelItem(2));
    EXPECT_EQ(shot.pixelColor(inKind, cell.bottom()), RestoreListGridLineColor());
}

// The keys open on 恢复(&O), whose Enter runs it; no button is the window's default, so Enter in
// the list chooses no file and keeps the rows listed.
TEST_F(BackupWindowsTest, TheRestoreWindowByTheKeys) {
    ASSERT_TRUE(backupToRestore());

    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::No);
    TFrm_Clt_RestoreFile window(nullptr);
    int chosen = 0;
    window.chooseFile = [&](QWidget*, const QString&) {
        ++chosen;
        return QString();
    };
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(QApplication::focusWidget(), test::Part<QWidget>(window, "BitBtn4"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(boxes.texts, QStringList{"请先选择备份文件！"});

    QTreeWidget* list = listVerified(window);
    ASSERT_TRUE(list);
    const int listed = list->topLevelItemCount();
    ASSERT_GT(listed, 0);
    list->setFocus();
    ASSERT_TRUE(test::ProcessUntil([&] { return list->hasFocus(); }));
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(list, key);
    QCoreApplication::processEvents();
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(list->topLevelItemCount(), listed);
}

} // namespace
} // namespace arap

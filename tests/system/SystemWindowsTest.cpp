#include "system/SystemWindows.h"

#include "app/ui/WindowRegistry.h"
#include "backup/Clt_BakLog.h"
#include "bills/BillQueryHooks.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "system/Clt_InitData.h"
#include "system/Clt_OpLog.h"
#include "system/Clt_SysLog.h"
#include "system/MaintenanceRunner.h"
#include "tests/support/CommandBesideAnotherProgram.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/ExportAnswers.h"
#include "tests/support/FailingReads.h"
#include "tests/support/FailureListReader.h"
#include "tests/support/GridCheckBoxes.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/StoredOperator.h"
#include "tests/support/TreeKeys.h"
#include "tests/support/UiDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace arap {
namespace {

class SystemWindowsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        EditSession().OperatorName = QStringLiteral("admin");
        EditSession().OperatorRole = QStringLiteral("管理员权限");
        test::StoreSessionOperator();
        db::Connection c(PoolDataDef);
        const QString today = test::DefaultTestMoment().toString("yyyy-MM-dd");
        c.execute("insert into xt_log(logid,op_name,opdate,opcontent,billcode,billid,logflag) "
                  "values(1,'admin',?,'新增应收单','YS001',7,0),"
                  "(2,'张三',?,'修改应收单：单价由 12.5 改为 13，数量由 3 改为 4','YS001',7,0),"
                  "(3,'admin',?,'新增收款单','SK001',7,1),"
                  "(4,'李四','2020-01-01 08:00:00','删除应付单','YF009',9,0)",
                  {today + " 09:00:00", today + " 09:30:00", today + " 10:00:00"});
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
    static void shoot(QWidget& window, const char* name) {
        const QString dir = qEnvironmentVariable("ARAP_SHOT_DIR");
        if (!dir.isEmpty())
            window.grab().save(dir + '/' + QString::fromLatin1(name));
    }
    static QList<qint64> shownKeys(LogListWindow& window) {
        QList<qint64> keys;
        for (int i = 0; i < window.rows().rowCount(); ++i)
            keys << window.rows().integer(i, "logid");
        return keys;
    }
};

TEST_F(SystemWindowsTest, EveryCommandHasItsWindowOrRunnerAndTheQueryHookIsFilled) {
    RegisterSystemWindows();
    EXPECT_TRUE(bool(TabWindowFor("B_S_SysLog")));
    for (const char* button : {"B_T_Sxzjz", "B_T_Sxspm", "B_T_Xfsj", "B_T_Yssj", "B_T_Cshsj"})
        EXPECT_TRUE(bool(CommandRunnerFor(QString::fromLatin1(button)))) << button;
    EXPECT_TRUE(bool(OperationLogHook()));
}

// The refreshes and the repair test no right: an operator without the administrator flag runs
// each and reads its text.
TEST_F(SystemWindowsTest, TheRefreshesAndTheRepairRunForAnyOperator) {
    RegisterSystemWindows();
    EditSession().OperatorRole = QStringLiteral("普通员");
    test::StoreSessionOperator();
    test::MessageBoxAnswerer boxes;
    QWidget owner;
    owner.show();
    const struct {
        const char* button;
        const char* text;
    } cases[] = {{"B_T_Sxzjz", "刷新成功！"}, {"B_T_Sxspm", "刷新成功！"}, {"B_T_Xfsj", "修复成功！"}};
    for (const auto& c : cases) {
        boxes.texts.clear();
        CommandRunnerFor(QString::fromLatin1(c.button))(&owner);
        EXPECT_EQ(boxes.texts, QStringList{QString::fromUtf8(c.text)}) << c.button;
    }
}

TEST_F(SystemWindowsTest, RefreshRunsBehindTheWaitBoxAndShowsItsText) {
    RegisterSystemWindows();
    test::MessageBoxAnswerer boxes;
    QWidget owner;
    owner.show();
    CommandRunnerFor("B_T_Sxzjz")(&owner);
    EXPECT_EQ(boxes.texts, QStringList{"刷新成功！"});
    EXPECT_EQ(boxes.captions, QStringList{"提示"});
}

TEST_F(SystemWindowsTest, ToolRunsGoOneAtATime) {
    test::MessageBoxAnswerer boxes;
    QWidget owner;
    owner.show();
    std::atomic<bool> release{false};
    bool secondStarted = true;
    // A second start while the first run lasts (its wait box may not be up yet) does nothing.
    QTimer::singleShot(0, [&] {
        secondStarted = RunToolOperation(&owner, WaitRefreshText, [] { return QString("二"); });
        release = true;
    });
    EXPECT_TRUE(RunToolOperation(&owner, WaitRefreshText, [&] {
        while (!release)
            std::this_thread::yield();
        return QString("一");
    }));
    EXPECT_FALSE(secondStarted);
    EXPECT_EQ(boxes.texts, QStringList{"一"});
    // Once it has ended, the next run starts.
    EXPECT_TRUE(RunToolOperation(&owner, WaitRefreshText, [] { return QString("三"); }));
    EXPECT_EQ(boxes.texts, QStringList({"一", "三"}));
}

// The search box shows its whole hint in the font the desktop gives it.
TEST_F(SystemWindowsTest, TheSystemLogsSearchHintIsShownWhole) {
    TFrm_Clt_SysLog window(nullptr);
    window.resize(1100, 600);
    window.show();
    auto* search = test::Part<QLineEdit>(window, "Edit1");
    EXPECT_EQ(search->placeholderText(), "操作员/单据编号/事件等");
    const int frame = search->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, search);
    const int textMargins = 2 * 2;
    EXPECT_LE(QFontMetrics(search->font()).horizontalAdvance(search->placeholderText()) +
                  2 * frame + textMargins,
              search->width());
    EXPECT_GE(search->width(), 160);
    EXPECT_EQ(search->height(), 30);
    WaitForWorkers();
}

TEST_F(SystemWindowsTest, SystemLogSearchesWithinTheDateAndTheTreeDropsTheSearch) {
    TFrm_Clt_SysLog window(nullptr);
    QSignalSpy loaded(&window, &LogListWindow::listLoaded);
    window.resize(1100, 600);
    window.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() == 1; }));
    settle(window);
    EXPECT_EQ(window.windowTitle(), "系统日志");
    EXPECT_EQ(shownKeys(window), QList<qint64>({3, 2, 1})) << "today, newest first";

    test::Part<QLineEdit>(window, "Edit1")->setText("YS001");
    test::Part<QToolButton>(window, "SpeedButton3")->click();
    ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() == 2; }));
    settle(window);
    EXPECT_EQ(shownKeys(window), QList<qint64>({2, 1}));
    shoot(window, "syslog-search.png");

    QTreeWidget* tree = test::Part<QTreeWidget>(window, "TreeView1");
    tree->setCurrentItem(tree->topLevelItem(0));
    window.TreeView1Click();
    ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() == 3; }));
    settle(window);
    EXPECT_EQ(shownKeys(window), QList<qint64>({4, 3, 2, 1}));
    EXPECT_EQ(test::Part<QLineEdit>(window, "Edit1")->text(), "YS001");
}

// The keys move the date tree's mark and load nothing, Enter neither, and the tree keeps them;
// the next load of any kind (刷新 here, F5 in the grid, whose menu it is: in the tree it loads
// nothing) lists the node marked, and a click on it lists it again.
TEST_F(SystemWindowsTest, TheSystemLogsDateTreeKeysMarkTheNodeForTheNextLoad) {
    TFrm_Clt_SysLog window(nullptr);
    window.resize(1100, 600);
    {
        QSignalSpy first(&window, &LogListWindow::listLoaded);
        window.show();
        ASSERT_TRUE(test::ProcessUntil([&] { return first.count() > 0; }));
    }
    settle(window);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    settle(window);
    QTreeWidget* tree = test::Part<QTreeWidget>(window, "TreeView1");
    tree->setFocus();
    test::MarkTreeByKeys(*tree, window, &LogListWindow::listLoaded,
                         {{Qt::Key_Up, "全部"}, {Qt::Key_Return, "全部"}, {Qt::Key_F5, "全部"}});
    EXPECT_EQ(shownKeys(window), QList<qint64>({3, 2, 1})) << "still today's rows";

    QSignalSpy loaded(&window, &LogListWindow::listLoaded);
    auto* grid = test::Part<DataGrid>(window, "cxGrid1");
    grid->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() == 1; }));
    settle(window);
    EXPECT_EQ(shownKeys(window), QList<qint64>({4, 3, 2, 1}));

    tree->setFocus();
    test::MarkTreeByKeys(*tree, window, &LogListWindow::listLoaded, {{Qt::Key_Down, "今日"}});
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      tree->visualItemRect(tree->currentItem()).center());
    ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() == 2; }));
    settle(window);
    EXPECT_EQ(shownKeys(window), QList<qint64>({3, 2, 1}));
}

// In both logs the keys only move the date tree's mark and keep the keys there; F5 in the grid
// then lists the node marked.
TEST_F(SystemWindowsTest, TheKeysMarkADateNodeForTheNextLoad) {
    const QString today = test::DefaultTestMoment().toString("yyyy-MM-dd");
    db::Connection(PoolDataDef)
        .execute("insert into xt_baklog(baklogid,accountname,bakdate,bakfile,operator) values"
                 "(1,'手动备份','2020-01-01 08:00:00','a.zip','admin'),"
                 "(2,'退出备份',?,'b.zip','admin')",
                 {today + " 09:00:00"});
    const struct {
        const char* key;
        std::function<LogListWindow*()> open;
        const char* todays;
        const char* all;
    } cases[] = {
        {"logid", [] { return new TFrm_Clt_SysLog(nullptr); }, "3,2,1", "4,3,2,1"},
        {"baklogid", [] { return new TFrm_Clt_BakLog(nullptr); }, "2", "2,1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        std::unique_ptr<LogListWindow> window(c.open());
        window->resize(1100, 600);
        {
            QSignalSpy first(window.get(), &LogListWindow::listLoaded);
            window->show();
            ASSERT_TRUE(test::ProcessUntil([&] { return first.count() > 0; }));
        }
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTreeWidget* tree = test::Part<QTreeWidget>(*window, "TreeView1");
        tree->setFocus();
        const auto shown = [&] {
            settle(*window);
            QStringList keys;
            for (int i = 0; i < window->rows().rowCount(); ++i)
                keys << QString::number(window->rows().integer(i, c.key));
            return keys.join(',');
        };
        test::MarkTreeByKeys(*tree, *window, &LogListWindow::listLoaded,
                             {{Qt::Key_Up, "全部"}, {Qt::Key_Down, "今日"}, {Qt::Key_Up, "全部"}});
        EXPECT_EQ(shown(), c.todays);
        QSignalSpy loaded(window.get(), &LogListWindow::listLoaded);
        window->grid()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() > 0; }));
        EXPECT_EQ(shown(), c.all);
        // The load ends in the grid, as any load of the list does.
        EXPECT_TRUE(window->grid()->isAncestorOf(QApplication::focusWidget()));
    }
}

TEST_F(SystemWindowsTest, SystemLogDeleteKeepsTheGridWhereItWas) {
    TFrm_Clt_SysLog window(nullptr);
    QSignalSpy loaded(&window, &LogListWindow::listLoaded);
    window.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() == 1; }));
    settle(window);
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    window.grid()->setRowSelected(0, false);
    window.grid()->setRowSelected(2, true);
    QSignalSpy deleted(&window, &LogListWindow::rowsDeleted);
    window.SpBtDelClick();
    ASSERT_TRUE(test::ProcessUntil([&] { return deleted.count() == 1; }));
    settle(window);
    EXPECT_EQ(boxes.texts, QStringList{"是否确定删除？"});
    EXPECT_EQ(shownKeys(window), QList<qint64>({3, 2}));
    db::Connection c(PoolDataDef);
    EXPECT_EQ(c.scalar("select count(*) from xt_log where logid=1").toInt(), 0);
}

// With no row ticked, Yes to the question brings the wait box, which goes again; nothing is
// deleted and no list of failed records follows.
TEST_F(SystemWindowsTest, SystemLogDeleteWithNoRowTickedOnlyShowsTheWaitBox) {
    TFrm_Clt_SysLog window(nullptr);
    QSignalSpy loaded(&window, &LogListWindow::listLoaded);
    window.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() == 1; }));
    settle(window);
    test::ClickRowCheckBox(*window.grid(), 0);
    ASSERT_TRUE(window.grid()->selectedRows().isEmpty());
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
    test::FailureListReader failures;
    QSignalSpy deleted(&window, &LogListWindow::rowsDeleted);
    window.SpBtDelClick();
    EXPECT_TRUE(window.busy());
    ASSERT_TRUE(test::ProcessUntil([&] { return deleted.count() == 1; }));
    settle(window);
    EXPECT_EQ(boxes.texts, QStringList{"是否确定删除？"});
    EXPECT_TRUE(failures.text.isEmpty());
    EXPECT_EQ(shownKeys(window), QList<qint64>({3, 2, 1}));
    EXPECT_EQ(db::Connection(PoolDataDef).scalar("select count(*) from xt_log").toInt(), 4);
}

// Of two rows ticked, the one a database refusal keeps stays listed and ticked, named in the
// list of failed records by its number; the other goes, and no row the operator left unticked
// becomes ticked: in the system log, which stays where it was, and in the backup log, which
// goes back to its first row, so a second 删除 acts on the kept row alone.
TEST_F(SystemWindowsTest, EachLogKeepsARowItCouldNotDeleteTicked) {
    const QString today = test::DefaultTestMoment().toString("yyyy-MM-dd");
    db::Connection(PoolDataDef)
        .execute("insert into xt_baklog(baklogid,accountname,bakdate,bakfile,operator) values"
                 "(1,'手动备份',?,'a.zip','admin'),(2,'手动备份',?,'b.zip','admin'),"
                 "(3,'退出备份',?,'c.zip','admin')",
                 {today + " 09:00:00", today + " 09:30:00", today + " 10:00:00"});
    struct Case {
        const char* table;
        const char* key;
        std::function<LogListWindow*()> open;
        const char* keptAfter;
    };
    const Case cases[] = {
        {"xt_log", "logid", [] { return new TFrm_Clt_SysLog(nullptr); }, "2,3,4"},
        {"xt_baklog", "baklogid", [] { return new TFrm_Clt_BakLog(nullptr); }, "2,3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        db::Connection(PoolDataDef)
            .executeScript(QStringLiteral("create trigger kept_%1 before delete on %1 when "
                                          "old.%2=2 begin select raise(abort,'此行不能删除'); end")
                               .arg(c.table, c.key));
        std::unique_ptr<LogListWindow> window(c.open());
        QSignalSpy loaded(window.get(), &LogListWindow::listLoaded);
        window->show();
        ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() == 1; }));
        settle(*window);
        const auto shown = [&] {
            QList<qint64> keys;
            for (int i = 0; i < window->rows().rowCount(); ++i)
                keys << window->rows().integer(i, c.key);
            return keys;
        };
        ASSERT_EQ(shown(), QList<qint64>({3, 2, 1}));
        DataGrid& grid = *window->grid();
        // The first row comes ticked with the list; the operator moves the tick to the two
        // below.
        test::ClickRowCheckBox(grid, 0);
        test::ClickRowCheckBox(grid, 1);
        test::ClickRowCheckBox(grid, 2);
        ASSERT_EQ(grid.selectedRows(), QVector<int>({1, 2}));
        test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::Yes);
        test::FailureListReader failures;
        QSignalSpy deleted(window.get(), &LogListWindow::rowsDeleted);
        window->SpBtDelClick();
        ASSERT_TRUE(test::ProcessUntil([&] { return deleted.count() == 1; }));
        settle(*window);
        EXPECT_EQ(boxes.texts.size(), 1);
        EXPECT_EQ(failures.text, "序号2：删除失败！");
        EXPECT_EQ(shown(), QList<qint64>({3, 2}));
        EXPECT_EQ(grid.selectedRows(), QVector<int>({1}));
        EXPECT_FALSE(grid.isRowSelected(0));
        db::Connection db(PoolDataDef);
        EXPECT_EQ(db.scalar(QStringLiteral("select group_concat(%1) from %2").arg(c.key, c.table))
                      .toString(),
                  c.keptAfter);
    }
}

TEST_F(SystemWindowsTest, OperationLogListsOneBillsFamilyOldestFirst) {
    TFrm_Clt_OpLog window(7, 0, nullptr);
    QSignalSpy loaded(&window, &LogListWindow::listLoaded);
    window.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() == 1; }));
    settle(window);
    EXPECT_EQ(window.windowTitle(), "操作日志");
    EXPECT_EQ(shownKeys(window), QList<qint64>({1, 2}));
    EXPECT_GE(window.width(), 835);
    EXPECT_GE(window.height(), 500);
    EXPECT_TRUE(window.findChild<QTreeWidget*>() == nullptr);
    // 导出 stands 4 pixels in from the left of the top bar, 退出 6 in from its right, both
    // half-way down its 60 pixels.
    auto* bar = test::Part<QWidget>(window, "Panel1");
    const QRect exportAt = test::Part<QToolButton>(window, "SpBtAdd")->geometry();
    const QRect closeAt = test::Part<QToolButton>(window, "SpBtClose")->geometry();
    EXPECT_EQ(bar->height(), 60);
    EXPECT_EQ(exportAt, QRect(4, 12, 90, 36));
    EXPECT_EQ(closeAt, QRect(bar->width() - 6 - 90, 12, 90, 36));
    shoot(window, "oplog.png");
}

/// A bill's operation log whose export writes to a file the test names.
class ExportedOpLog : public TFrm_Clt_OpLog {
public:
    using TFrm_Clt_OpLog::TFrm_Clt_OpLog;
    QString exportPath;
    mutable QStringList informed;

protected:
    ExportDialogs exportDialogs() const override {
        return test::TextFileExport(&exportPath, &informed);
    }
};

// A bill's log is loaded once per showing and exported whole: its rows carry no check boxes,
// so "导出" writes every row, not only the one the load selected; a right click opens no menu
// and F5 loads nothing again.
TEST_F(SystemWindowsTest, OperationLogExportsEveryRowAndOffersNoRefresh) {
    ExportedOpLog window(7, 0, nullptr);
    window.exportPath = folder() + "/oplog.txt";
    QSignalSpy loaded(&window, &LogListWindow::listLoaded);
    window.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return loaded.count() == 1; }));
    settle(window);
    DataGrid& grid = *window.grid();
    EXPECT_EQ(grid.selectedRows(), QVector<int>({0}));
    test::DesktopClick(test::Part<QToolButton>(window, "SpBtAdd"));
    ASSERT_EQ(window.informed.size(), 1);
    EXPECT_TRUE(window.informed[0].startsWith("导出成功！"));
    QFile file(window.exportPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains("新增应收单"));
    EXPECT_TRUE(text.contains("修改应收单"));

    EXPECT_TRUE(grid.toolTip().isEmpty());
    QWidget* cells = grid.view()->viewport();
    test::RightClick(cells, cells->rect().center());
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    if (QWidget* menu = QApplication::activePopupWidget())
        menu->close();
    window.activateWindow();
    ASSERT_TRUE(test::ProcessUntil([&] { return QApplication::activeWindow() == &window; }));
    grid.view()->setFocus();
    // Through the window, as the desktop delivers keys, so that shortcuts see them.
    QTest::keyPress(window.windowHandle(), Qt::Key_F5);
    QTest::keyRelease(window.windowHandle(), Qt::Key_F5);
    settle(window);
    EXPECT_EQ(loaded.count(), 1);
}

// A log that cannot be read leaves one "A_10000" line per load, an empty grid with its hint and
// no box, in the system log (its status panels at 0 pages of page 1, every paging button off)
// and in a bill's log. The line holds the database's text and the page's select once, whether
// the read failed as its statements were prepared (no table) or as they ran.
TEST_F(SystemWindowsTest, ALogThatCannotBeReadShowsAnEmptyGridAndLogsOneLine) {
    struct Case {
        const char* name;
        std::function<LogListWindow*()> open;
    };
    const Case cases[] = {{"系统日志", [] { return new TFrm_Clt_SysLog(nullptr); }},
                          {"操作日志", [] { return new TFrm_Clt_OpLog(7, 0, nullptr); }}};
    int logged = 0;
    for (const test::ReadFailure& failure : test::FailingReadsOf("xt_log")) {
        db::Connection(PoolDataDef).execute(failure.forcing);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            test::MessageBoxAnswerer boxes;
            std::unique_ptr<LogListWindow> window(c.open());
            QSignalSpy loaded(window.get(), &LogListWindow::listLoaded);
            window->show();
            settle(*window);
            EXPECT_EQ(window->rows().rowCount(), 0);
            EXPECT_EQ(window->grid()->noDataText(), "提示：当前没有可显示的数据！");
            EXPECT_TRUE(boxes.texts.isEmpty());
            const QStringList lines = test::ErrorLogLines();
            EXPECT_EQ(lines.size(), ++logged);
            const QString line = lines.value(logged - 1);
            EXPECT_TRUE(
                line.contains(QStringLiteral("[A_10000] [0_-1_0] %1(select * from xt_log where ")
                                  .arg(failure.reason)))
                << line.toStdString();
            EXPECT_EQ(line.count("select "), 1) << line.toStdString();
            EXPECT_TRUE(line.contains(" order by logid ") && line.endsWith(")"))
                << line.toStdString();
            if (QString(c.name) == "系统日志") {
                EXPECT_EQ(window->statusTexts(),
                          QStringList({"总记录：0", "总页数：0", "当前页：1"}));
                for (const char* button :
                     {"SpBtFirst", "SpBtPrior", "SpBtNext", "SpBtLast", "SpBtAll"})
                    EXPECT_FALSE(test::Part<QWidget>(*window, button)->isEnabled()) << button;
            }
        }
    }
}

TEST_F(SystemWindowsTest, InitDataAsksFirstAndClosesAfterSuccess) {
    TFrm_Clt_InitData window(nullptr);
    window.show();
    shoot(window, "initdata.png");
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::No);
    window.BitBtn2Click();
    EXPECT_EQ(boxes.texts, QStringList{"请勾选初始化数据类型！"});
    test::Part<QCheckBox>(window, "CheckBox2")->setChecked(true);
    window.BitBtn2Click();
    EXPECT_EQ(boxes.texts.size(), 2);
    EXPECT_FALSE(window.busy()) << "No starts nothing";
    {
        db::Connection c(PoolDataDef);
        EXPECT_EQ(c.scalar("select count(*) from xt_log").toInt(), 4);
    }
    boxes.setAnswer(test::MessageBoxAnswerer::Yes);
    QSignalSpy finished(&window, &TFrm_Clt_InitData::initDataFinished);
    window.BitBtn2Click();
    window.BitBtn2Click(); // a second press while the run lasts starts nothing
    ASSERT_TRUE(test::ProcessUntil([&] { return finished.count() == 1; }));
    settle(window);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(boxes.texts.last(), "初始化成功！");
    EXPECT_FALSE(window.isVisible());
    db::Connection c(PoolDataDef);
    EXPECT_EQ(c.scalar("select count(*) from xt_log").toInt(), 0);
}

// The check boxes' panel has an etched edge: a lowered outer bevel round a raised inner one, so
// its outer line is dark at the top and light at the bottom, and its inner line the other way.
TEST_F(SystemWindowsTest, InitDataFramesItsCheckBoxesWithAnEtchedEdge) {
    TFrm_Clt_InitData window(nullptr);
    window.show();
    auto* panel = test::Part<QWidget>(window, "Panel1");
    const QImage drawn = panel->grab().toImage();
    const int x = drawn.width() / 2;
    const auto lightness = [&](int y) { return QColor(drawn.pixel(x, y)).lightness(); };
    const int h = drawn.height();
    EXPECT_LT(lightness(0), lightness(1)) << "outer top " << lightness(0) << ", inner "
                                          << lightness(1);
    EXPECT_GT(lightness(h - 1), lightness(h - 2))
        << "outer bottom " << lightness(h - 1) << ", inner " << lightness(h - 2);
}

// Beside another program on the folder the initialisation would be refused only after the
// boxes were ticked and the warning confirmed: the window does not open.
TEST_F(SystemWindowsTest, InitDataIsRefusedBesideAnotherProgramBeforeItsBoxesCanBeTicked) {
    RegisterSystemWindows();
    test::ExpectCommandOpensOnlyAlone<TFrm_Clt_InitData>(QStringLiteral("B_T_Cshsj"));
    db::Connection c(PoolDataDef);
    EXPECT_EQ(c.scalar("select count(*) from xt_log").toInt(), 4);
}

} // namespace
} // namespace arap

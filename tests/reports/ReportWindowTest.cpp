/*
 * Opens report windows over a seeded partner business and drives them with clicks and keys, either
 * alone through Open or as tabs of a main window through StartMain. Before a test's body runs, the
 * fixture signs in an administrator, registers the windows and stores the business. A run ends
 * some time after the call that started it, so tests wait for it before they read conditions, rows
 * or columns. Qt defers the deletion of closed windows, so tests that close one deliver the
 * pending deletions themselves before they look for what is left of it.
 */
#include "app/ui/WaitBox.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/popup/DateEdit.h"
#include "platform/ribbon/Ribbon.h"
#include "platform/sys/Clock.h"
#include "reports/RE_SaleDetail1.h"
#include "reports/RE_SaleDetail11.h"
#include "reports/ReportsWindows.h"
#include "shell/Main.h"
#include "shell/ShellWindows.h"
#include "tests/reports/PartnerFixture.h"
#include "tests/reports/ReportWindowDriver.h"
#include "tests/support/DateTyping.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/MainWindowStart.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/StoredOperator.h"
#include "tests/support/UiDriver.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace arap {
namespace {

// Pairs of ribbon command name and caption of the window it opens. The caption is also the key for
// finding the child window and its tab.
const char* Buttons[][2] = {{"B_T_YSZZ", "应收总账"},
                            {"B_T_YFZZ", "应付总账"},
                            {"B_T_YSZLB", "应收账龄表"},
                            {"B_T_YFZLB", "应付账龄表"},
                            {"B_T_YSYFHZZ", "应收应付汇总账"}};

class ReportWindowTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // A local address keeps whatever reads this setting off the network during the tests.
        UpdateInfoAddress = QStringLiteral("http://127.0.0.1:1/clt.ini");
        LogIn(QStringLiteral("管理员权限"), QString());
        EditSession().IdleMinutes = 0;
        RegisterShellWindows();
        RegisterReportsWindows();
        // The seed keeps the business the same for a given day. Some tests need certain shapes in
        // it, such as partners that the business filter hides, so another seed can break them.
        test::PartnerFixture::Random(5, Clock::today()).Store();
    }
    // The windows go first, while the program folder still stands. A run may outlive its window,
    // so the workers must have ended before the base class takes the folder down.
    void TearDown() override {
        main_.reset();
        windows_.clear();
        WaitForWorkers();
        ProgramFolderTest::TearDown();
    }
    // Sets the session's operator and stores the same one, so that both agree. A test that needs
    // other rights calls it again before StartMain, replacing the administrator from SetUp.
    static void LogIn(const QString& role, const QString& rights) {
        EditSession().OperatorName = QStringLiteral("操作员");
        EditSession().OperatorId = 1;
        EditSession().OperatorRole = role;
        EditSession().OperatorRights = rights;
        EditSession().LoginOk = true;
        test::StoreSessionOperator();
    }
    // The fixture keeps the window, so the reference holds until TearDown. A second call would
    // destroy the first window.
    TFrm_Main& StartMain() {
        main_ = test::StartMainWindow();
        return *main_;
    }
    // The assertion inside the helper returns only from the helper. After a timeout the failure is
    // recorded, but the calling test goes on.
    static void WaitForRuns(ReportFrame& frame) { test::WaitForRuns(frame); }
    // Returns with the first run done, so a runFinished handler connected afterwards does not
    // count that run. The window outlives its closing and is destroyed in TearDown.
    template <class Window, class... Args> Window& Open(Args... args) {
        return test::ShowReport<Window>(windows_, args...);
    }
    /// The drill-down requests of `window`, recorded here instead of opening the list.
    QList<DetailListRequest>& RecordDrillDowns(ReportFrame& window) {
        // An opener that does nothing takes the place of the real one, so a drill-down opens no
        // further window.
        RegisterDetailListOpener([](QWidget*, const DetailListRequest&) {});
        QObject::connect(&window, &ReportFrame::detailRequested,
                         [this](const DetailListRequest& r) { drillDowns_ << r; });
        // A reference to the fixture's list: requests made after this call show up in it too.
        return drillDowns_;
    }
    // Gives null when there is no child window or when it holds something other than a report, so
    // callers can use the result as a test for "opened".
    static ReportFrame* FrameOf(QMdiSubWindow* child) {
        return child ? qobject_cast<ReportFrame*>(child->widget()) : nullptr;
    }

    std::unique_ptr<TFrm_Main> main_;
    std::vector<std::unique_ptr<QWidget>> windows_;
    QList<DetailListRequest> drillDowns_;
};

TEST_F(ReportWindowTest, TheFiveCommandsOpenTheirWindowsOnceEach) {
    TFrm_Main& main = StartMain();
    for (const auto& b : Buttons) {
        SCOPED_TRACE(b[0]);
        main.RunCommand(QString::fromUtf8(b[0]));
        ReportFrame* frame = FrameOf(main.ChildWindow(QString::fromUtf8(b[1])));
        ASSERT_NE(frame, nullptr);
        WaitForRuns(*frame);
        EXPECT_EQ(frame->model().kind().caption, QString::fromUtf8(b[1]));
        EXPECT_GT(frame->grid()->columns().size(), 4);
    }
    // Both sides stand side by side; a second click activates the open window.
    EXPECT_EQ(main.TabCaptions().size(), 6);
    // The loop left the last report active, so this command has to bring the first one back to the
    // front without adding a tab.
    main.RunCommand(QStringLiteral("B_T_YSZZ"));
    EXPECT_EQ(main.TabCaptions().size(), 6);
    EXPECT_EQ(main.ActiveTabCaption(), QStringLiteral("应收总账"));

    // Esc closes the window and removes its tab.
    ReportFrame* ledger = FrameOf(main.ChildWindow(QStringLiteral("应收总账")));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the frame, whatever has the focus. The test below covers Esc typed in the
    // single controls.
    QCoreApplication::sendEvent(ledger, &esc);
    // Qt carries out deleteLater only on return to an event loop, which a test body does not do by
    // itself. From here on `ledger` must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(main.TabCaptions().contains(QStringLiteral("应收总账")));
    EXPECT_TRUE(main.TabCaptions().contains(QStringLiteral("应付总账")));
}

// The ageing tables stand 统计 at the foot of their filter page; the ledgers keep it right under
// their rows.
TEST_F(ReportWindowTest, TheAgeingTablesStandTheirRunAtTheFootOfTheFilterPage) {
    TFrm_Main& main = StartMain();
    const struct {
        const char* button;
        const char* caption;
        bool atFoot;
    } cases[] = {{"B_T_YSZLB", "应收账龄表", true},
                 {"B_T_YFZLB", "应付账龄表", true},
                 {"B_T_YSZZ", "应收总账", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        main.RunCommand(QString::fromUtf8(c.button));
        ReportFrame* frame = FrameOf(main.ChildWindow(QString::fromUtf8(c.caption)));
        ASSERT_NE(frame, nullptr);
        WaitForRuns(*frame);
        auto* page = test::Part<QWidget>(*frame, "TabSheet1");
        auto* run = test::Part<QToolButton>(*frame, "SpeedButton3");
        auto* rows = test::Part<QWidget>(*frame, "ConditionRows");
        // Positions mean something only once the button is shown and the pending layout requests
        // have been delivered, hence the wait and the posted events before measuring.
        ASSERT_TRUE(test::ProcessUntil([&] { return run->isVisible(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Both edges are mapped into the page's coordinates, because the button and the condition
        // rows need not share a parent.
        const int runTop = run->mapTo(page, QPoint()).y();
        const int runBottom = runTop + run->height();
        const int rowsBottom = rows->mapTo(page, QPoint()).y() + rows->height();
        // Without enough free space a button could pass both checks. With a button 24 pixels high
        // the gap must exceed 96, while touching both ends within 12 pixels would need a gap of at
        // most 48.
        ASSERT_GT(page->height() - rowsBottom, 4 * run->height()) << "room enough to tell apart";
        if (c.atFoot) {
            EXPECT_LE(page->height() - runBottom, 12) << runBottom << " in " << page->height();
        } else {
            EXPECT_LE(runTop - rowsBottom, 12) << runTop << " under " << rowsBottom;
        }
    }
}

TEST_F(ReportWindowTest, CommandsAreRefusedWithoutTheirBrowseRight) {
    // Replaces the administrator before the main window starts. With these rights only the two
    // receivable commands of the list may open their windows.
    LogIn(QStringLiteral("其他权限"), QStringLiteral("0102602-0102702"));
    TFrm_Main& main = StartMain();
    for (const auto& b : Buttons) {
        SCOPED_TRACE(b[0]);
        // Made anew for each command, so its texts belong to that command alone: none when the
        // window opens, exactly one when it is refused.
        test::MessageBoxAnswerer answer;
        main.RunCommand(QString::fromUtf8(b[0]));
        const bool allowed =
            QString::fromUtf8(b[0]) == "B_T_YSZZ" || QString::fromUtf8(b[0]) == "B_T_YSZLB";
        EXPECT_EQ(main.ChildWindow(QString::fromUtf8(b[1])) != nullptr, allowed);
        EXPECT_EQ(answer.texts.size(), allowed ? 0 : 1);
        if (!allowed) {
            EXPECT_TRUE(
                answer.texts.value(0).contains(QString::fromUtf8(b[1]) + "中添加【浏览】权限"));
        }
        if (ReportFrame* frame = FrameOf(main.ChildWindow(QString::fromUtf8(b[1]))))
            WaitForRuns(*frame);
    }
}

TEST_F(ReportWindowTest, RefreshReusesTheConditionsOfTheLastRun) {
    auto& w = Open<TFrm_RE_SaleDetail1>(0);
    // A copy, so later runs cannot change what the test compares against.
    const ReportConditions opened = w.model().conditions();
    EXPECT_EQ(opened.dateColumn, "actdate");
    EXPECT_EQ(opened.firstDay, QDate(2026, 12, 1));
    EXPECT_EQ(test::Part<QLabel>(w, "LB_Msg")->text(), QStringLiteral("按记账日期统计"));
    // Changes the panel only. The refresh that follows must not pick up either the new day or the
    // new date type.
    test::Part<QDateEdit>(w, "DateTimePicker1")->setDate(QDate(2026, 1, 1));
    test::Part<QRadioButton>(w, "RadioGroup1_0")->setChecked(true);
    w.findChild<QAction*>("Refresh1")->trigger(); // F5
    WaitForRuns(w);
    EXPECT_EQ(w.model().conditions().firstDay, opened.firstDay);
    EXPECT_EQ(w.model().conditions().dateColumn, "actdate");
    // This button does read the panel: the first day becomes 2026-01-01 and the column changes
    // from "actdate" to "billdate", both set before the refresh.
    test::Part<QToolButton>(w, "SpeedButton3")->click();
    WaitForRuns(w);
    EXPECT_EQ(w.model().conditions().firstDay, QDate(2026, 1, 1));
    EXPECT_EQ(w.model().conditions().dateColumn, "billdate");
    EXPECT_EQ(test::Part<QLabel>(w, "LB_Msg")->text(), QStringLiteral("按开单日期统计"));
}

// The business switch of 应收总账, and the merging switch of 产品明细统计, stand in a strip 41
// pixels high at the foot of the filter page "统计条件", under 统计; "分组小计" takes the bar's
// left 100 pixels.
TEST_F(ReportWindowTest, TheFilterPagesSwitchAndTheBarsGroupingBoxKeepTheirDesignedSizes) {
    // Two different window classes go through the same checks, which is why the controls are found
    // by object name and not through members.
    ReportFrame* windows[] = {&Open<TFrm_RE_SaleDetail1>(0), &Open<TFrm_RE_SaleDetail11>()};
    for (ReportFrame* w : windows) {
        SCOPED_TRACE(w->windowTitle().toStdString());
        auto* page = test::Part<QWidget>(*w, "TabSheet1");
        auto* filter = test::Part<QCheckBox>(*w, "CB_Filter");
        ASSERT_TRUE(page->isAncestorOf(filter));
        QWidget* strip = filter->parentWidget();
        EXPECT_EQ(strip->objectName(), QStringLiteral("Panel1"));
        EXPECT_EQ(strip->height(), 41);
        const int stripTop = strip->mapTo(page, QPoint()).y();
        // The strip's lower edge may stay at most 12 pixels above the page's, which leaves room
        // for margins but not for another control row.
        EXPECT_LE(page->height() - (stripTop + strip->height()), 12);
        auto* run = test::Part<QWidget>(*w, "SpeedButton3");
        // The strip begins at or below the lower edge of the run button, so the two never overlap.
        EXPECT_GE(stripTop, run->mapTo(page, QPoint()).y() + run->height());
        EXPECT_EQ(test::Part<QCheckBox>(*w, "CheckBox23")->width(), 100);
    }
}

// A click on 记账日期： drops the quick dates from the button's lower left corner, just under it;
// a date picked there runs at once.
TEST_F(ReportWindowTest, TheQuickDatesDropFromUnderTheDateTypeButton) {
    auto& w = Open<TFrm_RE_SaleDetail1>(0);
    auto* button = test::Part<QToolButton>(w, "SpdSelDate");
    auto* menu = test::Part<QMenu>(w, "PM_SelDate");
    test::DesktopClick(button);
    ASSERT_TRUE(test::ProcessUntil([&] { return menu->isVisible(); }));
    // A popup's geometry is in screen coordinates, so the button's lower left corner is mapped to
    // the screen before comparing.
    EXPECT_EQ(menu->geometry().topLeft(), button->mapToGlobal(QPoint(0, button->height())));
    QAction* yesterday = test::Part<QAction>(w, "N7");
    // The action's rectangle is in the menu's own coordinates, which is what a click on the menu
    // needs.
    test::DesktopClick(menu, menu->actionGeometry(yesterday).center());
    ASSERT_TRUE(test::ProcessUntil([&] { return !menu->isVisible(); }));
    WaitForRuns(w);
    // Yesterday sets both ends of the period: if today is 2026-12-15, first and last day are both
    // 2026-12-14.
    EXPECT_EQ(w.model().conditions().firstDay, Clock::today().addDays(-1));
    EXPECT_EQ(w.model().conditions().lastDay, Clock::today().addDays(-1));
}

// The panel by keys: the Down arrow opens the partner list, whose Esc closes the list alone; an
// arrow in 日期类型 chooses another date type, which names itself on the button and runs at once.
TEST_F(ReportWindowTest, ThePanelWorksByKeys) {
    auto& w = Open<TFrm_RE_SaleDetail1>(0);
    auto* list = test::Part<QWidget>(w, "PL_TwoQuery");
    test::PressKeyIn(test::Part<QWidget>(w, "Box_Company"), Qt::Key_Down);
    ASSERT_TRUE(test::ProcessUntil([&] { return list->isVisible(); }));
    // The list being visible is not enough. Esc goes to the widget with the focus, so the focus
    // must have moved into the list first.
    ASSERT_TRUE(test::ProcessUntil([&] { return list->isAncestorOf(QApplication::focusWidget()); }));
    QWidget* inList = QApplication::focusWidget();
    QTest::sendKeyEvent(QTest::Press, inList, Qt::Key_Escape, QString(), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, inList, Qt::Key_Escape, QString(), Qt::NoModifier);
    ASSERT_TRUE(test::ProcessUntil([&] { return !list->isVisible(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isVisible());

    int runs = 0;
    // Connected after the opening run, so the count starts at zero and the arrow key alone
    // accounts for the one run expected.
    QObject::connect(&w, &ReportFrame::runFinished, [&] { ++runs; });
    test::PressKeyIn(test::Part<QRadioButton>(w, "RadioGroup1_1"), Qt::Key_Down);
    ASSERT_TRUE(test::ProcessUntil([&] { return runs == 1; }));
    // Which neighbour the arrow reaches is left open, so the test searches for the checked button.
    // The name prefix keeps other radio groups out.
    QAbstractButton* chosen = nullptr;
    for (auto* b : w.findChildren<QRadioButton*>())
        if (b->objectName().startsWith("RadioGroup1_") && b->isChecked())
            chosen = b;
    ASSERT_NE(chosen, nullptr);
    ASSERT_NE(chosen->objectName(), QStringLiteral("RadioGroup1_1"));
    EXPECT_EQ(test::Part<QToolButton>(w, "SpdSelDate")->text(), chosen->text() + "：");
    // Button 1 is ruled out above, so two cases remain: a name ending in 0 stands for "billdate",
    // any other, such as RadioGroup1_2, for "limitdate".
    EXPECT_EQ(w.model().conditions().dateColumn,
              chosen->objectName().endsWith('0') ? "billdate" : "limitdate");
}

// Esc closes a report window and removes its tab from whichever of its controls has the keys.
TEST_F(ReportWindowTest, EscInAnyControlClosesTheWindowAndItsTab) {
    TFrm_Main& main = StartMain();
    for (const char* name : {"DateTimePicker1", "Box_Company", "RadioGroup1_1", "SpeedButton3",
                             "CB_Filter", "CheckBox23", "cxGrid1"}) {
        SCOPED_TRACE(name);
        // Each round closes the window, so each round opens it again.
        main.RunCommand(QStringLiteral("B_T_YSZZ"));
        ReportFrame* ledger = FrameOf(main.ChildWindow(QStringLiteral("应收总账")));
        ASSERT_NE(ledger, nullptr);
        WaitForRuns(*ledger);
        // The keys of the grid go to its inner view, so that one is taken from the grid instead of
        // being looked up by name.
        QWidget* control = QByteArray(name) == "cxGrid1" ? ledger->grid()->view()
                                                         : test::Part<QWidget>(*ledger, name);
        test::PressKeyIn(control, Qt::Key_Escape);
        const bool closed = test::ProcessUntil(
            [&] {
                // Delivered on every poll, because the deletion may be posted only after the first
                // one, and the child window counts as gone only when it has been carried out.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return !main.TabCaptions().contains(QStringLiteral("应收总账")) &&
                       main.ChildWindow(QStringLiteral("应收总账")) == nullptr;
            },
            5000);
        EXPECT_TRUE(closed);
        // Closes the window by hand after a failure, so that the next control starts with a fresh
        // window and gets a result of its own.
        if (!closed)
            ledger->SpBtCloseClick();
    }
}

// In 应收总账 in the main window, a click on 统计 or on a ribbon command after digits that make no
// date in its first day runs nothing, as the commands' keys do: no run, no window opened, the box
// showing the day it held with the keys still in it. A click on 统计 then runs with that day.
TEST_F(ReportWindowTest, F5RefreshesWhileTheGridHasTheKeysAndNeverFromThePanel) {
    auto& w = Open<TFrm_RE_SaleDetail1>(0);
    for (const char* name : {"DateTimePicker1", "Box_Company", "SpeedButton3", "CB_Filter"}) {
        test::PressKeyIn(test::Part<QWidget>(w, name), Qt::Key_F5);
        // Checked right after the key: a run that the key started would already be under way, as
        // the grid's case below shows.
        EXPECT_FALSE(w.running()) << name;
    }
    test::PressKeyIn(w.grid()->view(), Qt::Key_F5);
    EXPECT_TRUE(w.running());
    WaitForRuns(w);
}

TEST_F(ReportWindowTest, AClickOnACommandAfterDigitsThatMakeNoDateRunsNothing) {
    TFrm_Main& main = StartMain();
    main.activateWindow();
    // Focus and clicks behave as on the desktop only in an active window, and the checks below
    // depend on where the focus stays.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    auto* ribbon = main.findChild<Ribbon*>();
    ASSERT_NE(ribbon, nullptr);
    QToolButton* otherLedger = nullptr;
    // Finds the ribbon button of 应付总账 and brings its tab to the front, since a real click needs
    // the button on screen. The search stops at the first tab that has it.
    for (int tab = 0; tab < ribbon->tabCount() && !otherLedger; ++tab)
        for (QToolButton* button : ribbon->buttons(tab))
            if (button->objectName() == QStringLiteral("B_T_YFZZ")) {
                ribbon->setCurrentTab(tab);
                otherLedger = button;
            }
    ASSERT_NE(otherLedger, nullptr);
    main.RunCommand(QStringLiteral("B_T_YSZZ"));
    ReportFrame* ledger = FrameOf(main.ChildWindow(QStringLiteral("应收总账")));
    ASSERT_NE(ledger, nullptr);
    WaitForRuns(*ledger);
    auto* firstDay = test::Part<DateEdit>(*ledger, "DateTimePicker1");
    auto* run = test::Part<QToolButton>(*ledger, "SpeedButton3");
    ASSERT_TRUE(firstDay->isVisible() && run->isVisible() && otherLedger->isVisible());
    const QString held = firstDay->text();
    ASSERT_EQ(held, QStringLiteral("2026-12-01"));
    // What a run would take from the conditions, besides the day.
    test::Part<QRadioButton>(*ledger, "RadioGroup1_0")->setChecked(true);
    // Counts from after the opening run, so it must stay 0 through both refused clicks.
    int runs = 0;
    QObject::connect(ledger, &ReportFrame::runFinished, [&] { ++runs; });
    for (QToolButton* command : {run, otherLedger}) {
        SCOPED_TRACE(command->objectName().toStdString());
        test::EnterDateBox(*firstDay, test::DateEntry::ClickYear);
        // All digits are typed, yet they make no date, as February 2026 ends on the 28th.
        test::TypeText(QStringLiteral("2026-02-30"));
        test::DesktopClick(command);
        EXPECT_FALSE(ledger->running());
        WaitForRuns(*ledger);
        EXPECT_EQ(runs, 0);
        // The panel already has the other date type chosen. Had either click run the report, this
        // would read "billdate".
        EXPECT_EQ(ledger->model().conditions().dateColumn, "actdate");
        EXPECT_EQ(main.ChildWindow(QStringLiteral("应付总账")), nullptr);
        EXPECT_EQ(main.ActiveTabCaption(), QStringLiteral("应收总账"));
        EXPECT_TRUE(firstDay->hasFocus());
        EXPECT_EQ(firstDay->text(), held);
    }
    // The box now holds its old, valid day again, so the same click goes through: one run, which
    // takes both that day and the date type chosen earlier.
    test::DesktopClick(run);
    WaitForRuns(*ledger);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ledger->model().conditions().dateColumn, "billdate");
    EXPECT_EQ(ledger->model().conditions().firstDay, QDate(2026, 12, 1));
}

// Three requests in a row, two of them while a run is under way, are expected to end in a single
// runFinished, sent when nothing is left in the queue.
TEST_F(ReportWindowTest, ARunRequestedDuringARunRunsAfterIt) {
    auto& w = Open<TFrm_RE_SaleDetail8>();
    int finished = 0;
    QObject::connect(&w, &ReportFrame::runFinished, [&] { ++finished; });
    w.Refresh1Click();
    ASSERT_TRUE(w.running());
    w.SpeedButton3Click(); // queued behind the refresh
    w.Refresh1Click();     // the queued layout run covers it
    WaitForRuns(w);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(w.running());
    EXPECT_GT(w.rows().rowCount(), 0);
}

TEST_F(ReportWindowTest, AWindowClosedDuringARunIsLeftAlone) {
    // No smart pointer owns this window and it keeps its own closing behaviour, unlike those from
    // Open. Closing has to delete it, which the QPointer shows by turning null.
    auto* w = new TFrm_RE_SaleDetail8;
    QPointer<ReportFrame> alive(w);
    w->show(); // the first run starts
    ASSERT_TRUE(w->running());
    w->SpeedButton3Click(); // queued behind it
    // In place before the close, so a message from the abandoned runs would be caught and counted.
    test::MessageBoxAnswerer answer;
    w->SpBtCloseClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    // The window is gone while its run may still be working. Letting the worker end and then
    // delivering its posted events gives a late result the chance to cause a message or a log
    // line.
    WaitForWorkers();
    QCoreApplication::processEvents();
    EXPECT_TRUE(answer.texts.isEmpty());
    EXPECT_TRUE(test::ErrorLogLines().isEmpty());
}

TEST_F(ReportWindowTest, AFailedStatementIsLoggedAndShownWithoutTheWaitBox) {
    // Dropped before the window opens, so that its very first run fails.
    db::Connection(PoolDataDef).execute("drop table ss_invoice");
    // Whether a wait box was on screen when each message came.
    QStringList texts;
    QList<bool> waitBoxShown;
    // A handler of its own is needed here, because the test has to see each request's parent at
    // the moment the message comes. It refers to local lists, so the previous handler is put back
    // before they go.
    const MessageHandler previous = SetMessageHandler([&](const MessageRequest& request) {
        texts << request.text;
        waitBoxShown << (WaitOverlayOf(request.parent) != nullptr);
        return MessageAnswer::Ok;
    });
    auto& w = Open<TFrm_RE_SaleDetail1>(1);
    SetMessageHandler(previous);
    EXPECT_EQ(texts, QStringList{QStringLiteral("加载数据失败！")});
    EXPECT_EQ(waitBoxShown, QList<bool>{false});
    const QStringList lines = test::ErrorLogLines();
    // One failure leaves one log line and one message, and the grid ends up without rows.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains("A_10000"));
    EXPECT_EQ(w.grid()->exportRowCount(), 0);
}

TEST_F(ReportWindowTest, TheBusinessFilterTogglesRowsWithoutARun) {
    auto& w = Open<TFrm_RE_SaleDetail1>(0);
    auto* filter = test::Part<QCheckBox>(w, "CB_Filter");
    // The window opens with the filter on. If 9 of 12 rows are shown, the first click shows all 12
    // and the second brings back 9, while rows() holds 12 throughout.
    const int shown = w.grid()->exportRowCount();
    filter->click();
    EXPECT_FALSE(w.running());
    EXPECT_EQ(w.grid()->exportRowCount(), w.rows().rowCount());
    // Holds only if the seeded business has a partner for the filter to hide.
    EXPECT_GT(w.rows().rowCount(), shown);
    filter->click();
    EXPECT_EQ(w.grid()->exportRowCount(), shown);
}

// 应收应付汇总账 of partners whose names wrap: when the business filter changes the rows, the
// fixed columns' rows keep the grid's heights and the operator's row stays highlighted.
TEST_F(ReportWindowTest, TheSummarysFixedColumnsKeepTheRowHeightsThroughTheBusinessFilter) {
    // The partners are changed before the window opens, so that its first run reads them.
    db::Connection c(PoolDataDef);
    for (const int id : {901, 902}) // without business: hidden by the filter
        c.execute(
            "insert into aa_company(companyid,tablecode,name,ywy_name,department_name,"
            "khflag,csflag,useflag,t_s_amt,t_f_amt) values(?,?,?,'业务员1','部门1',1,1,0,0,0)",
            {id, QStringLiteral("DW%1").arg(id), QStringLiteral("闲置单位%1").arg(id)});
    // Lengthens every name so much that it wraps, which makes rows higher than the plain height.
    c.execute("update aa_company set name=name||?",
              {QStringLiteral("华东区第一批发市场五金建材日用百货综合经营部")});
    auto& w = Open<TFrm_RE_SaleDetail8>();
    QTableView* grid = w.grid()->view();
    auto* fixed = grid->findChild<QTableView*>(QStringLiteral("FixedColumns"));
    ASSERT_NE(fixed, nullptr);
    ASSERT_TRUE(fixed->isVisible());
    // Reads the heights from either view over the same row count, so that the two lists can be
    // compared row by row.
    const auto heights = [&](QTableView* view) {
        QVector<int> out;
        for (int r = 0; r < w.grid()->model()->rowCount(); ++r)
            out << view->rowHeight(r);
        return out;
    };
    auto* filter = test::Part<QCheckBox>(w, "CB_Filter");
    // The first click takes the filter off, the second puts it back, so rows are both added and
    // removed.
    for (int click = 0; click < 2; ++click) {
        SCOPED_TRACE(click);
        const int rows = w.grid()->exportRowCount();
        filter->click();
        EXPECT_NE(w.grid()->exportRowCount(), rows);
        // Repaints at once and then delivers posted events, so that heights adjusted while
        // painting or afterwards are in place before they are read.
        grid->viewport()->repaint();
        QCoreApplication::processEvents();
        const QVector<int> shown = heights(grid);
        EXPECT_EQ(heights(fixed), shown);
        // Makes sure that some row really wrapped. With plain heights everywhere the comparison
        // above would prove nothing.
        EXPECT_GT(*std::max_element(shown.begin(), shown.end()), w.grid()->rowHeight());
        ASSERT_GE(w.grid()->currentRow(), 0);
        EXPECT_TRUE(w.grid()->isRowSelected(w.grid()->currentRow()));
    }
}

// Below the last row a double click drills into the current row, as a double click on it does.
TEST_F(ReportWindowTest, ADoubleClickBesideTheRowsDrillsIntoTheCurrentRow) {
    auto& w = Open<TFrm_RE_SaleDetail1>(0);
    const QList<DetailListRequest>& requests = RecordDrillDowns(w);
    QTableView* view = w.grid()->view();
    const QPoint onRow = view->visualRect(view->model()->index(1, 1)).center();
    const QPoint beside(onRow.x(), view->viewport()->height() - 5);
    // The point lies 5 pixels above the viewport's foot, so the rows must not fill the view.
    // Otherwise the double click would hit a row and test something else.
    ASSERT_FALSE(view->indexAt(beside).isValid());
    // Makes the row current first, as the double click beside the rows has no row of its own to go
    // by.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, onRow);
    const int current = w.grid()->currentRow();
    ASSERT_GE(current, 0);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, beside);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].partnerId, w.rows().integer(current, "companyid"));
    EXPECT_EQ(w.grid()->currentRow(), current);
}

TEST_F(ReportWindowTest, DoubleClickHandsTheRowsPartnerAndGroupingToTheDrillDown) {
    auto& w = Open<TFrm_RE_SaleDetail1>(1);
    const QList<DetailListRequest>& requests = RecordDrillDowns(w);
    // Translates the first data row on display into its index in rows(). The two can differ
    // through filtering, sorting or grouping, so the translation is made again after the grouping
    // below.
    const int row = w.grid()->model()->tableRowAtDataPosition(0);
    ASSERT_GE(row, 0);
    w.cxGDBTV_MDblClick(row);
    // The grouping field is chosen before the box is ticked, so the run that the tick starts
    // already groups by department.
    test::Part<QRadioButton>(w, "RadioGroup2_2")->setChecked(true);
    test::Part<QCheckBox>(w, "CheckBox23")->click();
    WaitForRuns(w);
    EXPECT_EQ(w.grid()->model()->groupFields(), QStringList{"department_name"});
    w.cxGDBTV_MDblClick(w.grid()->model()->tableRowAtDataPosition(0));
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].mode, 1);
    EXPECT_EQ(requests[0].groupField, "");
    EXPECT_EQ(requests[0].partnerId, w.rows().integer(row, "companyid"));
    // The request carries the grid's field name with "by_" in front: "department_name" becomes
    // "by_department_name". Without grouping it is empty, as in the first request.
    EXPECT_EQ(requests[1].groupField, "by_department_name");
    EXPECT_EQ(requests[1].conditions.dateColumn, "actdate");
}

} // namespace
} // namespace arap

/*
 * Drives the three statistics windows, for settlement accounts, business items and staff, through
 * their named widgets and compares what they show with the fixture's staff and the database. After
 * a click that starts a new run, a test calls WaitForRuns before it reads the conditions, labels
 * or rows that depend on it. Conditions come from the window's model and rows are read by column
 * name. Two tests change the database itself, by dropping a table or flagging the staff, to reach
 * a failing run and an empty grid.
 */
#include "data/Globals.h"
#include "data/Rights.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "masterdata/AA_TwoQuery.h"
#include "masterdata/Clt_GridCfg.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/popup/PopupEdit.h"
#include "platform/sys/Clock.h"
#include "reports/RE_SaleDetail10Model.h"
#include "reports/RE_SaleDetail3.h"
#include "reports/RE_SaleDetail4.h"
#include "reports/RE_SaleDetail5.h"
#include "reports/ReportsWindows.h"
#include "shell/Main.h"
#include "shell/ShellWindows.h"
#include "tests/reports/ReportWindowDriver.h"
#include "tests/reports/StatisticsFixture.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/MainWindowStart.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/UiDriver.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace arap {
namespace {

const char* const Commands[][2] = {
    {"B_T_JSZHTJ", "结算账户统计"}, {"B_T_YWXMTJ", "业务项目统计"}, {"B_T_YGTJ", "员工统计"}};

using StatisticsWindowTest = test::ReportWindowTest<test::StatisticsFixture, 7>;

TEST_F(StatisticsWindowTest, TheThreeCommandsOpenTheirWindowsOnceEachUnderTheirRights) {
    Rights(QStringLiteral("其他权限"), QStringLiteral("0103102-0103202"));
    main_ = test::StartMainWindow();
    ExpectCommandsOpenOnce(Commands, QStringLiteral("业务项目统计"), 3);
}

TEST_F(StatisticsWindowTest, PanelsShowTheirKindsBoxesAndNoGrouping) {
    struct Case {
        ReportFrame* frame;
        const char *box, *label, *filter, *list;
    } cases[] = {
        {&Open<TFrm_RE_SaleDetail3>(), "Box_JSZH", "结算账户：", "过滤无相关业务的结算账户",
         "Frm_AA_OneQuery1"},
        {&Open<TFrm_RE_SaleDetail4>(), "Box_YWXM", "业务项目：", "过滤无相关业务的业务项目",
         "Frm_AA_OneQuery1"},
        {&Open<TFrm_RE_SaleDetail5>(), "Box_JBR", "经办人：", "过滤无相关业务的员工",
         "Frm_AA_TwoQuery1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        ReportFrame& w = *c.frame;
        EXPECT_NE(w.findChild<PopupEdit*>(c.box), nullptr);
        EXPECT_NE(w.findChild<QWidget*>(c.list), nullptr);
        EXPECT_EQ(test::Part<QLabel>(w, "Label12")->text(), QString::fromUtf8(c.label));
        EXPECT_EQ(test::Part<QCheckBox>(w, "CB_Filter")->text(), QString::fromUtf8(c.filter));
        // The conditions stand on the one tab "统计条件" of the 220 pixels wide side panel.
        auto* pages = test::Part<QTabWidget>(w, "PageControl1");
        EXPECT_EQ(pages->count(), 1);
        EXPECT_EQ(pages->tabText(0), "统计条件");
        EXPECT_TRUE(pages->tabBar()->isVisible());
        EXPECT_EQ(pages->widget(0), test::Part<QWidget>(w, "TabSheet1"));
        EXPECT_TRUE(pages->widget(0)->isAncestorOf(test::Part<QCheckBox>(w, "CB_Filter")));
        EXPECT_EQ(test::Part<QWidget>(w, "Panel5")->width(), 220);
        EXPECT_EQ(w.findChild<QCheckBox*>("CheckBox23"), nullptr);
        EXPECT_EQ(w.findChild<QRadioButton*>("RadioGroup1_2"), nullptr); // no 期限日期
        EXPECT_EQ(w.findChild<QAction*>("N17"), nullptr);                // no printing
        // 导出, 退出 and 统计 (the pick list's own 退出 is hidden).
        int commands = 0;
        // The size is checked on visible buttons only; the count after the loop is what catches a
        // button that is missing or hidden.
        for (QToolButton* b : w.findChildren<QToolButton*>())
            if (b->isVisible() && QStringList{"SpeedButton2", "SpBtClose", "SpeedButton3"}.contains(
                                      b->objectName())) {
                EXPECT_EQ(b->size(), QSize(90, 36)) << b->text().toStdString();
                ++commands;
            }
        EXPECT_EQ(commands, 3);
        // The first run: the current month by posting date, every entry.
        const ReportConditions& shown = w.model().conditions();
        EXPECT_EQ(shown.dateColumn, "actdate");
        // On 15 March the first run covers 1 to 15 March: it ends today, not at the end of the
        // month.
        EXPECT_EQ(shown.firstDay, QDate(Clock::today().year(), Clock::today().month(), 1));
        EXPECT_EQ(shown.lastDay, Clock::today());
    }
    EXPECT_EQ(test::Part<QLabel>(*cases[0].frame, "LB_Msg")->text(), "按记账日期统计");
    EXPECT_EQ(test::Part<QLabel>(*cases[2].frame, "LB_Msg")->text(), "经办人按记账日期统计");
}

// The steps build on each other: the role chosen first still stands in the title after the date
// type changes, and the date type still holds at the F5 check.
TEST_F(StatisticsWindowTest, PresetsDateTypesAndRolesRunAtOnceAndF5KeepsTheLastConditions) {
    auto& w = Open<TFrm_RE_SaleDetail5>();
    // A role: Label12 and the title follow it, and the rows are those of its flag.
    test::Part<QRadioButton>(w, "RadioGroup2_1")->click();
    WaitForRuns(w);
    EXPECT_EQ(test::Part<QLabel>(w, "Label12")->text(), "主管：");
    EXPECT_EQ(test::Part<QLabel>(w, "LB_Msg")->text(), "主管按记账日期统计");
    EXPECT_EQ(ChosenRole(w.model().conditions()), 1);
    // The filter is on at first, so this click turns it off and staff without business appear too.
    // The rows are read straight afterwards, without waiting for a run.
    test::Part<QCheckBox>(w, "CB_Filter")->click(); // every staff member of the role
    QStringList codes;
    for (int r = 0; r < w.rows().rowCount(); ++r)
        codes << w.rows().text(r, "tablecode");
    QStringList flagged;
    // The number ending the radio button's name is also the index of the flag: RadioGroup2_1 goes
    // with flags[1]. Disabled staff are left out even with the filter off.
    for (const test::StatStaff& s : fixture_.staff)
        if (s.flags[1] && !s.disabled)
            flagged << s.code;
    // Neither list is sorted, so the rows must also stand in the fixture's order.
    EXPECT_EQ(codes, flagged);

    // A date type runs at once on the bill date and names itself on the button.
    test::Part<QRadioButton>(w, "RadioGroup1_0")->click();
    WaitForRuns(w);
    EXPECT_EQ(w.model().conditions().dateColumn, "billdate");
    EXPECT_EQ(test::Part<QToolButton>(w, "SpdSelDate")->text(), "开单日期：");
    EXPECT_EQ(test::Part<QLabel>(w, "LB_Msg")->text(), "主管按开单日期统计");

    // A preset moves the pickers and runs at once.
    w.findChild<QAction*>("N11")->trigger(); // 上月
    WaitForRuns(w);
    // The last day of the month before is the first of this month less one day, which copes with
    // months of different length: in March 2024 the range is 1 to 29 February, and in January it
    // falls in the year before.
    const QDate month(Clock::today().year(), Clock::today().month(), 1);
    EXPECT_EQ(w.model().conditions().firstDay, month.addMonths(-1));
    EXPECT_EQ(w.model().conditions().lastDay, month.addDays(-1));

    // F5 after the panel changed reruns the old conditions.
    test::Part<QDateEdit>(w, "DateTimePicker1")->setDate(QDate(2020, 1, 1));
    test::Part<QCheckBox>(w, "CheckBox1")->click();
    w.findChild<QAction*>("Refresh1")->trigger();
    WaitForRuns(w);
    EXPECT_EQ(w.model().conditions().firstDay, month.addMonths(-1));
    EXPECT_EQ(w.model().conditions().dateColumn, "billdate");
}

TEST_F(StatisticsWindowTest, TheStaffPickListOffersTheStaffOfTheChosenRole) {
    auto& w = Open<TFrm_RE_SaleDetail5>();
    auto* box = test::Part<PopupEdit>(w, "Box_JBR");
    auto* list = test::Part<TFrm_AA_TwoQuery>(w, "Frm_AA_TwoQuery1");
    // One window serves all five roles, so the passes also show that the list follows a change of
    // role and doesn't keep the staff of the role before.
    for (int role = 0; role < 5; ++role) {
        SCOPED_TRACE(role);
        test::Part<QRadioButton>(w, ("RadioGroup2_" + std::to_string(role)).c_str())->click();
        WaitForRuns(w);
        box->showPopup();
        // The pending load is started here instead of being waited for. The list counts as ready
        // only when nothing is pending and its data set is active.
        ASSERT_TRUE(test::ProcessUntil([&] {
            if (list->isLoadPending())
                list->RunPendingLoad();
            return !list->isLoadPending() && list->FDM_Pop.isActive();
        }));
        QStringList offered, expected;
        for (int r = 0; r < list->FDM_Pop.rowCount(); ++r)
            offered << list->FDM_Pop.text(r, "tablecode");
        for (const test::StatStaff& s : fixture_.staff)
            if (s.flags[role] && !s.disabled)
                expected << s.code;
        // Only the offered codes are sorted: the list's own order doesn't matter here, but the
        // fixture's staff must stand in ascending code order for the comparison to hold.
        offered.sort();
        EXPECT_EQ(offered, expected);
        box->closePopup();
    }
}

TEST_F(StatisticsWindowTest, ASavedColumnLayoutRunsAgain) {
    auto& w = Open<TFrm_RE_SaleDetail4>();
    const int columns = w.grid()->columns().size();
    int runs = 0;
    QObject::connect(&w, &ReportFrame::runFinished, [&] { ++runs; });
    test::MessageBoxAnswerer answer;
    // The editor, once it shows and has loaded its columns, saves them and is closed as soon
    // as its save (and the reload after it) has ended.
    QTimer::singleShot(0, [&] {
        TFrm_Clt_GridCfg* editor = nullptr;
        ASSERT_TRUE(test::ProcessUntil([&] {
            editor = qobject_cast<TFrm_Clt_GridCfg*>(QApplication::activeModalWidget());
            return editor && !editor->isBusy() && editor->columnRows().rowCount() > 0;
        }));
        editor->BitBtn1Click(); // 保存
        ASSERT_TRUE(
            test::ProcessUntil([&] { return editor->layoutChanged() == 1 && !editor->isBusy(); }));
        editor->BitBtn3Click(); // 退出
    });
    // The call returns only once the modal editor is closed, so the timer that works the editor
    // has to be set before it.
    w.N5Click();
    WaitForRuns(w);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(w.grid()->columns().size(), columns);
}

TEST_F(StatisticsWindowTest, AFailedRunIsLoggedAndShownNotLeftAsAnEmptyGrid) {
    // The table goes before the window opens, so that the window's first run is the one that
    // fails.
    db::Connection(PoolDataDef).execute("drop table ss_charge");
    // The answerer must exist before Open is called, since the message comes while the window
    // opens.
    test::MessageBoxAnswerer answer;
    auto& w = Open<TFrm_RE_SaleDetail3>();
    EXPECT_EQ(answer.texts, QStringList{QStringLiteral("加载数据失败！")});
    const QStringList lines = test::ErrorLogLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains("A_10000"));
    EXPECT_EQ(w.grid()->exportRowCount(), 0);
}

TEST_F(StatisticsWindowTest, DrillDownsHandTheRowsBillsWhoseSumsEqualTheRow) {
    QList<DetailListRequest> requests;
    RegisterDetailListOpener([&](QWidget*, const DetailListRequest& r) { requests << r; });
    struct Case {
        ReportFrame* frame;
        const char* table;
        const char* figure; // the row's figure that the bills' t_amt of type 0 sum to
        int listType;       // those bills' kind in the drill-down list
        const char* listColumn;
    } cases[] = {
        {&Open<TFrm_RE_SaleDetail3>(), "ss_charge", "by_s_t_amt", 0, "t_amt"},
        {&Open<TFrm_RE_SaleDetail4>(), "ss_sale", "by_s_t_amt", 0, "t_amt"},
        {&Open<TFrm_RE_SaleDetail5>(), "ss_invoice", "by_s_p_amt", 4, "by_ksp_t_amt"},
    };
    // The tables store the bills checked here as type 0, but the drill-down list may number them
    // differently: the invoices' bills come as type 4 with their amount in by_ksp_t_amt.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        ReportFrame& w = *c.frame;
        // Without this a grid with no rows would skip the loop and pass unnoticed.
        ASSERT_GT(w.grid()->exportRowCount(), 0);
        for (int position = 0; position < w.grid()->exportRowCount(); ++position) {
            // A position in the grid isn't a row of the table behind it, so it is translated
            // before the row's values are read.
            const int row = w.grid()->model()->tableRowAtDataPosition(position);
            requests.clear();
            w.cxGDBTV_MDblClick(row);
            ASSERT_EQ(requests.size(), 1);
            const DetailListRequest& r = requests[0];
            EXPECT_EQ(r.billName, w.rows().text(row, "name"));
            // The bills the list will show: the request's date range, bills in force, the name
            // in the request's column.
            const SqlCondition dates = BillDateCondition(r.conditions);
            // Table and column names can't be bound as parameters and go in as text. The name's
            // placeholder stands before those of the date condition, so its value leads the
            // parameter list. With no matching bill coalesce gives 0 instead of null.
            const double sum =
                db::Connection(PoolDataDef)
                    .scalar(QStringLiteral("select coalesce(sum(t_amt),0) from %1 where "
                                           "billtype=0 and billstate=0 and lcase(%2)=lcase(?)%3")
                                .arg(QLatin1String(c.table), r.billNameColumn, dates.text),
                            QVariantList{r.billName} + dates.params)
                    .toDouble();
            EXPECT_NEAR(sum, w.rows().value(row, c.figure).toDouble(), 1e-6);
            // And the drill-down list itself shows those bills.
            MemTable list;
            ASSERT_TRUE(RunListQuery(DetailListMembersOf(r), Clock::today(), list));
            double listed = 0;
            for (int i = 0; i < list.rowCount(); ++i)
                if (list.integer(i, "billtype") == c.listType)
                    listed += list.number(i, c.listColumn);
            EXPECT_NEAR(listed, sum, 1e-6);
        }
    }
    // A grid without rows opens nothing.
    auto& staff = *static_cast<ReportFrame*>(cases[2].frame);
    test::Part<QCheckBox>(staff, "CheckBox1")->click(); // range off
    test::Part<QDateEdit>(staff, "DateTimePicker1")->setDate(QDate(2000, 1, 1));
    db::Connection(PoolDataDef).execute("update aa_staff set useflag=1");
    test::Part<QToolButton>(staff, "SpeedButton3")->click();
    WaitForRuns(staff);
    requests.clear();
    // Row 0 doesn't exist in the empty grid; the double click must come back without a request.
    staff.cxGDBTV_MDblClick(0);
    EXPECT_TRUE(requests.isEmpty());
}

} // namespace
} // namespace arap

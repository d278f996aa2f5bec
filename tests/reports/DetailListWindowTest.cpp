/*
 * Drives the drill-down list window as a user would and checks what it shows, opens, exports and
 * refuses. Open builds a window for a mode, shows it and waits for its background load, so tests
 * start from a filled list. Bills are opened through a callback passed to the window, which lets
 * tests record the calls instead of showing real forms. Rights come from the session, so a test
 * calls LogIn before the action whose right it checks. The cell colours are tested on their own,
 * without a window.
 */
#include "data/Globals.h"
#include "data/Rights.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/sys/Clock.h"
#include "reports/RE_SaleDetail10.h"
#include "reports/ReportFrameModel.h"
#include "tests/reports/PartnerFixture.h"
#include "tests/reports/ReportWindowDriver.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/StoredOperator.h"
#include "tests/support/UiDriver.h"

#include <QCheckBox>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace arap {
namespace {

/// The cell rules of the modes: what a cell of a field and text looks like.
TEST(DetailListCells, EachModeColoursByItsRulesAndGreysItsZeros) {
    const QColor grey(128, 128, 128), green(0, 166, 83), red(211, 47, 47), dark(33, 33, 33);
    struct Case {
        int mode;
        const char* field;
        const char* text;
        QColor colour; // invalid: untouched
        bool bold;
    };
    // The same text is styled differently by mode and field. A zero by_j_w_amt is grey and not
    // bold in mode 0, but a zero j_w_amt is grey and bold in mode 2. A zero in billtype, billcode
    // or billflag is left alone, since it is a code and not an amount. Due texts turn red for 已逾期
    // and stay untouched for 剩余.
    const Case cases[] = {
        {0, "by_j_w_amt", "-5", red, true},
        {0, "by_j_w_amt", "5", green, true},
        {0, "by_j_w_amt", "0", grey, false},
        {0, "by_j_w_amt", "", dark, true}, // an empty amount is not "0"
        {0, "billtype", "0", QColor(), false},
        {0, "by_x_y_amt", "-1", red, true},
        {2, "j_w_amt", "0", grey, true},
        {2, "by_actdays", "账龄3天", QColor(0, 0, 255), true},
        {2, "by_limitdays", "已逾期12天", QColor(255, 0, 0), true},
        {2, "by_limitdays", "剩余3天", QColor(), false},
        {2, "billcode", "0", QColor(), false},
        {4, "x_y_amt", "2", dark, true},
        {5, "t_amt", "-2", red, true},
        {6, "by_sfk_t_amt", "0", grey, false},
        {7, "qty", "-1", QColor(196, 29, 127), true},
        {7, "lossamt", "1", dark, true},
        {8, "billflag", "0", QColor(), false},
        {8, "by_fk_t_amt", "0", grey, false},
        {8, "by_fk_t_amt", "-3", red, true},
        {8, "by_yf_a_amt", "4", dark, true},
    };
    for (const Case& c : cases) {
        // Cell and style are made anew for each case, so an invalid colour and no bold afterwards
        // mean that the rule did not touch them.
        GridCellContext cell;
        cell.field = QString::fromUtf8(c.field);
        cell.valueText = QString::fromUtf8(c.text);
        GridCellStyle style;
        DrawDetailCell(DetailMode(c.mode), cell, style);
        EXPECT_EQ(style.textColor, c.colour) << c.mode << ' ' << c.field << ' ' << c.text;
        EXPECT_EQ(style.bold, c.bold) << c.mode << ' ' << c.field << ' ' << c.text;
    }
}

class DetailListWindowTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        LogIn(QStringLiteral("管理员权限"), QString());
        test::PartnerFixture::Random(5, Clock::today(), 6, 200).Store();
    }
    void TearDown() override {
        // A load still running must end before the base class takes its set-up down.
        WaitForWorkers();
        ProgramFolderTest::TearDown();
    }
    // Replaces the operator's role and rights for the actions that follow. The session is filled
    // first because StoreSessionOperator takes no arguments and so can only work from state set
    // beforehand.
    static void LogIn(const QString& role, const QString& rights) {
        EditSession().OperatorId = 1;
        EditSession().OperatorRole = role;
        EditSession().OperatorRights = rights;
        test::StoreSessionOperator();
    }
    /// The list of a mode for partner 1 over the last year, shown and loaded.
    std::unique_ptr<TFrm_RE_SaleDetail10> Open(int mode, const QString& groupColumn = {},
                                               DetailBillOpener opener = {}) {
        DetailListRequest r{.mode = mode,
                            .conditions = {.dateColumn = "actdate",
                                           .firstDay = Clock::today().addDays(-400),
                                           .lastDay = Clock::today()},
                            .partnerId = mode == 5 || mode == 6 || mode == 7 ? 0 : 1,
                            .groupField = groupColumn};
        auto w = std::make_unique<TFrm_RE_SaleDetail10>(nullptr, DetailListMembersOf(r),
                                                        std::move(opener));
        w->show();
        EXPECT_TRUE(test::ProcessUntil([&] { return !w->running(); }));
        return w;
    }
    /// The first row whose `field` reads `value`, or -1.
    static int RowWhere(const MemTable& rows, const QString& field, int value) {
        for (int i = 0; i < rows.rowCount(); ++i)
            if (rows.integer(i, field) == value)
                return i;
        return -1;
    }
};

TEST_F(DetailListWindowTest, EachModeHasItsCaptionGroupingFooterAndMarkers) {
    struct Case {
        int mode;
        const char* groupColumn;
        const char* title;
        bool groupBox, footer;
        QStringList levels;
        const char* firstMarker;
    };
    // Grouping starts with billtype, or with billflag before it in mode 8, and the requested
    // column is added behind. Modes 2 and 3 have no grouping even if a column is requested, as
    // mode 2 shows. Mode 6 ignores the requested column, and mode 7 adds by_companyname without
    // being asked.
    const Case cases[] = {
        {0, "by_ywy_name", "应收明细账", true, true, {"billtype", "by_ywy_name"}, "[+]"},
        {1, "", "应付明细账", true, true, {"billtype"}, "(1+)"},
        {2, "by_ywy_name", "应收账龄明细表", false, true, {}, "1"},
        {3, "", "应付账龄明细表", false, true, {}, "1"},
        {4, "", "业务项目明细表", true, false, {"billtype"}, "(1+)"},
        {5, "", "结算账户明细表", true, false, {"billtype"}, "(1+)"},
        {6, "by_ywy_name", "员工明细表", true, false, {"billtype"}, "(1+)"},
        {7, "", "产品明细表", true, false, {"billtype", "by_companyname"}, "[+]"},
        {8,
         "by_ywy_name",
         "应收应付明细账",
         true,
         true,
         {"billflag", "billtype", "by_ywy_name"},
         "(1+)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        auto w = Open(c.mode, QString::fromUtf8(c.groupColumn));
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(w->GridName(), QString::fromUtf8(c.title));
        // isVisibleTo asks whether the box would show if the window did, so the result depends on
        // the box and the widgets between them, not on the window being on screen.
        EXPECT_EQ(test::Part<QCheckBox>(*w, "CB_Group")->isVisibleTo(w.get()), c.groupBox);
        EXPECT_EQ(w->grid()->footerShown(), c.footer);
        EXPECT_EQ(w->grid()->model()->groupFields(), c.levels);
        ASSERT_GT(w->rows().rowCount(), 0);
        EXPECT_EQ(w->grid()->model()->indicatorText(0), QString::fromUtf8(c.firstMarker));
        EXPECT_GE(w->width(), 835);
        EXPECT_GE(w->height(), 500);
    }
}

TEST_F(DetailListWindowTest, F5ReloadsWhileTheGridHasTheKeysAndNeverFromTheBar) {
    auto w = Open(0);
    // With the focus on a control of the bar, F5 must not start a load. running() can be tested at
    // once because a reload sets it during the key press, as the check on the grid below relies
    // on.
    for (const char* name : {"CB_Group", "SpeedButton2"}) {
        test::PressKeyIn(test::Part<QWidget>(*w, name), Qt::Key_F5);
        EXPECT_FALSE(w->running()) << name;
    }
    test::PressKeyIn(w->grid()->view(), Qt::Key_F5);
    EXPECT_TRUE(w->running());
    // The reload is awaited so that the window is not destroyed in the middle of it.
    EXPECT_TRUE(test::ProcessUntil([&] { return !w->running(); }));
}

// Below the last row a double click opens the current row's bill, as a double click on it does.
TEST_F(DetailListWindowTest, ADoubleClickBesideTheRowsOpensTheCurrentRowsBill) {
    QList<int> opened;
    // The callback records the id and returns 0. Mode 2 has no grouping, so the rows of the view
    // are bill rows and not group headings.
    auto w = Open(2, {}, [&](QWidget*, int, int id, int) {
        opened << id;
        return 0;
    });
    // The window is made much taller than its few rows need, which leaves empty space below the
    // last one to click in.
    w->resize(1000, 1600);
    QTableView* view = w->grid()->view();
    ASSERT_TRUE(test::ProcessUntil([&] { return view->viewport()->height() > 1000; }));
    const QPoint onRow = view->visualRect(view->model()->index(1, 1)).center();
    const QPoint beside(onRow.x(), view->viewport()->height() - 5);
    // Confirms that the point, 5 pixels above the lower edge, hits no row; otherwise the test
    // would repeat an ordinary double click.
    ASSERT_FALSE(view->indexAt(beside).isValid());
    // A single click first makes a known row current, since the double click beside the rows has
    // no row of its own.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, onRow);
    const int current = w->grid()->currentRow();
    ASSERT_GE(current, 0);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, beside);
    EXPECT_EQ(opened, QList<int>{int(w->rows().integer(current, "saleid"))});
}

TEST_F(DetailListWindowTest, UntickingTheGroupingRebuildsAFlatList) {
    auto w = Open(8, "by_ywy_name");
    // The box starts ticked, so one click clears it. The list is loaded again, hence the wait, and
    // the first marker becomes the plain row number 1.
    test::Part<QCheckBox>(*w, "CB_Group")->click();
    ASSERT_TRUE(test::ProcessUntil([&] { return !w->running(); }));
    EXPECT_TRUE(w->grid()->model()->groupFields().isEmpty());
    EXPECT_EQ(w->grid()->model()->indicatorText(0), "1");
    EXPECT_GT(w->rows().rowCount(), 0);
}

/// A list whose export dialog records that it was asked and cancels.
class ExportRecordingList : public TFrm_RE_SaleDetail10 {
public:
    using TFrm_RE_SaleDetail10::TFrm_RE_SaleDetail10;
    // It is mutable because exportDialogs is const, and the callback made there appends to the
    // list through that const object.
    mutable QStringList proposed;

protected:
    ExportDialogs exportDialogs() const override {
        // Starts from the standard dialogs and replaces the file choice alone. An empty optional
        // counts as cancelling, so the proposed name is recorded and no file is chosen.
        ExportDialogs d = StandardExportDialogs();
        d.chooseFile = [this](QWidget*, const QString& name) {
            proposed << name;
            return std::optional<ChosenExportFile>();
        };
        return d;
    }
};

TEST_F(DetailListWindowTest, ExportIsRefusedWithoutTheOpeningReportsRight) {
    struct Case {
        int mode;
        const char* module;
        bool allowed;
    };
    // Export depends on the right of the report that a list belongs to, not on one of the list
    // itself. The refusal therefore names that report: mode 0, titled 应收明细账, is refused under
    // 应收总账.
    const Case cases[] = {{0, "应收总账", false},
                          {3, "应付账龄表", false},
                          {5, "结算账户统计", false},
                          {7, "产品汇总统计", false},
                          {8, "应收应付汇总账", true}};
    // The role is changed too, because the fixture logs in as administrator. With the rights given
    // here, mode 8 alone may export.
    LogIn(QStringLiteral("其他"), QStringLiteral("0102406"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ExportRecordingList w(nullptr, DetailListMembersOf({.mode = c.mode, .partnerId = 1}));
        w.show();
        ASSERT_TRUE(test::ProcessUntil([&] { return !w.running(); }));
        // The answerer has to exist before the click, because the refusal box comes up while the
        // click is being handled.
        test::MessageBoxAnswerer answer;
        w.SpeedButton2Click();
        if (c.allowed) {
            ASSERT_EQ(w.proposed.size(), 1);
            EXPECT_TRUE(w.proposed[0].startsWith(QStringLiteral("应收应付明细账_")));
            EXPECT_TRUE(answer.texts.isEmpty());
            continue;
        }
        EXPECT_TRUE(w.proposed.isEmpty());
        EXPECT_EQ(answer.texts, QStringList{RightRefusalText(QString::fromUtf8(c.module),
                                                             RightOperation::Export)});
    }
}

TEST_F(DetailListWindowTest, DoubleClickOpensTheRowsBillForViewingUnderItsQueryRight) {
    struct Opened {
        int kind, id, viewOnly;
    };
    QList<Opened> opened;
    const auto opener = [&](QWidget*, int kind, int id, int viewOnly) {
        opened << Opened{kind, id, viewOnly};
        return 0;
    };
    struct Case {
        int mode;
        const char* kindField; // the field whose value picks a row
        int kindValue;
        const char* keyField;
        int wantKind;
    };
    // The kind passed to the callback tells the document tables apart: 0 and 1 are bills, 2 and 3
    // charges, 4 invoices. Modes 0 and 8 carry it in billtype already. Mode 5 has the charge
    // table's own 0 or 1 there, so a row with 1 must be opened as 3. The key field also changes
    // with the mode.
    const Case cases[] = {
        {0, "billtype", 2, "by_m_id", 2},  {0, "billtype", 4, "by_m_id", 4},
        {2, "billtype", 0, "saleid", 0},   {3, "billtype", 1, "saleid", 1},
        {5, "billtype", 1, "chargeid", 3}, {8, "billtype", 1, "by_m_id", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        auto w = Open(c.mode, {}, opener);
        const int row = RowWhere(w->rows(), c.kindField, c.kindValue);
        ASSERT_GE(row, 0);
        // The list is shared by all cases, so it is emptied before each double click to make the
        // count of 1 meaningful.
        opened.clear();
        const int before = w->rows().rowCount();
        w->cxGDBTV_MDblClick(row);
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened[0].kind, c.wantKind);
        EXPECT_EQ(opened[0].id, w->rows().integer(row, c.keyField));
        EXPECT_EQ(opened[0].viewOnly, 1);
        // The callback returned 0, so the list neither loads again nor changes its number of rows.
        EXPECT_FALSE(w->running()); // no reload
        EXPECT_EQ(w->rows().rowCount(), before);
    }

    // Without the receipt query's right a receipt row is refused; a bill row still opens.
    LogIn(QStringLiteral("其他"), QStringLiteral("0101302"));
    // The list itself still loads with the reduced rights; the check happens on the double click
    // and depends on the kind of the row.
    auto w = Open(0, {}, opener);
    opened.clear();
    test::MessageBoxAnswerer answer;
    w->cxGDBTV_MDblClick(RowWhere(w->rows(), "billtype", 2));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(answer.texts,
              QStringList{RightRefusalText(QStringLiteral("收款查询"), RightOperation::Browse)});
    w->cxGDBTV_MDblClick(RowWhere(w->rows(), "billtype", 0));
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(DetailListWindowTest, TheListCannotCloseWhileItLoadsAndSaysWhenItFailed) {
    DetailListRequest r{.mode = 0, .partnerId = 1};
    TFrm_RE_SaleDetail10 w(nullptr, DetailListMembersOf(r));
    test::MessageBoxAnswerer answer;
    w.show();
    // The load begins as the window is shown, so it is already running here, before events are
    // processed. That makes the close request on the next line arrive during the load.
    ASSERT_TRUE(w.running());
    w.SpBtCloseClick();
    EXPECT_TRUE(w.isVisible());
    ASSERT_TRUE(test::ProcessUntil([&] { return !w.running(); }));
    EXPECT_TRUE(answer.texts.isEmpty());

    // The first load is finished by now, so dropping the table affects just the reload below. Mode
    // 0 reads the invoices and its statement fails.
    db::Connection(PoolDataDef).execute("drop table ss_invoice");
    w.N6Click();
    ASSERT_TRUE(test::ProcessUntil([&] { return !w.running(); }));
    // One message is expected, and the earlier rows must not stay behind: the grid has nothing
    // left to export.
    EXPECT_EQ(answer.texts, QStringList{QStringLiteral("加载数据失败！")});
    EXPECT_EQ(w.grid()->exportRowCount(), 0);
    // The failed load has ended, so the same close request that was ignored before now takes
    // effect.
    w.SpBtCloseClick();
    EXPECT_FALSE(w.isVisible());
}

} // namespace
} // namespace arap

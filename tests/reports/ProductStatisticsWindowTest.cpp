/*
 * Drives the three statistics windows through their widgets and checks what they show, open and
 * change in the database. Queries and deletions finish later than the click that starts them, so a
 * test waits for the run before it reads the rows. Subclasses record the bills and failure lists a
 * window would open. Rights are replaced in the middle of a test to see the same action refused
 * and then allowed. Row numbers come in two kinds, view rows that include group rows and table
 * rows that do not, and the grid model converts between them.
 */
#include "app/ui/KeyboardFocus.h"
#include "app/ui/WaitBox.h"
#include "data/Rights.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridDelegate.h"
#include "platform/grid/GridModel.h"
#include "platform/sys/Clock.h"
#include "reports/RE_SaleDetail10.h"
#include "reports/RE_SaleDetail11.h"
#include "reports/RE_SaleDetail6.h"
#include "reports/RE_SaleDetail7.h"
#include "reports/ReportsWindows.h"
#include "shell/Main.h"
#include "shell/ShellWindows.h"
#include "tests/reports/ProductFixture.h"
#include "tests/reports/ReportWindowDriver.h"
#include "tests/support/MainWindowStart.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/UiDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace arap {
namespace {

/// The product detail with the bill host replaced: the bills it would open.
class DetailWithFakeOpener : public TFrm_RE_SaleDetail11 {
public:
    // Pairs of bill type and bill id, in the order of the calls.
    QVector<QPair<int, int>> opened;

protected:
    void openBill(int billType, int billId) override { opened.push_back({billType, billId}); }
};

/// The write-off statistics with the failure list caught.
class WriteOffsWithFailureList : public TFrm_RE_SaleDetail7 {
public:
    QStringList failureLists;

protected:
    // Recording the text keeps a dialog from opening in the middle of the test and lets its exact
    // wording be compared.
    void ShowFailureList(const QString& failures) override { failureLists << failures; }
};

class ProductStatisticsWindowTest : public test::ReportWindowTest<test::ProductFixture, 5> {
protected:
    static void Wait(ReportFrame& w) { test::WaitForRuns(w); }
    /// Every row of the last run.
    static void Unfiltered(ReportFrame& w) {
        // CheckBox1 switches the date range. Clearing it has no effect on the rows until the query
        // is run again, which the next call starts.
        test::Part<QCheckBox>(w, "CheckBox1")->setChecked(false);
        w.SpeedButton3Click();
        Wait(w);
    }
};

TEST_F(ProductStatisticsWindowTest, TheThreeCommandsOpenTheirWindowsOnceEachUnderTheirRights) {
    const char* const commands[][2] = {
        {"B_T_CPMXTJ", "产品明细统计"}, {"B_T_CPHZTJ", "产品汇总统计"}, {"B_T_XZTJ", "销账统计"}};
    // Holds the browse rights of the detail and the write-offs, joined by a dash, but not 0103302,
    // the one for the summary. That is why the summary's caption is handed over separately below.
    Rights(QStringLiteral("其他权限"), QStringLiteral("0104202-0103402"));
    main_ = test::StartMainWindow();
    ExpectCommandsOpenOnce(commands, QStringLiteral("产品汇总统计"), 5);
}

TEST_F(ProductStatisticsWindowTest, ProductDetailGroupsMergesAndTakesTheBillTypeChosenNow) {
    auto& w = Open<DetailWithFakeOpener>();
    EXPECT_EQ(test::Part<QLabel>(w, "Label12")->text(), "产品资料：");
    EXPECT_EQ(test::Part<QLabel>(w, "Label2")->text(), "往来单位：");
    EXPECT_FALSE(test::Part<QCheckBox>(w, "CheckBox3")->isEnabled());
    EXPECT_TRUE(test::Part<QRadioButton>(w, "RadioGroup2_1")->isChecked()); // 往来单位
    Unfiltered(w);
    const int receivable = w.rows().rowCount();
    ASSERT_GT(receivable, 0);
    for (int r = 0; r < receivable; ++r)
        ASSERT_EQ(w.rows().integer(r, "billtype"), 0);

    // Grouping per item, without a new "统计": the bill type chosen now applies.
    test::Part<QComboBox>(w, "Box_Billtype")->setCurrentIndex(1);
    test::Part<QCheckBox>(w, "CheckBox23")->click();
    Wait(w);
    EXPECT_EQ(w.grid()->model()->groupFields(), QStringList{"by_companyname"});
    ASSERT_GT(w.rows().rowCount(), 0);
    for (int r = 0; r < w.rows().rowCount(); ++r)
        ASSERT_EQ(w.rows().integer(r, "billtype"), 1);
    // The position matches the radio button's number: item 0 groups by product name, item 1 by
    // partner, which is the default checked above.
    const char* columns[] = {"name", "by_companyname", "ywy_name", "department_name"};
    for (int item = 0; item < 4; ++item) {
        test::Part<QRadioButton>(w, ("RadioGroup2_" + std::to_string(item)).c_str())->click();
        Wait(w);
        EXPECT_EQ(w.grid()->model()->groupFields(), QStringList{QLatin1String(columns[item])});
    }
    test::Part<QCheckBox>(w, "CheckBox23")->click();
    Wait(w);
    EXPECT_TRUE(w.grid()->model()->groupFields().isEmpty());

    // Merging: lines of one bill stand together (by posting date), so the bill number merges.
    int billColumn = -1;
    // The column is looked up by field because its position depends on the grid's layout.
    for (int c = 0; c < w.grid()->columns().size(); ++c)
        if (w.grid()->columns()[c].field == "billcode")
            billColumn = c;
    ASSERT_GE(billColumn, 0);
    // Counts rows whose bill number is merged with the row above, starting at 1 because row 0 has
    // none above. Table row counts can serve as view rows here only because grouping was switched
    // off before. A bill with three adjacent lines adds 2.
    const auto merges = [&] {
        int n = 0;
        for (int v = 1; v < w.rows().rowCount(); ++v)
            n += w.grid()->mergesWithRowAbove(v, billColumn);
        return n;
    };
    EXPECT_GT(merges(), 0);
    // This click switches merging off, so the same count must fall to zero.
    test::Part<QCheckBox>(w, "CB_Filter")->click();
    Wait(w);
    EXPECT_EQ(merges(), 0);
}

TEST_F(ProductStatisticsWindowTest, ProductDetailOpensTheRowsBillUnderItsQueryRight) {
    auto& w = Open<DetailWithFakeOpener>();
    // Type 1 is chosen so that the recorded pair proves the row's own type is passed on, and the
    // refusal names the payable query.
    test::Part<QComboBox>(w, "Box_Billtype")->setCurrentIndex(1);
    Unfiltered(w);
    ASSERT_GT(w.rows().rowCount(), 0);
    const int bill = int(w.rows().integer(0, "saleid"));
    Rights(QStringLiteral("其他权限"), QStringLiteral("0101302"));
    {
        // Lives in its own block so that it answers and records just the message of the refused
        // attempt.
        test::MessageBoxAnswerer answer;
        w.cxGDBTV_MDblClick(0);
        EXPECT_TRUE(w.opened.isEmpty());
        EXPECT_EQ(answer.texts.value(0), RightRefusalText("应付查询", RightOperation::Browse));
    }
    // With this right in place the same double click goes through without reopening the window.
    Rights(QStringLiteral("其他权限"), QStringLiteral("0101902"));
    w.cxGDBTV_MDblClick(0);
    ASSERT_EQ(w.opened.size(), 1);
    EXPECT_EQ(w.opened[0], qMakePair(1, bill));
}

TEST_F(ProductStatisticsWindowTest, ProductSummaryGroupsByCategoryAndDrillsDownByProduct) {
    auto& w = Open<TFrm_RE_SaleDetail6>();
    EXPECT_EQ(test::Part<QCheckBox>(w, "CheckBox23")->text(), "类别分组小计");
    // There is a single way to group here, by category, so no choice of group field is offered.
    EXPECT_EQ(w.findChild<QRadioButton*>("RadioGroup2_0"), nullptr);
    test::Part<QCheckBox>(w, "CheckBox23")->click();
    Wait(w);
    EXPECT_EQ(w.grid()->model()->groupFields(), QStringList{"by_goodstype"});
    Unfiltered(w);
    ASSERT_GT(w.grid()->exportRowCount(), 0);
    test::Part<QLineEdit>(w, "Edit3")->setText("O'Neil");
    // Typing alone does not search; CheckBox6 switches the product text on. The quoted name then
    // has to find exactly one product.
    test::Part<QCheckBox>(w, "CheckBox6")->setChecked(true);
    w.SpeedButton3Click();
    Wait(w);
    ASSERT_EQ(w.rows().rowCount(), 1);
    QVector<DetailListRequest> requests;
    // Requests are caught here instead of opening the list, so their content can be checked field
    // by field.
    RegisterDetailListOpener(
        [&](QWidget*, const DetailListRequest& request) { requests << request; });
    w.cxGDBTV_MDblClick(0);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].mode, 7);
    EXPECT_EQ(requests[0].goodsId, w.rows().integer(0, "goodsid"));
    EXPECT_TRUE(requests[0].inForceOnly);
    // Empty because the date range was switched off before the run; the list has to cover the same
    // unrestricted dates as the row.
    EXPECT_TRUE(requests[0].conditions.dateColumn.isEmpty());
    // The search found the rows; the list takes the row's product, not the search.
    EXPECT_TRUE(ProductText(requests[0].conditions).isEmpty());
}

// The product search on and a text typed, a double click on a row in the middle of the grid
// opens the list of that product's lines in the counted bills: it loads, and says nothing.
TEST_F(ProductStatisticsWindowTest, ADoubleClickWithTheProductSearchOnListsTheRowsLines) {
    auto& w = Open<TFrm_RE_SaleDetail6>();
    test::Part<QCheckBox>(w, "CheckBox1")->setChecked(false);
    test::Part<QCheckBox>(w, "CheckBox6")->setChecked(true);
    // The text goes in through the keyboard focus, as from a user, so the field has to hold the
    // focus before typing starts.
    FocusForTyping(test::Part<QLineEdit>(w, "Edit3"));
    test::TypeText(QStringLiteral("螺"));
    test::Part<QToolButton>(w, "SpeedButton3")->click();
    Wait(w);
    DataGrid& grid = *w.grid();
    ASSERT_GE(grid.model()->rowCount(), 2);
    // The middle is a view row, for example 2 of 5, and is converted to a table row before its
    // product is read.
    const int middle = grid.model()->rowCount() / 2;
    const qint64 product = w.rows().integer(grid.model()->tableRow(middle), "goodsid");
    test::MessageBoxAnswerer answers;
    QSet<qint64> listed;
    // Starts at -1, so a list that never loaded can be told from one that loaded empty.
    int lines = -1;
    // Installed before the double click, since the list opens as a modal window and the test gets
    // no turn of its own until it closes. The script answers false until the list is visible and
    // its query has ended, then collects the products and closes it.
    test::UiScript list([&] {
        auto* l = qobject_cast<TFrm_RE_SaleDetail10*>(QApplication::activeModalWidget());
        if (!l || !l->isVisible() || l->running())
            return false;
        lines = l->rows().rowCount();
        for (int i = 0; i < lines; ++i)
            listed << l->rows().integer(i, "goodsid");
        l->close();
        return true;
    });
    QTableView* view = grid.view();
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                       view->visualRect(grid.model()->index(middle, 1)).center());
    ASSERT_TRUE(test::ProcessUntil([&] { return list.finished(); }));
    EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join(' ').toStdString();
    EXPECT_GT(lines, 0);
    // The set drops repeats, so equality means that no line of another product was listed.
    EXPECT_EQ(listed, QSet<qint64>{product});
}

// The factory layout of 销账统计 shows each write-off's state, in the bill-state colours: orange
// and bold for one in force, not the grey of a zero amount.
TEST_F(ProductStatisticsWindowTest, WriteOffsShowTheirStateInTheBillStateColours) {
    auto& w = Open<TFrm_RE_SaleDetail7>();
    Unfiltered(w);
    DataGrid& grid = *w.grid();
    const int column = grid.model()->columnOfField(QStringLiteral("billstate"));
    ASSERT_GE(column, 0);
    // A selected row could be drawn in selection colours, so the selection is dropped before the
    // looks are read.
    grid.clearSelection();
    int shown = 0;
    for (int v = 0; v < grid.model()->rowCount(); ++v) {
        const int tableRow = grid.model()->tableRow(v);
        // A negative table row marks a group row, which holds no write-off and is passed over.
        if (tableRow < 0)
            continue;
        ++shown;
        EXPECT_EQ(grid.model()->displayText(tableRow, column), QStringLiteral("0")) << v;
        const GridStyle look = DataCellLook(grid, v, column);
        EXPECT_EQ(look.textColor, QColor(250, 140, 22)) << v;
        EXPECT_TRUE(look.font.bold()) << v;
    }
    EXPECT_GT(shown, 2);
}

class WriteOffDeleteTest : public ProductStatisticsWindowTest {
protected:
    // Reads through a connection of its own, so the figure comes from the database and not from
    // the window's rows.
    static double Number(const QString& sql, const QVariantList& params) {
        db::Connection c(PoolDataDef);
        return c.scalar(sql, params).toDouble();
    }
};

TEST_F(WriteOffDeleteTest, DeletesTheSelectedWriteOffsAndListsTheOneAlreadyGone) {
    auto& w = Open<WriteOffsWithFailureList>();
    EXPECT_EQ(test::Part<QToolButton>(w, "SpdSelDate")->text(), "销账日期：");
    EXPECT_TRUE(test::Part<QCheckBox>(w, "CheckBox23")->isChecked());
    Unfiltered(w);
    ASSERT_EQ(w.grid()->model()->groupFields(), QStringList{"billtype"});
    ASSERT_GE(w.rows().rowCount(), 3);
    // Three rows from the first group; the middle one is deleted behind the window's back.
    DataGrid& grid = *w.grid();
    // Collects table rows in view order and skips group rows, whose table row is negative.
    QVector<int> picked;
    for (int v = 0; v < grid.model()->rowCount() && picked.size() < 3; ++v)
        if (grid.model()->tableRow(v) >= 0)
            picked << grid.model()->tableRow(v);
    ASSERT_EQ(picked.size(), 3);
    const qint64 gone = w.rows().integer(picked[1], "badactid");
    // View rows count from 0 and positions from 1. With a group row at 0 and the first pick at 1,
    // the second pick at 2 has position 3.
    const int gonePosition = grid.model()->viewRowOf(picked[1]) + 1;
    EXPECT_GT(gonePosition, 2); // the group row above counts
    QVector<qint64> kept;
    for (int r : {picked[0], picked[2]})
        kept << w.rows().integer(r, "badactid");
    {
        db::Connection c(PoolDataDef);
        // Deleted elsewhere, its amount given back to its bill.
        c.execute("update ss_sale set x_y_amt=x_y_amt-(select t_amt from ss_badact where "
                  "badactid=:k),t_amt=t_amt+(select t_amt from ss_badact where badactid=:k) "
                  "where saleid=(select saleid from ss_badact where badactid=:k)",
                  {gone});
        // Has to follow the update, which reads the amount and the bill from the very row that is
        // removed here.
        c.execute("delete from ss_badact where badactid=?", {gone});
    }
    // Renews the selection before an attempt. The table rows in picked stay valid because nothing
    // has rerun the query or removed a row by then.
    const auto select = [&] {
        grid.clearSelection();
        for (int r : picked)
            grid.setRowSelected(r, true);
    };
    const int before = w.rows().rowCount();

    // Refused without the right; No changes nothing.
    Rights(QStringLiteral("其他权限"), QStringLiteral("0103402"));
    {
        // The answer is Yes, so what stops this attempt is the missing delete right and not the
        // reply to a question.
        test::MessageBoxAnswerer answer(test::MessageBoxAnswerer::Yes);
        select();
        w.SpBtDeleteClick();
        EXPECT_EQ(answer.texts.value(0), RightRefusalText("销账统计", RightOperation::Delete));
    }
    // Adds 0103405, the right to delete. From here on the question appears, and the answer
    // decides.
    Rights(QStringLiteral("其他权限"), QStringLiteral("0103402-0103405"));
    {
        test::MessageBoxAnswerer answer(test::MessageBoxAnswerer::No);
        select();
        w.SpBtDeleteClick();
        EXPECT_EQ(answer.texts.value(0), "是否确定删除？");
    }
    EXPECT_EQ(w.rows().rowCount(), before);
    EXPECT_TRUE(w.failureLists.isEmpty());

    // The bills are noted before the deletion, as their keys can no longer be read from the
    // write-offs afterwards.
    QVector<qint64> bills;
    for (qint64 key : kept)
        bills << qint64(Number("select saleid from ss_badact where badactid=?", {key}));
    {
        test::MessageBoxAnswerer answer(test::MessageBoxAnswerer::Yes);
        select();
        bool done = false;
        // Connected before the click so that the signal cannot be missed. The deletion is still
        // running when the click returns, which is why the wait overlay can be checked next.
        QObject::connect(&w, &TFrm_RE_SaleDetail7::deleteFinished, [&] { done = true; });
        w.SpBtDeleteClick();
        ASSERT_NE(WaitOverlayOf(&w), nullptr);
        EXPECT_TRUE(WaitOverlayOf(&w)->text().startsWith(QStringLiteral("正在保存数据，请稍候")));
        ASSERT_TRUE(test::ProcessUntil([&] { return done; }));
    }
    // Two rows leave the list. Neither of them may remain, so the third picked row, already gone
    // from the database, is still shown.
    EXPECT_EQ(w.rows().rowCount(), before - 2);
    for (int r = 0; r < w.rows().rowCount(); ++r)
        EXPECT_FALSE(kept.contains(w.rows().integer(r, "badactid")));
    ASSERT_EQ(w.failureLists.size(), 1);
    EXPECT_EQ(w.failureLists[0],
              QStringLiteral("序号%1：单据状态已改变或已删除！\r\n").arg(gonePosition));
    for (qint64 key : kept)
        EXPECT_EQ(Number("select count(*) from ss_badact where badactid=?", {key}), 0);
    // One log entry per write-off really deleted; the failed one leaves none.
    EXPECT_EQ(Number("select count(*) from xt_log where logflag=3", {}), 2);
    // An empty list: nothing, not even the question.
    test::Part<QDateEdit>(w, "DateTimePicker1")->setDate(QDate(2000, 1, 1));
    test::Part<QDateEdit>(w, "DateTimePicker2")->setDate(QDate(2000, 1, 2));
    test::Part<QCheckBox>(w, "CheckBox1")->setChecked(true);
    w.SpeedButton3Click();
    Wait(w);
    ASSERT_EQ(w.rows().rowCount(), 0);
    test::MessageBoxAnswerer answer(test::MessageBoxAnswerer::Yes);
    w.SpBtDeleteClick();
    EXPECT_TRUE(answer.texts.isEmpty());
    // The engine gives each written-off amount back to its bill.
    for (qint64 bill : bills) {
        // sum() over no rows is null, so ifnull supplies 0 for a bill whose last write-off was
        // deleted.
        const double left =
            Number("select ifnull(sum(t_amt),0) from ss_badact where saleid=?", {bill});
        EXPECT_NEAR(Number("select x_y_amt from ss_sale where saleid=?", {bill}), left, 1e-6);
        // The open and the written-off amount of a fixture bill add up to 1000. If 200 were
        // written off, deleting that moves the pair from 800 and 200 to 1000 and 0, leaving the
        // total unchanged.
        EXPECT_NEAR(Number("select t_amt+x_y_amt from ss_sale where saleid=?", {bill}), 1000, 1e-6);
    }
}

} // namespace
} // namespace arap

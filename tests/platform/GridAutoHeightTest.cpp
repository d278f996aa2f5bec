#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridRowHeights.h"
#include "platform/memtable/MemTable.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace arap;

namespace {

const QString kLongRemark = QStringLiteral(
    "这位客户要求每月月底前对账一次，发票随货同行，运费由我方承担，逾期超过三十天的货款按日加收"
    "万分之五的滞纳金，并且需要提前两天电话通知仓库安排送货");

/// A shown grid of partners: name and a remark column 160 wide; row 1 holds a remark far longer
/// than its column, the others a short one.
class GridAutoHeightTest : public ::testing::Test {
protected:
    void SetUp() override {
        table.setFields(
            {{"name", MemTable::FieldType::Text}, {"remark", MemTable::FieldType::Text}});
        table.appendLoadedRow({QStringLiteral("甲公司"), QStringLiteral("月结")});
        table.appendLoadedRow({QStringLiteral("乙公司"), kLongRemark});
        table.appendLoadedRow({QStringLiteral("丙公司"), QString()});
        grid.setColumns({{.field = "name", .caption = "单位名称", .width = 120},
                         {.field = "remark", .caption = "备注", .width = 160}});
        grid.setTable(&table);
        grid.resize(500, 400);
    }
    void show() {
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        grid.view()->viewport()->repaint();
    }
    int height(int viewRow) { return grid.view()->rowHeight(viewRow); }
    MemTable table;
    DataGrid grid;
};

} // namespace

// With the setting a row grows to the lines of its longest text and the others keep the one
// line; without it every row is one line high and long texts end in "…".
TEST_F(GridAutoHeightTest, ARowGrowsToItsWrappedTextOnlyWithTheSetting) {
    struct Case {
        bool on;
        bool taller;
    } cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases) {
        grid.setCellAutoHeight(c.on);
        show();
        EXPECT_EQ(grid.cellAutoHeight(), c.on);
        EXPECT_EQ(height(0), grid.rowHeight()) << c.on;
        EXPECT_EQ(height(2), grid.rowHeight()) << c.on;
        EXPECT_EQ(height(1) > height(0), c.taller) << c.on;
    }
    // The row is as high as the remark wrapped in the cell's text width (the column less its
    // padding and its grid line), with the cell's margins of a one-line row.
    const QFont font = grid.styles().content.font;
    const int lines = WrappedTextHeight(kLongRemark, font, 160 - 2 * kGridCellPadding - 1);
    EXPECT_GT(lines, 2 * QFontMetrics(font).height());
    EXPECT_EQ(height(1), lines + grid.rowHeight() - QFontMetrics(font).height());
    // Switched off again, every row is back to one line.
    grid.setCellAutoHeight(false);
    EXPECT_EQ(height(1), grid.rowHeight());
}

// A changed value, a wider column and a refill give the rows their new heights.
TEST_F(GridAutoHeightTest, HeightsFollowValuesColumnWidthsAndRefills) {
    grid.setCellAutoHeight(true);
    show();
    const int tall = height(1);
    ASSERT_GT(tall, grid.rowHeight());

    table.setValue(0, "remark", kLongRemark);
    grid.refreshRow(0);
    grid.view()->viewport()->repaint();
    EXPECT_EQ(height(0), tall);
    table.setValue(0, "remark", QStringLiteral("现结"));
    grid.refreshRow(0);
    grid.view()->viewport()->repaint();
    EXPECT_EQ(height(0), grid.rowHeight());

    grid.view()->horizontalHeader()->resizeSection(1, 320);
    grid.view()->viewport()->repaint();
    EXPECT_GT(height(1), grid.rowHeight());
    EXPECT_LT(height(1), tall);

    grid.beginUpdate();
    table.setValue(1, "remark", QString());
    grid.endUpdate();
    grid.view()->viewport()->repaint();
    EXPECT_EQ(height(1), grid.rowHeight());
}

// On a long list only the rows shown are measured; a row the grid moves to is measured before
// the view scrolls to it, so it is shown whole.
TEST(GridAutoHeightLarge, OnlyTheRowsShownAreMeasured) {
    const int n = 10000;
    MemTable table;
    table.setFields({{"name", MemTable::FieldType::Text}, {"remark", MemTable::FieldType::Text}});
    for (int i = 0; i < n; ++i)
        table.appendLoadedRow({QStringLiteral("单位%1").arg(i), i % 2 ? kLongRemark : QString()});
    DataGrid grid;
    grid.setColumns({{.field = "name", .caption = "单位名称", .width = 120},
                     {.field = "remark", .caption = "备注", .width = 160}});
    grid.setCellAutoHeight(true);
    grid.setTable(&table);
    grid.resize(500, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.view()->viewport()->repaint();
    QTableView* view = grid.view();
    EXPECT_GT(view->rowHeight(1), grid.rowHeight());
    EXPECT_EQ(view->rowHeight(n - 1), grid.rowHeight()) << "not measured while out of view";

    grid.setCurrentRow(n - 1);
    QApplication::processEvents();
    view->viewport()->repaint();
    EXPECT_GT(view->rowHeight(n - 1), grid.rowHeight());
    const QRect shown = view->visualRect(grid.model()->index(n - 1, 1));
    EXPECT_GE(shown.top(), 0);
    EXPECT_LE(shown.bottom(), view->viewport()->height());
}

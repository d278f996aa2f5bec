#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridRowHeights.h"
#include "platform/memtable/MemTable.h"
#include "tests/support/PaintedTexts.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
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

// A row grown past one line shows what fits on a line (a name, a figure) in its first line band,
// where a row of one line shows it, its wrapped texts from the top, each first line level with
// them, and opens a cell editor there too: centred in a row taller than the view, the figure
// and what is typed into it would stand below what the view shows. A row of one line is drawn
// and edited as before.
TEST_F(GridAutoHeightTest, ATallRowShowsAndEditsItsFiguresOnItsFirstLine) {
    table.setFields({{"name", MemTable::FieldType::Text},
                     {"remark", MemTable::FieldType::Text},
                     {"note", MemTable::FieldType::Text},
                     {"amt", MemTable::FieldType::Float}});
    const QString twoLines = QStringLiteral("发票随货同行，运费由我方承担");
    table.appendLoadedRow({QStringLiteral("甲公司"), QStringLiteral("月结"), QString(), 12.5});
    table.appendLoadedRow({QStringLiteral("乙公司"), kLongRemark, twoLines, 30.0});
    grid.setColumns({{.field = "name", .caption = "单位名称", .width = 120},
                     {.field = "remark", .caption = "备注", .width = 160},
                     {.field = "note", .caption = "说明", .width = 120},
                     {.field = "amt", .caption = "金额", .width = 90}});
    grid.setTable(&table);
    grid.setCellAutoHeight(true);
    grid.setEditable(true);
    show();
    QTableView* view = grid.view();
    const GridModel* model = grid.model();
    ASSERT_EQ(height(0), grid.rowHeight());
    ASSERT_GT(height(1), 4 * grid.rowHeight());
    const QFont font = grid.styles().content.font;
    ASSERT_GT(WrappedTextHeight(twoLines, font, 120 - 2 * kGridCellPadding - 1),
              QFontMetrics(font).height());
    test::PaintedTexts painted;
    view->viewport()->render(&painted, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    // Each cell's lines, placed from the top of its cell.
    const auto linesOf = [&](int row, int c) {
        const QRect cell = view->visualRect(model->index(row, c));
        QVector<test::PaintedTexts::Line> lines = painted.linesIn(QRectF(cell));
        for (test::PaintedTexts::Line& line : lines)
            line.box.translate(0, -cell.top());
        return lines;
    };
    const QVector<test::PaintedTexts::Line> oneLineName = linesOf(0, 0);
    ASSERT_EQ(oneLineName.size(), 1);
    // On one line the text stands in the middle of its row, as before.
    EXPECT_NEAR(oneLineName.first().box.center().y(), (height(0) - 1) / 2.0, 1.0);
    const struct {
        int column;
        int lines;
    } cells[] = {{0, 1}, {1, 0}, {2, 2}, {3, 1}};
    for (const auto& c : cells) {
        const QVector<test::PaintedTexts::Line> lines = linesOf(1, c.column);
        const std::string named = model->column(c.column).caption.toStdString();
        ASSERT_FALSE(lines.isEmpty()) << named;
        if (c.lines > 0)
            EXPECT_EQ(lines.size(), c.lines) << named;
        else
            EXPECT_GT(lines.size(), 4) << named;
        EXPECT_NEAR(lines.first().box.top(), oneLineName.first().box.top(), 0.5) << named;
        QString drawn;
        for (const test::PaintedTexts::Line& line : lines)
            drawn += line.text;
        EXPECT_EQ(drawn, model->displayText(1, c.column)) << named;
        EXPECT_LE(lines.last().box.bottom(), height(1)) << named;
    }
    // The row's number beside its first line, as a row of one line has it.
    QHeaderView* indicator = view->verticalHeader();
    test::PaintedTexts numbers;
    indicator->viewport()->render(&numbers, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    const auto numberOf = [&](int row) {
        const int top = indicator->sectionViewportPosition(row);
        const QVector<test::PaintedTexts::Line> lines =
            numbers.linesIn(QRectF(0, top, indicator->width(), indicator->sectionSize(row)));
        return lines.size() == 1 ? lines.first().box.translated(0, -top) : QRectF();
    };
    ASSERT_FALSE(numberOf(0).isNull());
    EXPECT_NEAR(numberOf(1).top(), numberOf(0).top(), 0.5);
    // The figure's editor, opened by the keys, on the row's first line; on a row of one line
    // the whole cell, as before.
    for (int row : {1, 0}) {
        const QModelIndex cell = model->index(row, 3);
        view->setFocus();
        view->setCurrentIndex(cell);
        QTest::keyClick(view, Qt::Key_7);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << row;
        EXPECT_EQ(editor->text(), QStringLiteral("7")) << row;
        const QRect at = view->visualRect(cell);
        EXPECT_EQ(editor->geometry(), QRect(at.topLeft(), QSize(at.width(), grid.rowHeight() - 1)))
            << row;
        QTest::keyClick(editor, Qt::Key_Escape);
    }
    // In a view lower than the row, scrolled by pixels into the middle of it, a click where the
    // figure's cell shows keeps the view still, as a press does; the figure typed then brings
    // the row's first line, where its editor opens, into view.
    grid.resize(500, 120);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QApplication::processEvents();
    ASSERT_GT(height(1), view->viewport()->height());
    view->verticalScrollBar()->setValue(view->rowViewportPosition(1) +
                                        view->verticalScrollBar()->value() + 40);
    const QModelIndex figure = model->index(1, 3);
    ASSERT_LT(view->visualRect(figure).top(), 0);
    const QRect shown = view->visualRect(figure) & view->viewport()->rect();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, shown.center());
    ASSERT_EQ(view->currentIndex(), figure);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_8);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("8"));
    EXPECT_EQ(view->visualRect(figure).top(), 0);
    EXPECT_TRUE(view->viewport()->rect().contains(editor->geometry()))
        << editor->geometry().top() << "+" << editor->geometry().height();
    QTest::keyClick(editor, Qt::Key_Escape);
    // A figure's cell the view shows only the left part of comes whole into view as it is
    // typed into.
    grid.resize(480, 300);
    QApplication::processEvents();
    view->horizontalScrollBar()->setValue(0);
    const QModelIndex first = model->index(0, 3);
    ASSERT_GT(view->visualRect(first).right(), view->viewport()->width());
    ASSERT_LT(view->visualRect(first).left(), view->viewport()->width());
    const QRect left = view->visualRect(first) & view->viewport()->rect();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, left.center());
    ASSERT_EQ(view->currentIndex(), first);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_9);
    editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(view->viewport()->rect().contains(editor->geometry()))
        << editor->geometry().left() << "+" << editor->geometry().width() << " in "
        << view->viewport()->width();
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

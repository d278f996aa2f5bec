// What a grid's cells show of their texts: every line of a wrapped name in whatever face the row
// is painted in, and a number whole on one line or, when its column is too narrow, as a row of
// "#" — never split over two lines nor cut to some of its digits, the same in the current row as
// in the others, and whole in the tooltip of a cell that shows "#".
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridRowHeights.h"
#include "platform/grid/GridView.h"
#include "platform/memtable/MemTable.h"
#include "tests/support/PaintedTexts.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

using namespace arap;

namespace {

const QString kWrappingName =
    QStringLiteral("上海华东贸易有限公司第二营业部浦东新区分店 Pudong Branch No. 2");

/// The lines a grid's cell shows, as its delegate paints them: only the lines that lie whole
/// inside the cell count, so a line the cell's bottom cuts off is missing.
QVector<test::PaintedTexts::Line> CellLines(DataGrid& grid, int viewRow, int column) {
    const QModelIndex index = grid.model()->index(viewRow, column);
    QStyleOptionViewItem option;
    option.rect = grid.view()->visualRect(index);
    test::PaintedTexts device;
    QPainter painter(&device);
    grid.view()->itemDelegate()->paint(&painter, option, index);
    painter.end();
    QVector<test::PaintedTexts::Line> whole;
    for (const test::PaintedTexts::Line& line : device.linesIn(option.rect))
        if (QRectF(option.rect).adjusted(-0.5, -0.5, 0.5, 0.5).contains(line.box))
            whole.push_back(line);
    return whole;
}

QString Joined(const QVector<test::PaintedTexts::Line>& lines) {
    QString out;
    for (const test::PaintedTexts::Line& line : lines)
        out += line.text;
    return out;
}

/// A text width at which `text` takes more lines in bold than in `font`.
int WidthWhereBoldTakesMoreLines(const QString& text, const QFont& font) {
    QFont bold = font;
    bold.setBold(true);
    for (int width = 60; width < 400; ++width)
        if (WrappedTextHeight(text, bold, width) > WrappedTextHeight(text, font, width))
            return width;
    return -1;
}

void ShowGrid(DataGrid& grid) {
    grid.resize(700, 400);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.view()->viewport()->repaint();
}

/// The lines the footer of `grid` paints in the cell of column `column`.
QVector<test::PaintedTexts::Line> FooterLines(DataGrid& grid, int column) {
    auto* footer = grid.view()->findChild<GridFooter*>();
    if (!footer)
        return {};
    test::PaintedTexts painted;
    footer->render(&painted);
    const QHeaderView* header = grid.view()->horizontalHeader();
    const int left = grid.view()->viewport()->geometry().left() - footer->geometry().left();
    const QRectF cell(left + header->sectionViewportPosition(column), 0,
                      header->sectionSize(column), footer->height());
    return painted.linesIn(cell);
}

/// Enters `amount` into the amount of each row of `grid`, an entry grid shown over `table`, as a
/// line's figure comes in after the grid took its widths.
void EnterAmount(DataGrid& grid, MemTable& table, double amount) {
    for (int row = 0; row < table.rowCount(); ++row)
        table.setValue(row, QStringLiteral("amount"), amount);
    grid.refresh();
    grid.view()->viewport()->repaint();
}

} // namespace

// A row is as high as the lines of its texts in the face it is painted in: the selection's bold
// on the current row, the bold a window's cell rule asks for; a row painted regular again is
// measured again.
TEST(GridCellText, EveryLineOfAWrappedNameShowsInTheFaceItsRowIsPaintedIn) {
    DataGrid probe;
    const QFont regular = probe.styles().content.font;
    ASSERT_FALSE(regular.bold());
    ASSERT_TRUE(probe.styles().selection.font.bold()) << "the current row is painted bold";
    const int textWidth = WidthWhereBoldTakesMoreLines(kWrappingName, regular);
    ASSERT_GT(textWidth, 0);
    QFont bold = regular;
    bold.setBold(true);
    const int margins = probe.rowHeight() - QFontMetrics(regular).height();
    const int boldHeight = WrappedTextHeight(kWrappingName, bold, textWidth) + margins;
    const int regularHeight = WrappedTextHeight(kWrappingName, regular, textWidth) + margins;

    const struct {
        const char* what;
        int currentRow;
        bool ruleMakesRowOneBold;
    } cases[] = {
        {"the current row, in the selection's bold", 1, false},
        {"a row the window's cell rule paints bold", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemTable table;
        table.setFields(
            {{"name", MemTable::FieldType::Text}, {"remark", MemTable::FieldType::Text}});
        table.appendLoadedRow({QStringLiteral("甲"), QStringLiteral("月结")});
        table.appendLoadedRow({kWrappingName, QStringLiteral("现结")});
        table.appendLoadedRow({QStringLiteral("丙"), QString()});
        DataGrid grid;
        // The text's width, the cell's padding and the column's grid line.
        grid.setColumns({{.field = "name",
                          .caption = "往来单位",
                          .width = textWidth + 2 * kGridCellPadding + 1},
                         {.field = "remark", .caption = "备注", .width = 100}});
        grid.setCellAutoHeight(true);
        grid.setTable(&table);
        if (c.ruleMakesRowOneBold)
            grid.setCellStyleRule([](const GridCellContext& ctx, GridCellStyle& style) {
                style.bold = ctx.tableRow == 1;
            });
        ShowGrid(grid);
        grid.setCurrentRow(c.currentRow);
        grid.view()->viewport()->repaint();

        EXPECT_EQ(grid.view()->rowHeight(1), boldHeight);
        const auto lines = CellLines(grid, 1, 0);
        EXPECT_GE(lines.size(), 2);
        EXPECT_EQ(Joined(lines).remove(' '), QString(kWrappingName).remove(' '));

        if (!c.ruleMakesRowOneBold) {
            grid.setCurrentRow(2);
            grid.view()->viewport()->repaint();
            EXPECT_EQ(grid.view()->rowHeight(1), regularHeight) << "painted regular again";
            EXPECT_EQ(Joined(CellLines(grid, 1, 0)).remove(' '),
                      QString(kWrappingName).remove(' '));
        }
    }
}

// A 15-digit amount shows whole on one line: in the data cells (rows that grow to their text or
// rows of one line), in a group's subtotal and in the footer, its column as wide as the widest of
// them needs however narrow its layout has it. An entry grid keeps the widths it opened with
// while figures are entered: there a figure wider than its column shows as a row of "#" across
// the cell. Its row never grows for it.
TEST(GridCellText, ANumberShowsWholeOnOneLineOrAsHashesInCellsSubtotalsAndFooter) {
    const QString amount = QStringLiteral("123,456,789,012.35");
    const struct {
        const char* what;
        int width;
        bool autoHeight;
        /// Entered into an entry grid after it opened, rather than shown as loaded.
        bool entered;
        bool fits;
    } cases[] = {
        {"narrow, rows grow to their text", 90, true, false, true},
        {"narrow, rows of one line", 90, false, false, true},
        {"narrow, entered, rows grow to their text", 90, true, true, false},
        {"narrow, entered, rows of one line", 90, false, true, false},
        {"wide, rows grow to their text", 220, true, false, true},
        {"wide, entered, rows of one line", 220, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemTable table;
        table.setFields(
            {{"kind", MemTable::FieldType::Text}, {"amount", MemTable::FieldType::Float}});
        table.appendLoadedRow({QStringLiteral("应收"), c.entered ? 1.0 : 123456789012.35});
        GridColumnSpec kind{.field = "kind", .caption = "类别", .width = 80};
        GridColumnSpec money{.field = "amount",
                             .caption = "金额",
                             .width = c.width,
                             .editor = GridEditorKind::Currency,
                             .displayFormat = "#,##0.00"};
        money.footer = {true, GridSummaryKind::Sum, GridSummaryPosition::Footer, "#,##0.00"};
        money.group = {true, GridSummaryKind::Sum, GridSummaryPosition::Footer, "#,##0.00"};
        DataGrid grid;
        grid.setColumns({kind, money});
        grid.setCellAutoHeight(c.autoHeight);
        grid.setEditable(c.entered);
        grid.setTable(&table);
        grid.setGroupFields({"kind"});
        grid.expandAll();
        ShowGrid(grid);
        if (c.entered)
            EnterAmount(grid, table, 123456789012.35);
        GridModel* m = grid.model();
        ASSERT_EQ(m->rowCount(), 3);
        ASSERT_EQ(m->rowKind(1), GridModel::RowKind::Data);
        ASSERT_EQ(m->rowKind(2), GridModel::RowKind::GroupFooter);

        const auto expectShown = [&](const QVector<test::PaintedTexts::Line>& lines,
                                     const char* where) {
            ASSERT_EQ(lines.size(), 1) << where;
            const QString shown = lines[0].text;
            if (c.fits)
                EXPECT_EQ(shown, amount) << where;
            else
                EXPECT_TRUE(!shown.isEmpty() && shown == QString(shown.size(), '#'))
                    << where << ": " << shown.toStdString();
        };
        EXPECT_EQ(grid.view()->rowHeight(1), grid.rowHeight());
        expectShown(CellLines(grid, 1, 1), "data cell");
        expectShown(CellLines(grid, 2, 1), "subtotal");

        expectShown(FooterLines(grid, 1), "footer");
    }
}

namespace {

/// The text advance of `text` in `font`, bold or not.
int Advance(const QString& text, QFont font, bool bold) {
    font.setBold(bold);
    return QFontMetrics(font).horizontalAdvance(text);
}

/// An amount column `width` wide, with a footer sum and group subtotals when `summed`.
GridColumnSpec AmountColumn(int width, bool summed) {
    GridColumnSpec money{.field = "amount",
                         .caption = "金额",
                         .width = width,
                         .editor = GridEditorKind::Currency,
                         .displayFormat = "#,##0.00"};
    if (summed) {
        money.footer = {true, GridSummaryKind::Sum, GridSummaryPosition::Footer, "#,##0.00"};
        money.group = {true, GridSummaryKind::Sum, GridSummaryPosition::Footer, "#,##0.00"};
    }
    return money;
}

/// The tooltip a hover at `at` on `widget` shows; empty when none.
QString TooltipAt(QWidget* widget, QPoint at) {
    QToolTip::hideText();
    QHelpEvent event(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

// A total is wider than every row it sums: its column, laid out for the rows, widens to it before
// it is painted, so it shows whole, not "#": a group's subtotal, the 合计 row's sum, and the whole
// list's total that a page of a longer list shows, which its window may give after the rows.
TEST(GridCellText, ATotalWiderThanItsRowsShowsWhole) {
    const QString total = QStringLiteral("1,200,000,000,000.00");
    const struct {
        const char* what;
        bool grouped;
        bool givenAfter;
    } cases[] = {
        {"a group's subtotal", true, false},
        {"the sum of the 合计 row", false, false},
        {"the whole list's total given after the rows", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemTable table;
        table.setFields(
            {{"kind", MemTable::FieldType::Text}, {"amount", MemTable::FieldType::Float}});
        for (int row = 0; row < 2; ++row)
            table.appendLoadedRow({QStringLiteral("应收"), c.givenAfter ? 1.0 : 600000000000.0});
        // The subtotal alone, without a 合计 of the same figure beside it.
        GridColumnSpec money = AmountColumn(60, true);
        if (c.grouped)
            money.footer = {};
        DataGrid grid;
        grid.setColumns({{.field = "kind", .caption = "类别", .width = 80}, money});
        grid.setTable(&table);
        if (c.grouped) {
            grid.setGroupFields({"kind"});
            grid.expandAll();
        }
        ShowGrid(grid);
        if (c.givenAfter) {
            ASSERT_EQ(grid.view()->columnWidth(1), 60);
            grid.setFooterSummarySource(
                [](int column) { return column == 1 ? QVariant(1.2e12) : QVariant(); });
            grid.view()->viewport()->repaint();
        }
        const QString widths =
            QStringLiteral("in a column %1 wide").arg(grid.view()->columnWidth(1));
        if (c.grouped) {
            const int subtotal = grid.model()->rowCount() - 1;
            ASSERT_EQ(grid.model()->rowKind(subtotal), GridModel::RowKind::GroupFooter);
            EXPECT_EQ(Joined(CellLines(grid, subtotal, 1)), total) << widths.toStdString();
        } else {
            ASSERT_EQ(grid.model()->footerText(1), total);
            EXPECT_EQ(Joined(FooterLines(grid, 1)), total) << widths.toStdString();
        }
    }
}

// The current row is painted bold, and bold digits are wider: in an entry grid, which keeps the
// widths it opened with while the figures are entered, at every width between the amount's
// regular and bold widths, the current row shows the figure every other row shows, never "#". A
// cell that shows "#" shows the figure in its tooltip, in the rows, a subtotal and the footer
// alike; any other cell keeps the grid's own hint.
TEST(GridCellText, TheCurrentRowShowsTheFigureTheOtherRowsShowAndAHiddenOneIsInItsTooltip) {
    const QString amount = QStringLiteral("220,000,000.11");
    DataGrid probe;
    const QFont regular = probe.styles().content.font;
    const int regularWidth = Advance(amount, regular, false);
    const int boldWidth = Advance(amount, regular, true);
    ASSERT_LT(regularWidth, boldWidth);
    // The text's width, the cell's padding and the column's grid line.
    const auto columnWidth = [](int textWidth) { return textWidth + 2 * kGridCellPadding + 1; };

    const struct {
        const char* what;
        int textWidth;
        QString shown; // empty: a row of "#"
    } cases[] = {
        {"as wide as the regular figure", regularWidth, amount},
        {"between regular and bold", (regularWidth + boldWidth) / 2, amount},
        {"a pixel short of bold", boldWidth - 1, amount},
        {"as wide as the bold figure", boldWidth, amount},
        {"narrower than the regular figure", regularWidth - 1, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemTable table;
        table.setFields(
            {{"kind", MemTable::FieldType::Text}, {"amount", MemTable::FieldType::Float}});
        table.appendLoadedRow({QStringLiteral("应收"), 1.0});
        table.appendLoadedRow({QStringLiteral("应收"), 1.0});
        const GridColumnSpec money = AmountColumn(columnWidth(c.textWidth), false);
        DataGrid grid;
        grid.setColumns({{.field = "kind", .caption = "类别", .width = 80}, money});
        grid.setToolTip(QStringLiteral("单击右键更多操作......"));
        grid.setEditable(true);
        grid.setTable(&table);
        ShowGrid(grid);
        EnterAmount(grid, table, 220000000.11);
        ASSERT_EQ(grid.view()->columnWidth(1), money.width);
        for (const int current : {0, 1}) {
            grid.setCurrentRow(current);
            grid.view()->viewport()->repaint();
            for (const int row : {0, 1}) {
                const auto lines = CellLines(grid, row, 1);
                ASSERT_EQ(lines.size(), 1)
                    << "row " << row << " with row " << current << " current";
                if (c.shown.isEmpty())
                    EXPECT_EQ(lines[0].text, QString(lines[0].text.size(), '#'));
                else
                    EXPECT_EQ(lines[0].text, c.shown) << "row " << row;
            }
            const QRect cell = grid.view()->visualRect(grid.model()->index(current, 1));
            EXPECT_EQ(TooltipAt(grid.view()->viewport(), cell.center()),
                      c.shown.isEmpty() ? amount : QStringLiteral("单击右键更多操作......"));
        }
    }

    // A subtotal and the footer that show "#" show their figures in their tooltips.
    MemTable table;
    table.setFields({{"kind", MemTable::FieldType::Text}, {"amount", MemTable::FieldType::Float}});
    table.appendLoadedRow({QStringLiteral("应收"), 1.0});
    DataGrid grid;
    grid.setColumns({{.field = "kind", .caption = "类别", .width = 80}, AmountColumn(60, true)});
    grid.setToolTip(QStringLiteral("单击右键更多操作......"));
    grid.setEditable(true);
    grid.setTable(&table);
    grid.setGroupFields({"kind"});
    grid.expandAll();
    ShowGrid(grid);
    EnterAmount(grid, table, 123456789012.35);
    ASSERT_EQ(grid.model()->rowKind(2), GridModel::RowKind::GroupFooter);
    const QRect subtotal = grid.view()->visualRect(grid.model()->index(2, 1));
    EXPECT_EQ(TooltipAt(grid.view()->viewport(), subtotal.center()),
              QStringLiteral("123,456,789,012.35"));
    auto* footer = grid.view()->findChild<GridFooter*>();
    ASSERT_NE(footer, nullptr);
    const QHeaderView* header = grid.view()->horizontalHeader();
    const int left = grid.view()->viewport()->geometry().left() - footer->geometry().left();
    const QPoint inFooter(left + header->sectionViewportPosition(1) + 30, footer->height() / 2);
    EXPECT_EQ(TooltipAt(footer, inFooter), QStringLiteral("123,456,789,012.35"));
    const QPoint kindFooter(left + 40, footer->height() / 2);
    EXPECT_EQ(TooltipAt(footer, kindFooter), QStringLiteral("单击右键更多操作......"));
}

// The hint of an empty grid is shown whole: on one line where the grid is wide enough, wrapped
// onto more where it is not (员工统计 at 835 x 500), never cut at both ends.
TEST(GridCellText, TheEmptyGridsHintIsWholeAtEveryWidth) {
    const QString hint = QStringLiteral("提示：当前没有可显示的数据！");
    for (const int width : {700, 160, 90}) {
        SCOPED_TRACE(width);
        MemTable table;
        table.setFields({{"name", MemTable::FieldType::Text}});
        DataGrid grid;
        grid.setColumns({{.field = "name", .caption = "员工", .width = 80}});
        grid.setTable(&table);
        grid.setNoDataText(hint);
        grid.resize(width, 300);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        const test::ShownText shown = test::TextShownWithin(*grid.view()->viewport());
        EXPECT_EQ(shown.text, hint);
        EXPECT_TRUE(shown.within);
        if (width == 700) {
            EXPECT_EQ(shown.lines, 1);
        }
    }
}

// Beside columns kept in view (a report's fixed band), the hint of an empty grid stands whole in
// the part of the grid they leave, never under them, at a wide and at a narrow grid.
TEST(GridCellText, TheEmptyGridsHintStandsBesideTheFixedColumns) {
    const QString hint = QStringLiteral("提示：当前没有可显示的数据！");
    for (const int width : {900, 360}) {
        SCOPED_TRACE(width);
        MemTable table;
        table.setFields({{"name", MemTable::FieldType::Text},
                         {"code", MemTable::FieldType::Text},
                         {"amt", MemTable::FieldType::Float}});
        DataGrid grid;
        grid.setColumns({{.field = "name", .caption = "名称", .width = 90, .band = "产品"},
                         {.field = "code", .caption = "编号", .width = 60, .band = "产品"},
                         {.field = "amt", .caption = "金额", .width = 400, .band = "销售"}});
        grid.setFixedBand(QStringLiteral("产品"));
        grid.setTable(&table);
        grid.setNoDataText(hint);
        grid.resize(width, 300);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        // The overlay that keeps the fixed columns in view hides what lies under it.
        const auto* fixed = grid.view()->findChild<QTableView*>(QStringLiteral("FixedColumns"));
        ASSERT_NE(fixed, nullptr);
        ASSERT_TRUE(fixed->isVisible());
        const int covered = fixed->geometry().right() + 1 - grid.view()->viewport()->x();
        ASSERT_EQ(covered, 150);
        const test::ShownText shown = test::TextShownWithin(*grid.view()->viewport(), covered);
        EXPECT_EQ(shown.text, hint);
        EXPECT_TRUE(shown.within);
    }
}

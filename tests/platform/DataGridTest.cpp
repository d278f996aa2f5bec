/*
 * Drives a real, shown DataGrid with simulated mouse and key events and reads the outcome back
 * from the view, the model, the painted pixels and the MemTable behind it. The main fixture fills
 * a small table and hands the grid a pointer to it, so a test can compare what the grid shows with
 * what the table stores; the two differ while a row's edits are pending. Tests that need other
 * data, such as many columns or many rows, build their own table and grid. The Tab tests place the
 * grid between two line edits, because leaving the grid needs somewhere for the focus to go.
 * Pointer positions are worked out from the live geometry, so the window has to be exposed before
 * a test clicks, and active before it follows the focus.
 */
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridHeaders.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridStyleSet.h"
#include "platform/memtable/MemTable.h"
#include "platform/sys/ProgramFont.h"
#include "tests/support/HeaderCaptions.h"
#include "tests/support/PaintedTexts.h"
#include "tests/support/UiDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace arap;

namespace {
// Sets just the field, caption and width; everything else in the column keeps its default until
// the caller changes it. The texts go through fromUtf8 because the captions are Chinese literals.
GridColumnSpec spec(const char* field, const char* caption, int width) {
    GridColumnSpec c;
    c.field = QString::fromUtf8(field);
    c.caption = QString::fromUtf8(caption);
    c.width = width;
    return c;
}

/// A shown grid over five partners: name, category, balance (currency), flag (check box).
class DataGridTest : public ::testing::Test {
protected:
    // A fatal failure in here makes gtest skip the test body, so the tests can rely on an exposed
    // grid with real cell geometry.
    void SetUp() override {
        table.setFields({{"companyid", MemTable::FieldType::Integer},
                         {"name", MemTable::FieldType::Text},
                         {"t_balance", MemTable::FieldType::Float},
                         {"khflag", MemTable::FieldType::Integer},
                         {"remark", MemTable::FieldType::Text}});
        const char* names[] = {"甲公司", "乙公司", "丙公司", "丁公司", "戊公司"};
        // The balances come out as -1000.5, 0, 1000.5, 2001 and 3001.5, which add up to 5002.5,
        // and the flags as 0, 1, 0, 1, 0. The footer, sort, grouping and export checks below
        // depend on these numbers.
        for (int i = 0; i < 5; ++i)
            table.appendLoadedRow(
                {i + 1, QString::fromUtf8(names[i]), (i - 1) * 1000.5, i % 2, QVariant()});
        GridColumnSpec name = spec("name", "单位名称", 120);
        // The format of this count is plain text without a number pattern, so the footer shows the
        // word itself and not the count of rows; the export test checks that.
        name.footer = {true, GridSummaryKind::Count, GridSummaryPosition::Footer, "合计"};
        GridColumnSpec balance = spec("t_balance", "余额", 90);
        balance.editor = GridEditorKind::Currency;
        balance.displayFormat = "#,##0.00";
        balance.footer = {true, GridSummaryKind::Sum, GridSummaryPosition::Footer, "#,##0.00"};
        GridColumnSpec flag = spec("khflag", "客户", 50);
        flag.editor = GridEditorKind::CheckBox;
        GridColumnSpec hidden = spec("remark", "备注", 80);
        // The hidden column keeps its place as column 3 in the model, so column numbers in the
        // tests count it, while the export leaves it out.
        hidden.visible = false;
        grid.setColumns({name, balance, flag, hidden});
        grid.setTable(&table);
        grid.resize(600, 300);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    QTableView* view() { return grid.view(); }
    // The rectangle is in the coordinates of the view's viewport, so clicks built from it must be
    // sent to the viewport and not to the view. The row is the one shown, which differs from the
    // table's row once the grid is sorted or grouped.
    QRect cellRect(int viewRow, int column) {
        return view()->visualRect(grid.model()->index(viewRow, column));
    }
    void click(int viewRow, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, modifiers,
                          cellRect(viewRow, column).center());
    }
    /// The cell editor that is open now (closed ones wait for deletion).
    QLineEdit* openEditor() {
        // A closed editor is removed by a deferred delete, which is handled here so that the
        // search below does not meet it. The result is null when no editor is visible, so callers
        // assert on it before use.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QLineEdit* e : view()->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    }
    // Members are destroyed in reverse order, so the table has to be declared before the grid that
    // holds a pointer to it.
    MemTable table;
    DataGrid grid;
};
} // namespace

TEST_F(DataGridTest, ColumnsCaptionsWidthsAndBands) {
    QHeaderView* header = view()->horizontalHeader();
    EXPECT_EQ(header->sectionSize(0), 120);
    EXPECT_EQ(header->sectionSize(1), 90);
    EXPECT_TRUE(header->isSectionHidden(3));
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), "余额");
    // The height of a single caption row has to be taken before the bands are set, because the
    // banded header is compared with three times this value.
    const int plain = header->height();

    QVector<GridColumnSpec> columns = grid.columns();
    // Column 1 has a band, a sub-band and a caption, which makes three levels for the whole
    // header, although column 2 has no sub-band and column 0 has neither.
    columns[1].band = "期初";
    columns[1].subBand = "应收";
    columns[2].band = "期初";
    grid.setColumns(columns);
    auto* banded = static_cast<GridColumnHeader*>(header);
    EXPECT_EQ(banded->levels(), 3);
    EXPECT_EQ(header->height(), plain * 3);
    // A press on a band does not sort; a press on a caption does.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(1) + 10, 5));
    // A point 5 pixels from the top lies in the band level, and -1 means that no column is sorted.
    // The next clicks aim 5 pixels above the bottom, where the caption is.
    EXPECT_EQ(grid.model()->sortColumn(), -1);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(1) + 10, header->height() - 5));
    EXPECT_EQ(grid.model()->sortColumn(), 1);
    EXPECT_EQ(grid.model()->sortOrder(), Qt::AscendingOrder);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(1) + 10, header->height() - 5));
    EXPECT_EQ(grid.model()->sortOrder(), Qt::DescendingOrder);
    // Descending order puts the largest balance, 3001.5, into the first shown row, and the text
    // comes back in the column's display format.
    EXPECT_EQ(grid.model()->data(grid.model()->index(0, 1)).toString(), "3,001.50");
    // Turning sorting off does not undo the sort in force: the click on column 0 is ignored and
    // column 1 stays the sorted one.
    grid.setSortingEnabled(false);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(0) + 10, header->height() - 5));
    EXPECT_EQ(grid.model()->sortColumn(), 1);
}

// A caption wraps to the width its column shows it in, and the header grows to hold every line of
// it: as the columns come, as a drag of a header's edge narrows a column, beside the sort mark,
// under bands; it is one row high again once every caption fits on one line.
TEST_F(DataGridTest, TheHeaderGrowsToShowEveryWrappedCaptionWhole) {
    QHeaderView* header = view()->horizontalHeader();
    // The row height is the yardstick for the whole test. The header must start at exactly one
    // row, or the later comparisons of growth would prove nothing.
    const int oneRow = static_cast<GridColumnHeader*>(header)->rowHeight();
    ASSERT_EQ(header->height(), oneRow);
    const auto settled = [&] {
        // The header follows its sections once they have settled.
        return test::ProcessUntil([&] { return header->height() == header->sizeHint().height(); });
    };
    // Joins the captions that are cut into one string, so a failure prints which ones they are; an
    // empty string means every caption is shown whole.
    const auto cut = [&] { return test::CaptionsCutIn(*header).join(", ").toStdString(); };
    QVector<GridColumnSpec> columns = grid.columns();
    columns[0].caption = "当日日期连续流水";
    columns[1].caption = "日期包含分隔符";
    columns[2].caption = "按部门生成编号";
    grid.setColumns(columns);
    ASSERT_TRUE(settled());
    EXPECT_GT(header->height(), oneRow) << "the captions of the narrow columns wrap";
    EXPECT_EQ(cut(), "");

    const int before = header->height();
    // The last pixel inside section 0 is within reach of the resize handle between the sections,
    // so a press there starts a drag of the width and not a sort.
    const int edge = header->sectionViewportPosition(0) + header->sectionSize(0) - 1;
    const int y = header->height() / 2;
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
    // The drag goes in two moves, 80 pixels in all, which takes the column from 120 to about 40.
    QTest::mouseMove(header->viewport(), QPoint(edge - 40, y));
    QTest::mouseMove(header->viewport(), QPoint(edge - 80, y));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge - 80, y));
    // Proves that the drag really resized the column. Without it, a press that missed the handle
    // would show up only as a puzzling failure of the height check.
    ASSERT_LT(header->sectionSize(0), 45);
    ASSERT_TRUE(settled());
    EXPECT_GT(header->height(), before) << "the narrowed column's caption takes more lines";
    EXPECT_EQ(cut(), "");

    const int unsorted = header->height();
    // The column is still at its dragged width of about 40 here, so the little room that the sort
    // mark takes is enough to force one more line.
    grid.sortByColumn(0, Qt::AscendingOrder);
    ASSERT_TRUE(settled());
    EXPECT_GT(header->height(), unsorted) << "the sort mark takes room from the caption";
    EXPECT_EQ(cut(), "");

    columns[1].band = "期初";
    columns[1].subBand = "应收";
    columns[2].band = "期初";
    // At 40 pixels the captions must wrap under their bands as well, so the header has to be
    // higher than its three levels of one row each.
    for (GridColumnSpec& c : columns)
        c.width = 40;
    grid.setColumns(columns);
    ASSERT_TRUE(settled());
    EXPECT_GT(header->height(), 3 * oneRow);
    EXPECT_EQ(cut(), "");

    // Wide columns without bands let the header shrink again, which checks that the height is
    // worked out anew and does not only ever grow.
    for (GridColumnSpec& c : columns) {
        c.width = 200;
        c.band.clear();
        c.subBand.clear();
    }
    grid.setColumns(columns);
    ASSERT_TRUE(settled());
    EXPECT_EQ(header->height(), oneRow);
    EXPECT_EQ(cut(), "");
}

// A click on a header at the right of a grid wider than its window sorts by that column and
// leaves it where it was clicked, with the current row moved to its new place and shown, in
// either order and whichever cell was current.
TEST(DataGridSort, AHeaderClickAtTheRightKeepsTheColumnAndTheCurrentRowInView) {
    MemTable table;
    QVector<MemTable::Field> fields;
    QVector<GridColumnSpec> columns;
    // Twelve columns of 100 pixels are far wider than the window of 420, so the last one can be
    // seen only after scrolling to the right.
    const int columnCount = 12;
    for (int c = 0; c < columnCount; ++c) {
        fields.push_back({QStringLiteral("f%1").arg(c), MemTable::FieldType::Integer});
        columns.push_back(
            {.field = QStringLiteral("f%1").arg(c), .caption = QStringLiteral("列%1").arg(c)});
        columns.back().width = 100;
    }
    table.setFields(fields);
    for (int r = 0; r < 60; ++r) {
        QVector<QVariant> row;
        for (int c = 0; c < columnCount; ++c)
            row << (c == columnCount - 1 ? (r * 37) % 60 : r);
        // The last column holds each number from 0 to 59 once, in mixed order, since 37 and 60
        // share no factor. Table row 7 gets 259 % 60 = 19, so it moves to shown row 19 in
        // ascending order and to row 40 in descending order, and both need a scroll to come into
        // view.
        table.appendLoadedRow(row);
    }
    const struct {
        const char* what;
        int currentColumn;
    } cases[] = {{"the first cell current", 0}, {"a cell at the right current", columnCount - 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DataGrid grid;
        grid.setColumns(columns);
        grid.setTable(&table);
        grid.resize(420, 300);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        QTableView* view = grid.view();
        QHeaderView* header = view->horizontalHeader();
        const int currentRow = 7;
        grid.setCurrentRow(currentRow);
        view->setCurrentIndex(grid.model()->index(currentRow, c.currentColumn));
        // Scrolling comes after the current cell is set, because setting a current cell at the
        // left may scroll the view back to it.
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
        const int last = columnCount - 1;
        const int before = header->sectionViewportPosition(last);
        // The last column must be wholly in view before the click. Otherwise a scroll that merely
        // reveals it would look like the column moving.
        ASSERT_GE(before, 0);
        ASSERT_LE(before + header->sectionSize(last), view->viewport()->width());
        // The first click on the header sorts ascending and the second, on the same column, turns
        // the order round; the loop walks through both without resetting the grid.
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            QTest::mouseClick(
                header->viewport(), Qt::LeftButton, Qt::NoModifier,
                QPoint(header->sectionViewportPosition(last) + 20, header->height() / 2));
            QApplication::processEvents();
            ASSERT_EQ(grid.model()->sortColumn(), last);
            EXPECT_EQ(grid.model()->sortOrder(), order);
            EXPECT_EQ(header->sectionViewportPosition(last), before) << "the column stays put";
            // This stays 7 although the row is now shown elsewhere, so currentRow() counts rows of
            // the table and not rows of the view.
            EXPECT_EQ(grid.currentRow(), currentRow);
            EXPECT_EQ(view->currentIndex().column(), c.currentColumn);
            // The view's current index follows the row to its new place, so its rectangle tells
            // whether the row was scrolled into view.
            const QRect row = view->visualRect(view->currentIndex());
            EXPECT_GE(row.top(), 0);
            EXPECT_LE(row.bottom(), view->viewport()->height());
        }
    }
}

// Follows one selection through a chain of steps, each starting from the result of the one before,
// so their order matters. A plain click sets the anchor at row 1, Shift extends from it to row 3,
// and Ctrl adds row 0 and takes row 2 out again.
TEST_F(DataGridTest, RowSelectionByMouseKeyboardAndCheckBoxes) {
    QSignalSpy current(&grid, &DataGrid::currentRowChanged);
    click(1, 0);
    EXPECT_EQ(grid.selectedRows(), QVector<int>({1}));
    EXPECT_EQ(grid.currentRow(), 1);
    EXPECT_GE(current.count(), 1);
    click(3, 0, Qt::ShiftModifier);
    EXPECT_EQ(grid.selectedRows(), QVector<int>({1, 2, 3}));
    click(0, 0, Qt::ControlModifier);
    EXPECT_EQ(grid.selectedRows(), QVector<int>({0, 1, 2, 3}));
    click(2, 0, Qt::ControlModifier);
    EXPECT_EQ(grid.selectedRows(), QVector<int>({0, 1, 3}));
    // The Ctrl click that took row 2 out still left it current, so Down goes to row 3 and selects
    // that row alone.
    QTest::keyClick(view(), Qt::Key_Down); // from the row clicked last
    EXPECT_EQ(grid.selectedRows(), QVector<int>({3}));

    grid.setCheckBoxSelection(true);
    auto* indicator = view()->verticalHeader();
    const auto boxAt = [&](int row) {
        // The row's cell in the indicator starts at x 0 of the indicator's own viewport. Asking
        // the indicator class for the box keeps the test in step with where the box is drawn.
        const QRect cell(0, indicator->sectionViewportPosition(row), indicator->width(),
                         indicator->sectionSize(row));
        return GridRowIndicator::checkBoxRect(cell).center();
    };
    QTest::mouseClick(indicator->viewport(), Qt::LeftButton, Qt::NoModifier, boxAt(0));
    QTest::mouseClick(indicator->viewport(), Qt::LeftButton, Qt::NoModifier, boxAt(2));
    // Row 3 is still selected from the key press above: a click on a box toggles its own row and
    // leaves the others as they are, with no Ctrl needed.
    EXPECT_EQ(grid.selectedRows(), QVector<int>({0, 2, 3}));
    QTest::mouseClick(indicator->viewport(), Qt::LeftButton, Qt::NoModifier, boxAt(2));
    EXPECT_EQ(grid.selectedRows(), QVector<int>({0, 3}));

    // The corner's box ticks every row, and a second click clears them.
    auto* corner = view()->findChild<QAbstractButton*>();
    ASSERT_NE(corner, nullptr);
    QTest::mouseClick(corner, Qt::LeftButton, Qt::NoModifier, QPoint(8, corner->height() / 2));
    EXPECT_EQ(grid.selectedRowCount(), 5);
    QTest::mouseClick(corner, Qt::LeftButton, Qt::NoModifier, QPoint(8, corner->height() / 2));
    EXPECT_EQ(grid.selectedRowCount(), 0);
}

// The row indicator's numbers: a ticked row's bold in the selection blue, every other row's
// regular in the window's text colour; group markers bold in their blue; grouped or not.
TEST_F(DataGridTest, OnlyTheNumbersOfSelectedRowsStandOut) {
    const QColor text(0, 0, 0), selected(24, 144, 255), group(0, 0, 255);
    struct Number {
        QString text;
        bool bold;
        QColor color;
    };
    // The ticked rows are rows of the table. In the grouped case, table row 3 is shown last, as
    // number 2 of the second group, because the numbering starts again in every group.
    const struct {
        const char* name;
        QStringList groupFields;
        QVector<int> ticked;
        QVector<Number> numbers;
    } cases[] = {
        {"plain",
         {},
         {1, 3},
         {{"1", false, text},
          {"2", true, selected},
          {"3", false, text},
          {"4", true, selected},
          {"5", false, text}}},
        {"nothing ticked",
         {},
         {},
         {{"1", false, text},
          {"2", false, text},
          {"3", false, text},
          {"4", false, text},
          {"5", false, text}}},
        // 客户 0: 甲, 丙, 戊; 客户 1: 乙, 丁 (ticked).
        {"grouped",
         {"khflag"},
         {3},
         {{"(1+)", true, group},
          {"1", false, text},
          {"2", false, text},
          {"3", false, text},
          {"(2+)", true, group},
          {"1", false, text},
          {"2", true, selected}}},
    };
    grid.setCheckBoxSelection(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Grouping is set before the ticks and replaced in each case, so no case inherits the
        // grouping or the ticks of the one before.
        grid.setGroupFields(c.groupFields);
        grid.setSelectedRows(c.ticked);
        QHeaderView* indicator = view()->verticalHeader();
        test::PaintedTexts painted;
        // Rendering onto a recording paint device gives the texts with their font and colour,
        // which is more exact than comparing pixels.
        indicator->render(&painted);
        QVector<test::PaintedTexts::Piece> pieces = painted.pieces();
        // The pieces are ordered from top to bottom, so the expectations do not depend on the
        // order in which the header paints its sections.
        std::sort(pieces.begin(), pieces.end(),
                  [](const auto& a, const auto& b) { return a.box.top() < b.box.top(); });
        // Must stop the test on a mismatch, because the loop indexes both lists together. The
        // grouped case has seven pieces: five rows and two group markers.
        ASSERT_EQ(pieces.size(), c.numbers.size());
        for (int i = 0; i < pieces.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(pieces[i].text, c.numbers[i].text);
            EXPECT_EQ(pieces[i].font.bold(), c.numbers[i].bold);
            EXPECT_EQ(pieces[i].color, c.numbers[i].color);
        }
    }
}

// A right press chooses rows as the desktop does, so that a context menu acts on the rows the
// grid shows chosen: on a row not selected it selects that row alone (Ctrl adds it, Shift the
// rows from the anchor), on a selected row it keeps the selection, beside the rows it changes
// nothing; in the cells and in the row indicator alike, and it makes its row current.
TEST_F(DataGridTest, RightPressChoosesItsRowUnlessItIsSelected) {
    grid.setCheckBoxSelection(true);
    auto* indicator = view()->verticalHeader();
    enum class Where { Cell, Indicator, IndicatorBox, BesideTheRows };
    // Turns a place and a row into a point in the coordinates of the widget that will get the
    // press: the indicator's viewport for its two places, the view's viewport for the others.
    const auto pointAt = [&](Where where, int row) {
        const QRect cell(0, indicator->sectionViewportPosition(row), indicator->width(),
                         indicator->sectionSize(row));
        switch (where) {
        case Where::Cell:
            return cellRect(row, 1).center();
        case Where::Indicator:
            return QPoint(cell.right() - 2, cell.center().y());
        case Where::IndicatorBox:
            return GridRowIndicator::checkBoxRect(cell).center();
        case Where::BesideTheRows:
            // Leaves the switch for the shared return below, a point 3 pixels above the bottom of
            // the viewport. The row, -1 in that case, plays no part in the point.
            break;
        }
        return QPoint(cellRect(0, 1).center().x(), view()->viewport()->height() - 3);
    };
    const struct {
        const char* what;
        QVector<int> selected; ///< before the press; the last one current
        Where where;
        int row;
        Qt::KeyboardModifiers modifiers;
        QVector<int> selectedAfter;
        int currentAfter;
    } cases[] = {
        {"an unselected middle row", {1}, Where::Cell, 3, Qt::NoModifier, {3}, 3},
        {"one of two selected rows", {1, 3}, Where::Cell, 1, Qt::NoModifier, {1, 3}, 1},
        {"the current selected row", {1, 3}, Where::Cell, 3, Qt::NoModifier, {1, 3}, 3},
        {"beside the rows", {1}, Where::BesideTheRows, -1, Qt::NoModifier, {1}, 1},
        {"Ctrl on an unselected row", {1}, Where::Cell, 2, Qt::ControlModifier, {1, 2}, 2},
        {"Ctrl on a selected row", {1, 3}, Where::Cell, 1, Qt::ControlModifier, {1, 3}, 1},
        {"Shift on an unselected row", {1}, Where::Cell, 3, Qt::ShiftModifier, {1, 2, 3}, 3},
        {"an unselected row's number", {1, 3}, Where::Indicator, 4, Qt::NoModifier, {4}, 4},
        {"a selected row's number", {1, 3}, Where::Indicator, 1, Qt::NoModifier, {1, 3}, 1},
        {"an unselected row's box", {1, 3}, Where::IndicatorBox, 2, Qt::NoModifier, {2}, 2},
    };
    // The five rows have to end above the point used for the empty area, or that case would press
    // on the last row without anyone noticing.
    ASSERT_LT(cellRect(4, 1).bottom(), pointAt(Where::BesideTheRows, -1).y());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds its selection from nothing. The current row is set last and with false,
        // so that it moves the anchor without changing the rows just selected.
        grid.clearSelection();
        for (int row : c.selected)
            grid.setRowSelected(row, true);
        grid.setCurrentRow(c.selected.last(), false); // the anchor too
        // The press has to go to the same widget whose coordinates pointAt() used.
        QWidget* target = c.where == Where::Indicator || c.where == Where::IndicatorBox
                              ? indicator->viewport()
                              : view()->viewport();
        const QPoint at = pointAt(c.where, c.row);
        // The checks come after the release, so they also cover a release that would undo what the
        // press chose.
        QTest::mousePress(target, Qt::RightButton, c.modifiers, at);
        QTest::mouseRelease(target, Qt::RightButton, c.modifiers, at);
        EXPECT_EQ(grid.selectedRows(), c.selectedAfter);
        EXPECT_EQ(grid.currentRow(), c.currentAfter);
    }
}

// Enter that moves the current cell onto the next row takes the row highlight and the row
// number with it, as the arrow keys do: from the grid and from an open cell editor.
TEST_F(DataGridTest, EnterOntoTheNextRowMovesTheSelectionToo) {
    grid.setEditable(true);
    grid.setEnterMovesToNextCell(true);
    click(0, 2); // the last visible column of the first row
    ASSERT_EQ(grid.selectedRows(), QVector<int>({0}));
    QTest::keyClick(view(), Qt::Key_Return);
    // Column 3 is hidden, so the cell after column 2 is the first one of the next row.
    EXPECT_EQ(view()->currentIndex(), grid.model()->index(1, 0));
    EXPECT_EQ(grid.currentRow(), 1);
    EXPECT_EQ(grid.selectedRows(), QVector<int>({1}));

    // With the check box column hidden, the balance is the row's last cell.
    QVector<GridColumnSpec> columns = grid.columns();
    // Hiding column 2 makes column 1 the last cell of a row. That column opens a line editor, so
    // Enter can be tried from inside an editor at the end of a row.
    columns[2].visible = false;
    grid.setColumns(columns);
    view()->setCurrentIndex(grid.model()->index(1, 1));
    view()->edit(grid.model()->index(1, 1));
    QLineEdit* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(view()->currentIndex(), grid.model()->index(2, 0));
    EXPECT_EQ(grid.currentRow(), 2);
    EXPECT_EQ(grid.selectedRows(), QVector<int>({2}));
}

// The style table the grids follow: background, weight and text colour of every style.
TEST(GridStyleSet, DefaultsFollowTheStyleTable) {
    // The two sizes differ on purpose: the header's font must take the 12 and the selection's font
    // the 10, so swapped arguments would show.
    const GridStyleSet st = GridStyleSet::defaults(12, 10);
    const QColor white(255, 255, 255), black(0, 0, 0), cream(255, 248, 204);
    const struct {
        const char* name;
        // A reference into the style set above, so the set has to live as long as this list.
        const GridStyle& style;
        QColor back;
        bool bold;
        QColor text;
    } rows[] = {
        {"content", st.content, white, false, black},
        {"selection", st.selection, {214, 232, 255}, true, black},
        {"even rows", st.contentEven, white, false, black},
        {"read-only", st.contentReadOnly, white, false, {128, 128, 128}},
        {"footer", st.footer, cream, true, black},
        {"indicator", st.indicator, white, true, black},
        {"odd rows", st.contentOdd, {247, 248, 250}, false, black},
        {"group summary", st.groupSummary, cream, true, black},
        {"group", st.group, white, true, black},
        {"background", st.background, white, false, black},
        {"band 1", st.backgroundBand[0], {138, 197, 255}, true, black},
        {"band 2", st.backgroundBand[1], {255, 214, 172}, true, black},
        {"band 3", st.backgroundBand[2], {225, 225, 255}, true, {255, 0, 0}},
        {"footer band", st.footerBand, cream, true, black},
        {"band 4", st.backgroundBand[3], {225, 225, 255}, true, black},
        {"fixed-column band", st.fixedColumnBand, {0, 255, 255}, true, black},
        {"band 5", st.backgroundBand[4], {255, 214, 172}, true, {0, 128, 0}},
        {"card", st.contentCard, white, false, white},
        {"card border", st.borderCard, {255, 214, 172}, false, black},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.style.backgroundColor, row.back);
        EXPECT_EQ(row.style.font.bold(), row.bold);
        EXPECT_EQ(row.style.textColor, row.text);
        EXPECT_EQ(row.style.font.family(), ProgramFontFamily());
    }
    // The headers are missing from the list above, so their weight and size are checked here by
    // themselves.
    EXPECT_FALSE(st.header.font.bold());
    EXPECT_FALSE(st.headerBand.font.bold());
    EXPECT_EQ(st.header.font.pointSize(), 12);
    EXPECT_EQ(st.selection.font.pointSize(), 10);
}

// What the grid paints: the selected row, odd rows and the footer in the table's colours.
TEST_F(DataGridTest, PaintsSelectionRowsAndFooterInTheStyleColours) {
    click(1, 0);
    QApplication::processEvents();
    const QImage image = view()->viewport()->grab().toImage();
    // Takes the colour 2 pixels inside the cell's top left corner, which keeps clear of the grid
    // lines and of the text in the middle of the cell.
    const auto backAt = [&](int row) {
        const QRect r = cellRect(row, 1);
        return image.pixelColor(r.left() + 2, r.top() + 2);
    };
    // Row 1 is odd too, so this also shows that the selection's colour wins over the odd row's.
    // Rows count from 0, which makes row 3, the fourth one shown, an odd row.
    EXPECT_EQ(backAt(1), QColor(214, 232, 255)); // selected
    EXPECT_EQ(backAt(3), QColor(247, 248, 250)); // odd
    EXPECT_EQ(backAt(2), QColor(255, 255, 255)); // even
    // The footer is found by the class name in its meta-object, namespace included, so renaming or
    // moving that class breaks this search and not the build.
    QWidget* footer = nullptr;
    for (QWidget* w : view()->findChildren<QWidget*>())
        if (QString(w->metaObject()->className()) == "arap::GridFooter")
            footer = w;
    ASSERT_NE(footer, nullptr);
    ASSERT_TRUE(footer->isVisible());
    EXPECT_EQ(footer->grab().toImage().pixelColor(footer->width() - 3, 2), QColor(255, 248, 204));
}

// An image combo column draws its picture before the description; one that shows no
// description draws the picture alone in the middle of the cell.
TEST(DataGridImages, APictureWithoutItsDescriptionStandsInTheMiddleOfItsCell) {
    // A plain red square can be told from everything else in the cell, so its edges can be read
    // from the pixels.
    QPixmap red(16, 16);
    red.fill(Qt::red);
    for (const bool described : {true, false}) {
        SCOPED_TRACE(described ? "with its description" : "alone");
        MemTable table;
        table.setFields({{"upstatus", MemTable::FieldType::Integer}});
        table.appendLoadedRow({1});
        GridColumnSpec state = spec("upstatus", "状态", 90);
        state.editor = GridEditorKind::ImageComboBox;
        state.readOnly = true;
        // The item belongs to the value 1 stored in the row and points to picture 0, the only one
        // in the list below.
        state.imageItems = {{1, 0, QStringLiteral("已保存")}};
        state.images = {QIcon(red)};
        state.showItemDescription = described;
        DataGrid grid;
        grid.setColumns({state});
        grid.setTable(&table);
        grid.resize(300, 150);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        const QRect cell = grid.view()->visualRect(grid.model()->index(0, 0));
        const QImage shown = grid.view()->viewport()->grab().toImage();
        // The grabbed image is in device pixels while the cell's rectangle is in logical ones, so
        // each point is scaled before its colour is read.
        const qreal scale = shown.devicePixelRatio();
        int first = -1;
        int last = -1;
        // Walks along the middle line of the cell and keeps the first and last red pixel; first
        // stays -1 when no picture was drawn, which the next check catches.
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (shown.pixelColor(QPoint(x, cell.center().y()) * scale) == QColor(Qt::red)) {
                first = first < 0 ? x : first;
                last = x;
            }
        ASSERT_GE(first, 0);
        EXPECT_EQ(last - first + 1, 16);
        // With a description the picture stands near the left edge. Alone, its centre is compared
        // with the cell's; both sides are sums of two edges, twice the centre, so no halves are
        // needed and a difference of 2 means one pixel. In a cell from 0 to 89, a picture from 37
        // to 52 gives 89 on both sides.
        if (described)
            EXPECT_LT(first - cell.left(), 8);
        else
            EXPECT_LE(std::abs((first + last) - (cell.left() + cell.right())), 2)
                << first << '-' << last << " in " << cell.left() << '-' << cell.right();
    }
}

TEST_F(DataGridTest, EditingPostsThroughTheEditorsAndCancelsWithEscape) {
    grid.setEditable(true);
    grid.setEnterMovesToNextCell(true);
    QSignalSpy posted(&grid, &DataGrid::rowPosted);
    QSignalSpy edited(&grid, &DataGrid::valueEdited);
    // Starts on the balance, with the check box next to it in the same row, so that two edits of
    // one row can be gathered before it is posted.
    view()->setCurrentIndex(grid.model()->index(0, 1));
    view()->edit(grid.model()->index(0, 1));
    QLineEdit* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    // The editor offers the plain number, without the thousands separator and the second decimal
    // that the cell shows.
    EXPECT_EQ(editor->text(), "-1000.5");
    editor->selectAll();
    QTest::keyClicks(editor, "88.5");
    QTest::keyClick(editor, Qt::Key_Return); // commits and moves on to the next cell
    EXPECT_EQ(view()->currentIndex().column(), 2);
    EXPECT_EQ(edited.count(), 1);
    // Leaving the editor puts the value into the row's pending edits. The table keeps the old
    // balance until the row is posted.
    EXPECT_EQ(posted.count(), 0);
    EXPECT_DOUBLE_EQ(table.number(0, "t_balance"), -1000.5);
    // A click on the check box of the same row edits the buffer too.
    click(0, 2);
    EXPECT_EQ(table.integer(0, "khflag"), 0);
    QTest::keyClick(view(), Qt::Key_Down); // leaving the row posts it
    ASSERT_EQ(posted.count(), 1);
    EXPECT_DOUBLE_EQ(table.number(0, "t_balance"), 88.5);
    // A box ticked by the user is stored as -1, while the loaded rows use 1 for it; the export
    // test shows that 1 reads as ticked too.
    EXPECT_EQ(table.integer(0, "khflag"), -1);
    // The total was 5,002.50; replacing -1,000.50 by 88.50 adds 1,089.00, which gives 6,091.50.
    EXPECT_EQ(grid.model()->footerText(1), "6,091.50");

    // Escape on the grid drops the row's pending edits.
    QSignalSpy canceled(&grid, &DataGrid::editCanceled);
    // Row 1 is current since the Down key above, so Escape on the view drops this row's edits. The
    // value is set through the model, so no editor is open to take the key first.
    grid.model()->setData(grid.model()->index(1, 0), "改名");
    QTest::keyClick(view(), Qt::Key_Escape);
    EXPECT_EQ(canceled.count(), 1);
    EXPECT_EQ(table.text(1, "name"), "乙公司");

    // A value still being typed when the window posts is kept.
    view()->setCurrentIndex(grid.model()->index(2, 0));
    view()->edit(grid.model()->index(2, 0));
    editor = openEditor();
    ASSERT_NE(editor, nullptr);
    editor->setText("丙公司（新）");
    // The editor is still open here, so post() has to fetch its text before it writes the row, or
    // the typing would be lost.
    grid.post();
    EXPECT_EQ(table.text(2, "name"), "丙公司（新）");
    // Read-only columns open no editor.
    QVector<GridColumnSpec> columns = grid.columns();
    columns[0].readOnly = true;
    grid.setColumns(columns);
    // The call may do nothing, so the test relies on the missing editable flag, which is what
    // stops the view from opening an editor.
    view()->edit(grid.model()->index(3, 0));
    EXPECT_FALSE(grid.model()->flags(grid.model()->index(3, 0)).testFlag(Qt::ItemIsEditable));
}

TEST_F(DataGridTest, ADropDownListOpensAtTheValueItShows) {
    QVector<GridColumnSpec> columns = grid.columns();
    columns[0].editor = GridEditorKind::ComboBox;
    columns[0].comboItems = {"甲公司", "乙公司", "丙公司"};
    grid.setColumns(columns);
    grid.setEditable(true);
    grid.setEnterMovesToNextCell(true);
    // Works as openEditor() does, but opens the cell itself and looks for a combo box; it gives
    // null when none is visible.
    const auto openCombo = [this](int row) -> QComboBox* {
        view()->setCurrentIndex(grid.model()->index(row, 0));
        view()->edit(grid.model()->index(row, 0));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QComboBox* e : view()->viewport()->findChildren<QComboBox*>())
            if (e->isVisible())
                return e;
        return nullptr;
    };
    QComboBox* combo = openCombo(1);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentIndex(), 1);
    // Starting from item 1, Down reaches item 2. A list that opened with nothing chosen would land
    // on the first item instead, which is the mistake this step would reveal.
    QTest::keyClick(combo, Qt::Key_Down); // the item after the shown one
    EXPECT_EQ(combo->currentText(), "丙公司");
    QTest::keyClick(combo, Qt::Key_Return);
    // The value is read through the model, which also shows edits that are not yet posted.
    EXPECT_EQ(grid.model()->index(1, 0).data().toString(), "丙公司");
    // A stored value outside the list is shown as it is, with no item chosen.
    combo = openCombo(3);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), "丁公司");
    // An index of -1 together with the text shows that the stored value was neither dropped nor
    // replaced by the nearest item.
    EXPECT_EQ(combo->currentIndex(), -1);
}

TEST_F(DataGridTest, ExportViewReadsWhatTheGridShows) {
    ASSERT_EQ(grid.exportColumnCount(), 3); // the hidden column is left out
    EXPECT_EQ(grid.exportCaption(1), "余额");
    EXPECT_EQ(grid.exportKind(0), GridExportView::ValueKind::Text);
    EXPECT_EQ(grid.exportKind(1), GridExportView::ValueKind::Number);
    EXPECT_EQ(grid.exportKind(2), GridExportView::ValueKind::Boolean);
    EXPECT_EQ(grid.exportNumberFormat(1), "#,##0.00");
    EXPECT_EQ(grid.exportNumberFormat(0), "");
    // The export follows the order on the screen: 3001.5, 2001, 1000.5, 0 and -1000.5. Export row
    // 0 is therefore the last row of the table and export row 4 the first.
    grid.sortByColumn(1, Qt::DescendingOrder);
    ASSERT_EQ(grid.exportRowCount(), 5);
    EXPECT_EQ(grid.exportText(0, 0), "戊公司");
    // The value comes as a number with its full precision, while exportText() gives the formatted
    // text; an exporter can choose by the column's kind.
    EXPECT_DOUBLE_EQ(grid.exportValue(0, 1).toDouble(), 3001.5);
    EXPECT_EQ(grid.exportText(4, 1), "-1,000.50");
    // Export row 1 is the fourth partner, whose flag is 1; row 0 has the flag 0 and shows the word
    // for no.
    EXPECT_EQ(grid.exportValue(1, 2), QVariant(true));
    EXPECT_EQ(grid.exportText(0, 2), "否");
    EXPECT_EQ(grid.exportFooter(0), "合计");
    EXPECT_EQ(grid.exportFooter(1), "5,002.50");
}

TEST_F(DataGridTest, HoldLetsTheTableBeRefilledAndFocusesTheFirstRow) {
    grid.setCheckBoxSelection(true);
    grid.selectAll();
    // While the hold lasts the model reports no rows, so the view cannot ask for a row that the
    // table is just losing.
    grid.beginUpdate();
    EXPECT_EQ(grid.model()->rowCount(), 0);
    table.deleteRow(0);
    // The deletion is accepted before the hold ends, so the grid comes back with the four rows
    // that are left.
    table.acceptChanges();
    grid.endUpdate();
    EXPECT_EQ(grid.model()->rowCount(), 4);
    // The ticks set before the hold are gone after it: they belonged to rows that may have moved
    // or vanished.
    EXPECT_EQ(grid.selectedRowCount(), 0);
    grid.focusFirstRow();
    EXPECT_EQ(grid.currentRow(), 0);
    // Called without an argument, focusFirstRow() selects the row as well; the next test passes
    // false to avoid that.
    EXPECT_EQ(grid.selectedRows(), QVector<int>({0}));
    grid.setNoDataText("提示：当前没有可显示的数据！");
    EXPECT_EQ(grid.noDataText(), "提示：当前没有可显示的数据！");
}

// Focusing the first row without selecting it leaves the ticks alone; the export sees the
// ticks of the rows as the grid shows them.
TEST_F(DataGridTest, FocusWithoutTickAndTicksForTheExport) {
    grid.setCheckBoxSelection(true);
    grid.setRowSelected(2, true);
    grid.focusFirstRow(false);
    EXPECT_EQ(grid.currentRow(), 0);
    EXPECT_EQ(grid.selectedRows(), QVector<int>{2});
    EXPECT_EQ(grid.exportTickedRows(), TickedRowsExport::TickedOrEveryRow);
    QVector<bool> ticked;
    for (int r = 0; r < grid.exportRowCount(); ++r)
        ticked << grid.exportRowChecked(r);
    // The extra parentheses keep the macro from splitting the list at its commas.
    EXPECT_EQ(ticked, (QVector<bool>{false, false, true, false, false}));
}

TEST(DataGridLarge, TickAllAndReadBackOnManyRows) {
    // Enough rows for work that grows with the square of their number to be felt, and enough
    // digits to test the indicator's width.
    const int n = 100000;
    MemTable table;
    table.setFields({{"id", MemTable::FieldType::Integer}, {"name", MemTable::FieldType::Text}});
    for (int i = 0; i < n; ++i)
        table.appendLoadedRow({i, QStringLiteral("单位%1").arg(i)});
    DataGrid grid;
    grid.setColumns({spec("name", "单位名称", 120)});
    grid.setCheckBoxSelection(true);
    grid.setTable(&table);
    grid.resize(400, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // The numbers shown count from 1, so the row with index n - 1 reads 100000.
    EXPECT_EQ(grid.model()->indicatorText(n - 1), "100000");
    auto* corner = grid.view()->findChild<QAbstractButton*>();
    ASSERT_NE(corner, nullptr);
    QTest::mouseClick(corner, Qt::LeftButton, Qt::NoModifier, QPoint(8, corner->height() / 2));
    EXPECT_EQ(grid.selectedRowCount(), n);
    // Taking out both ends of a full selection leaves one run from 1 to n - 2, which would reveal
    // a mistake by one at either border.
    grid.setRowSelected(0, false);
    grid.setRowSelected(n - 1, false);
    const QVector<int> rows = grid.selectedRows();
    ASSERT_EQ(rows.size(), n - 2);
    EXPECT_EQ(rows.front(), 1);
    EXPECT_EQ(rows.back(), n - 2);
    // Brings the longest number into view and lets pending events run before the width is
    // measured.
    grid.view()->scrollToBottom();
    QApplication::processEvents();
    // The indicator is wide enough for the six digits of the last row.
    EXPECT_GE(grid.view()->verticalHeader()->width(),
              grid.view()->fontMetrics().horizontalAdvance("100000") + 18);
}

namespace {
/// An editable grid of two rows and two text columns between two boxes of one window.
class GridTabTest : public ::testing::Test {
protected:
    // The order in which the three widgets are created matters: Qt's tab order follows it, so the
    // grid gets one box before it and one after it. The layout only places them.
    void SetUp() override {
        table.setFields({{"code", MemTable::FieldType::Text}, {"name", MemTable::FieldType::Text}});
        table.appendLoadedRow({"A1", "甲"});
        table.appendLoadedRow({"A2", "乙"});
        auto* layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        grid = new DataGrid(&window);
        after = new QLineEdit(&window);
        layout->addWidget(before);
        layout->addWidget(grid);
        layout->addWidget(after);
        grid->setColumns({spec("code", "编号", 80), spec("name", "名称", 80)});
        grid->setTable(&table);
        grid->setEditable(true);
        grid->setEnterMovesToNextCell(true);
        window.resize(400, 300);
        window.show();
        window.activateWindow();
        // The window must be active and not merely exposed, because QApplication::focusWidget()
        // gives null while no window of the program is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    /// Puts the current cell on (row, column), with its editor open when `editing`; returns
    /// the widget that has the focus then.
    QWidget* focusCell(int row, int column, bool editing) {
        QTableView* view = grid->view();
        view->setFocus();
        view->setCurrentIndex(grid->model()->index(row, column));
        // An open editor takes the focus from the view, so the returned widget is the editor when
        // editing and the view otherwise. Keys are then sent to the widget a user would be typing
        // in.
        if (editing)
            view->edit(view->currentIndex());
        return QApplication::focusWidget();
    }
    // The window owns the grid and the boxes as its children, and it is destroyed before the table
    // because it is declared after it.
    MemTable table;
    QWidget window;
    QLineEdit* before = nullptr;
    DataGrid* grid = nullptr;
    QLineEdit* after = nullptr;
};
} // namespace

// Tab moves from cell to cell, and on the last cell (Shift+Tab on the first) it leaves the grid
// for the next (previous) box of the window instead of wrapping round; Ctrl+Tab and
// Ctrl+Shift+Tab leave from any cell. An open editor's value is kept as the focus leaves.
TEST_F(GridTabTest, TabLeavesTheGridAtItsEndsAndCtrlTabFromAnyCell) {
    const struct {
        const char* name;
        int row, column;
        bool editing;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // Says whether the key takes the focus out of the grid; forward then picks the box after
        // it or the one before it, or, when the focus stays, the direction of the step.
        bool leaves;
        bool forward;
    } cases[] = {
        {"Tab on the first cell", 0, 0, false, Qt::Key_Tab, Qt::NoModifier, false, true},
        {"Tab at a row's end", 0, 1, false, Qt::Key_Tab, Qt::NoModifier, false, true},
        {"Tab on the last cell", 1, 1, false, Qt::Key_Tab, Qt::NoModifier, true, true},
        {"Tab in the last cell's editor", 1, 1, true, Qt::Key_Tab, Qt::NoModifier, true, true},
        {"Shift+Tab on the last cell", 1, 1, false, Qt::Key_Backtab, Qt::ShiftModifier, false,
         false},
        {"Shift+Tab on the first cell", 0, 0, false, Qt::Key_Backtab, Qt::ShiftModifier, true,
         false},
        {"Shift+Tab in the first cell's editor", 0, 0, true, Qt::Key_Backtab, Qt::ShiftModifier,
         true, false},
        {"Ctrl+Tab on a middle cell", 0, 1, false, Qt::Key_Tab, Qt::ControlModifier, true, true},
        {"Ctrl+Tab in a middle cell's editor", 1, 0, true, Qt::Key_Tab, Qt::ControlModifier, true,
         true},
        {"Ctrl+Shift+Tab on a middle cell", 1, 0, false, Qt::Key_Backtab,
         Qt::ControlModifier | Qt::ShiftModifier, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* focused = focusCell(c.row, c.column, c.editing);
        ASSERT_NE(focused, nullptr);
        if (c.editing) {
            auto* editor = qobject_cast<QLineEdit*>(focused);
            ASSERT_NE(editor, nullptr);
            // The text is built from the cell's position, such as 新11 for row 1, column 1, so a
            // value that ended up in another cell would be noticed.
            editor->setText(QStringLiteral("新%1%2").arg(c.row).arg(c.column));
        }
        QTest::keyClick(focused, c.key, c.modifiers);
        QWidget* now = QApplication::focusWidget();
        if (c.leaves) {
            EXPECT_EQ(now, c.forward ? after : before);
        } else {
            EXPECT_EQ(now, grid->view());
            const QModelIndex moved = grid->view()->currentIndex();
            // Numbers the four cells from 0 to 3 in reading order, so a step over a row's end
            // counts as one as well: Tab on row 0, column 1 goes from 1 to 2, which is row 1,
            // column 0.
            EXPECT_EQ(moved.row() * 2 + moved.column(),
                      c.row * 2 + c.column + (c.forward ? 1 : -1));
        }
        if (c.editing) {
            EXPECT_EQ(grid->model()->index(c.row, c.column).data().toString(),
                      QStringLiteral("新%1%2").arg(c.row).arg(c.column))
                << "the typed value is kept";
        }
        // Posts what the case typed, so the next case does not start with a pending row.
        grid->post();
    }
    // From the boxes around it Tab and Shift+Tab come back into the grid.
    before->setFocus();
    // Neither box is part of a case now, so the focus is set by hand, once on each side, to check
    // that the grid can be entered from both directions.
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), grid->view());
    after->setFocus();
    QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), grid->view());
}

/*
 * Measures rows lazily and writes the heights into the view's vertical header. Each measured row
 * stores the current pass number, and changes to the model, column widths or selection either
 * raise that number or clear single rows. The fit methods then measure only rows whose stored
 * number is out of date, and heightOf does the measuring without changing anything.
 */
#include "platform/grid/GridRowHeights.h"

#include "platform/grid/DataGrid.h"
#include "platform/grid/GridDelegate.h"
#include "platform/grid/GridModel.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace arap {

GridRowHeights::GridRowHeights(DataGrid* grid, QTableView* view)
    : QObject(grid), grid_(grid), view_(view) {
    GridModel* m = grid->model();
    connect(m, &QAbstractItemModel::modelReset, this, &GridRowHeights::forgetAll);
    connect(m, &QAbstractItemModel::rowsInserted, this, &GridRowHeights::forgetAll);
    connect(m, &QAbstractItemModel::rowsRemoved, this, &GridRowHeights::forgetAll);
    connect(m, &QAbstractItemModel::layoutChanged, this, &GridRowHeights::forgetAll);
    // Changed values affect only their own rows, so the other rows keep their measure.
    connect(m, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                forgetRows(from.row(), to.row());
            });
    // A new column width can wrap the texts of any row differently.
    connect(view->horizontalHeader(), &QHeaderView::sectionResized, this,
            &GridRowHeights::forgetAll);
    // Selected rows are painted in another face.
    connect(m, &GridModel::selectionChanged, this, &GridRowHeights::forgetAll);
    forgetAll();
}

GridRowHeights::~GridRowHeights() = default;

bool GridRowHeights::isMeasured(int viewRow) const {
    return viewRow < measuredIn_.size() && measuredIn_[viewRow] == pass_;
}

void GridRowHeights::forgetAll() {
    ++pass_;
    view_->viewport()->update();
}

void GridRowHeights::forgetRows(int first, int last) {
    // Zero never equals the current pass, which starts at 1 and goes up. Rows past the end of the
    // array already count as not measured.
    for (int v = std::max(0, first); v <= last && v < measuredIn_.size(); ++v)
        measuredIn_[v] = 0;
    view_->viewport()->update();
}

void GridRowHeights::fitRow(int viewRow) {
    const GridModel* m = grid_->model();
    if (viewRow < 0 || viewRow >= m->rowCount() || isMeasured(viewRow))
        return;
    if (measuredIn_.size() < m->rowCount())
        measuredIn_.resize(m->rowCount());
    // Marked before the resize, so a call that came back in for this row while its section is
    // resized would return at the check above.
    measuredIn_[viewRow] = pass_;
    const int height = heightOf(viewRow);
    QHeaderView* rows = view_->verticalHeader();
    if (rows->sectionSize(viewRow) != height)
        rows->resizeSection(viewRow, height);
}

void GridRowHeights::fitRowsInView() {
    const GridModel* m = grid_->model();
    const QHeaderView* rows = view_->verticalHeader();
    const int first = rows->logicalIndexAt(0);
    if (first < 0 || m->isHeld())
        return;
    const int bottom = view_->viewport()->height();
    // Negative when the first row is partly scrolled off the top.
    int y = rows->sectionViewportPosition(first);
    for (int v = first; v < m->rowCount() && y < bottom; ++v) {
        fitRow(v);
        // Read after fitRow, so a row that has just grown counts at its new height: in a viewport
        // 100 high, two rows grown to 60 end the loop.
        y += rows->sectionSize(v);
    }
}

void GridRowHeights::fitRowsUpTo(int viewRow) {
    const int screen = view_->viewport()->height();
    int above = 0;
    // Walks upwards and counts viewRow itself, stopping at row 0 or once the rows fill one
    // viewport height.
    for (int v = viewRow; v >= 0 && above < screen; --v) {
        fitRow(v);
        above += view_->verticalHeader()->sectionSize(v);
    }
}

int GridRowHeights::heightOf(int viewRow) const {
    const GridModel* m = grid_->model();
    const int base = grid_->rowHeight();
    if (m->rowKind(viewRow) != GridModel::RowKind::Data)
        return base;
    // The cell margins of a row of one line, which is one line of the regular face high.
    const int margins = base - QFontMetrics(grid_->styles().content.font).height();
    const int tableRow = m->tableRow(viewRow);
    const int gridLine = view_->showGrid() ? 1 : 0;
    int height = base;
    for (int c = 0; c < m->columnCount(); ++c) {
        // Without the cell auto height only a code longer than its column wraps.
        if (view_->isColumnHidden(c) || grid_->mergesWithRowAbove(viewRow, c) ||
            (!grid_->cellAutoHeight() && !m->column(c).noBreak))
            continue;
        // Columns with these editors never raise the row, whatever their display text is.
        switch (m->column(c).editor) {
        case GridEditorKind::CheckBox:
        case GridEditorKind::Image:
        case GridEditorKind::ProgressBar:
        case GridEditorKind::ImageComboBox:
            continue;
        default:
            break;
        }
        const QString text = m->displayText(tableRow, c);
        // The width the cell paints its text in: the view keeps a grid line of the column's.
        const int width = view_->columnWidth(c) - gridLine - 2 * kGridCellPadding;
        if (text.isEmpty() || width <= 0)
            continue;
        // The face the cell is painted in: a selected row's bold can take a line more.
        const QFont font = DataCellLook(*grid_, viewRow, c).font;
        if (FitsOnOneLine(QFontMetrics(font), text, width))
            continue;
        // The tallest cell decides. With a row height of 24 and a regular face 16 high the margins
        // are 8, so a text wrapped to 48 makes the row 56.
        height = std::max(height,
                          CellTextHeight(text, font, width, DataCellTextFit(*grid_, c)) + margins);
    }
    return height;
}

} // namespace arap

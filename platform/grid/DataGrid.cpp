#include "platform/grid/DataGrid.h"

#include "platform/grid/CellText.h"
#include "platform/grid/ColumnShares.h"
#include "platform/grid/DisplayFormat.h"
#include "platform/grid/GridFrozenColumns.h"
#include "platform/grid/GridDelegate.h"
#include "platform/grid/GridHeaders.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridRowHeights.h"
#include "platform/grid/GridView.h"
#include "platform/memtable/MemTable.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace arap {

namespace {
/// The ideographs a column beside a grid's codes keeps on a line: a 往来单位 such as 禾朗贸易 or
/// a date such as 2026-12-30 whole.
constexpr int kLeastWordCharacters = 6;
/// The ideographs a code column before the typed columns keeps on a line where the view is
/// short of room: a caption such as 产品编号 or 应收单号 on one line.
constexpr int kLeastCodeCharacters = 4;
} // namespace

DataGrid::DataGrid(QWidget* parent)
    : QWidget(parent), ownStyles_(GridStyleSet::defaults()),
      indicatorCaption_(QStringLiteral("序号")) {
    model_ = new GridModel(this);
    view_ = new GridTableView(this);
    header_ = new GridColumnHeader(this);
    indicator_ = new GridRowIndicator(this);
    delegate_ = new GridDelegate(this);
    view_->setHorizontalHeader(header_);
    view_->setVerticalHeader(indicator_);
    view_->setModel(model_);
    view_->setItemDelegate(delegate_);
    view_->setSortingEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    setFocusProxy(view_);

    // Shared column widths follow the viewport, which a grid shown for the first time (or in a
    // pop-up) only gets its size after the grid's own resize.
    view_->viewport()->installEventFilter(this);

    corner_ = view_->findChild<QAbstractButton*>();
    if (corner_)
        corner_->installEventFilter(this);

    connect(header_, &QHeaderView::sectionClicked, this, [this](int column) {
        if (!sorting_)
            return;
        const bool ascending =
            !(model_->sortColumn() == column && model_->sortOrder() == Qt::AscendingOrder);
        const Qt::SortOrder order = ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
        if (sortRequestHandler_)
            sortRequestHandler_(column, order);
        else
            changeRowsAsAsked(LongWork::Sort, AskedBy::Operator, {.sort = std::pair(column, order)},
                              [this, column, order](auto planned) {
                                  sortRows(column, order, std::move(planned));
                              });
    });
    connect(indicator_, &GridRowIndicator::rowPressed, this, &DataGrid::onIndicatorPressed);
    // The least size holds the row at the top whole (GridTableView::minimumSizeHint), so a pane
    // of a splitter grows with it as it grows to its text.
    connect(indicator_, &QHeaderView::sectionResized, this, [this](int row, int, int height) {
        if (row == std::max(0, view_->rowAt(0))) {
            view_->updateGeometry();
            Q_EMIT topRowHeightChanged();
        }
        // Rows are measured as they are painted: the view changes its scrolling after that.
        if (leastOfOneLine_ && !rowPastOneLine_ && height > rowHeight()) {
            rowPastOneLine_ = true;
            QMetaObject::invokeMethod(this, &DataGrid::fitVerticalScrollMode, Qt::QueuedConnection);
        }
    });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        if (std::exchange(rowPastOneLine_, false))
            fitVerticalScrollMode();
    });
    // A caption wraps to the width of its column: the header grows with the lines it needs.
    connect(header_, &QHeaderView::sectionResized, this, [this] {
        if (headerFitQueued_)
            return;
        headerFitQueued_ = true;
        QMetaObject::invokeMethod(this, &DataGrid::fitHeaderHeight, Qt::QueuedConnection);
    });
    connect(model_, &GridModel::rowsRebuilt, this, [this] {
        applySpans();
        view_->viewport()->update();
    });
    // Columns sized by their texts follow the rows in view, as they change and as the view
    // scrolls to others, before those are painted. Other rows (a reload) are measured anew; the
    // same rows in another order or grouping keep what was measured of them, and a grid on
    // hold keeps its columns as they were until its rows are back.
    const auto rowsChanged = [this] { fitColumnsToRowsInView(ColumnRelayout::IfAWidthGrew); };
    // An edit measures the rows it changed, where they are in view.
    const auto valuesChanged = [this](const QModelIndex& from, const QModelIndex& to) {
        fitColumnsToRowsInView(ColumnRelayout::IfAWidthGrew, from.row(), to.row());
    };
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        if (model_->isHeld())
            return;
        // An entry grid keeps the widths it opened with (measureRowsInView).
        if (!model_->isRearranging() && !model_->isEditable())
            cellWidths_.clear();
        fitColumnsToRowsInView(ColumnRelayout::IfAWidthGrew);
    });
    connect(model_, &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    connect(model_, &QAbstractItemModel::layoutChanged, this, rowsChanged);
    connect(model_, &QAbstractItemModel::dataChanged, this, valuesChanged);
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this, rowsChanged);
    connect(model_, &GridModel::footerChanged, this, [this] {
        if (auto* footer = static_cast<GridTableView*>(view_)->footer())
            footer->update();
        // A total summed anew (a filter, a worker's sums) may be wider than the one measured.
        if (!model_->isEditable())
            fitColumnsToRowsInView(ColumnRelayout::IfAWidthGrew, 0, -1);
    });
    connect(model_, &GridModel::selectionChanged, this, [this] {
        view_->viewport()->update();
        indicator_->viewport()->update();
        updateCorner();
        Q_EMIT selectionChanged();
    });
    connect(model_, &GridModel::valueEdited, this, [this](int tableRow, int column) {
        Q_EMIT valueEdited(tableRow, model_->column(column).field);
    });
    connect(model_, &GridModel::rowPosted, this, &DataGrid::rowPosted);
    connect(model_, &GridModel::editCanceled, this, &DataGrid::editCanceled);
    applyStyles();
}

DataGrid::~DataGrid() {
    // The view's headers and footer call back into the grid while they go, so they go first,
    // while the grid's own members still exist.
    if (corner_)
        corner_->removeEventFilter(this);
    view_->viewport()->removeEventFilter(this);
    delete view_;
}

QTableView* DataGrid::view() const {
    return view_;
}

// ---- data and columns ----------------------------------------------------------------------

void DataGrid::setTable(MemTable* table) {
    model_->setTable(table);
}

MemTable* DataGrid::table() const {
    return model_->table();
}

void DataGrid::setColumns(const QVector<GridColumnSpec>& columns) {
    model_->setColumns(columns);
    cellWidths_.clear();
    updateRowHeights();
    applyColumnGeometry();
    view_->updateGeometry();
    header_->updateGeometry();
    view_->refreshGeometry();
}

const QVector<GridColumnSpec>& DataGrid::columns() const {
    return model_->columns();
}

bool DataGrid::sizesByTexts() const {
    if (autoWidth_ && widthShare_ == WidthShare::Contents)
        return true;
    const QVector<GridColumnSpec>& cols = model_->columns();
    for (int c = 0; c < cols.size(); ++c)
        if (cols[c].visible && (cols[c].noBreak || model_->isNumericColumn(c)))
            return true;
    return false;
}

void DataGrid::setCodesToReceive(QHash<QString, QStringList> codes) {
    codesToReceive_ = std::move(codes);
    codesGiven_ = true;
    cellWidths_.clear();
    if (sizesByTexts())
        applyColumnGeometry();
}

void DataGrid::setCodesLoaded(QHash<QString, QStringList> codes) {
    codesLoaded_ = std::move(codes);
    cellWidths_.clear();
    if (sizesByTexts())
        applyColumnGeometry();
}

void DataGrid::setTypedColumns(QStringList fields) {
    typedColumns_ = std::move(fields);
    if (sizesByTexts())
        applyColumnGeometry();
}

void DataGrid::setWholeCodeColumns(QStringList fields) {
    wholeCodeColumns_ = std::move(fields);
    if (sizesByTexts())
        applyColumnGeometry();
}

QVector<int> DataGrid::codeColumnBounds(const QVector<int>& shownColumns,
                                        const QVector<int>& widths, int available) const {
    // The row's name: the columns kept in view at the left, else the first text column.
    QVector<int> naming;
    for (int at = 0; at < shownColumns.size(); ++at)
        if (shownColumns[at] < fixedColumnCount())
            naming << at;
    for (int at = 0; naming.isEmpty() && at < shownColumns.size(); ++at)
        if (model_->isTextColumn(shownColumns[at]))
            naming << at;
    // The widest figure, so that any one of them shows beside the code.
    int figure = -1;
    for (int at = 0; at < shownColumns.size(); ++at)
        if (model_->isNumericColumn(shownColumns[at]) &&
            (figure < 0 || widths[at] > widths[figure]))
            figure = at;
    const int least = IdeographsWide(styles().content.font, kLeastWordCharacters);
    const auto room = [&](int at, const QVector<int>& shown) {
        int left = available - (figure >= 0 && figure != at ? widths[figure] : 0);
        for (const int name : naming)
            if (name != at)
                left -= shown[name];
        return std::max(left, least);
    };
    // A code kept whole takes its width whatever the others leave; the rest wrap within bounds.
    const auto bounded = [&](int at) {
        const GridColumnSpec& column = model_->column(shownColumns[at]);
        return column.noBreak && !wholeCodeColumns_.contains(column.field, Qt::CaseInsensitive);
    };
    // A code that names the row is bounded first: the others leave room for it as it is shown.
    QVector<int> shown = widths;
    for (const int at : naming)
        if (bounded(at))
            shown[at] = std::min(shown[at], room(at, widths));
    QVector<int> bounds(shownColumns.size(), std::numeric_limits<int>::max());
    for (int at = 0; at < shownColumns.size(); ++at)
        if (bounded(at))
            bounds[at] = room(at, shown);
    // The codes before the last typed column share what the other columns up to it leave, the
    // narrowest first, so that a code needing less than its share leaves the rest to the others;
    // where those columns leave too little for the typed ones to show at all, the codes keep
    // their room, the view scrolling across to the typed columns anyway.
    int lastTyped = -1;
    for (int at = 0; at < shownColumns.size(); ++at)
        if (typedColumns_.contains(model_->column(shownColumns[at]).field, Qt::CaseInsensitive))
            lastTyped = at;
    QVector<int> codes;
    int left = available;
    for (int at = 0; at <= lastTyped; ++at) {
        if (bounded(at))
            codes << at;
        else
            left -= widths[at];
    }
    std::stable_sort(codes.begin(), codes.end(),
                     [&](int a, int b) { return std::min(widths[a], bounds[a]) <
                                                std::min(widths[b], bounds[b]); });
    const int codeLeast = IdeographsWide(styles().content.font, kLeastCodeCharacters);
    int leastOfCodes = 0;
    for (const int at : codes)
        leastOfCodes += std::min({widths[at], bounds[at], codeLeast});
    if (leastOfCodes > left)
        return bounds;
    for (qsizetype k = 0; k < codes.size(); ++k) {
        const int at = codes[k];
        const int share = std::max(codeLeast, left / int(codes.size() - k));
        bounds[at] = std::min(bounds[at], share);
        left -= std::min(widths[at], bounds[at]);
    }
    return bounds;
}

namespace {

/// `shares` with each share above its column's bound cut to it, what they gave up going to the
/// columns without a bound in turn (to the last column where every column has one).
QVector<int> SharesWithinBounds(QVector<int> shares, const QVector<int>& bounds) {
    int excess = 0;
    QVector<int> others;
    for (int at = 0; at < shares.size(); ++at) {
        if (bounds[at] == std::numeric_limits<int>::max())
            others << at;
        else if (shares[at] > bounds[at])
            excess += std::exchange(shares[at], bounds[at]) - bounds[at];
    }
    for (int k = 0; k < others.size() && excess > 0; ++k) {
        const int part = excess / int(others.size() - k);
        shares[others[k]] += part;
        excess -= part;
    }
    if (others.isEmpty() && !shares.isEmpty())
        shares.last() += excess;
    return shares;
}

} // namespace

DataGrid::CodeBounds DataGrid::boundCodeColumns(const ShownColumnWidths& shown, bool ownWidths,
                                                int available) const {
    const double scale = styles().widthScale();
    // The name and the figure as they show: at their own widths, or, where the columns share
    // the view, at the least they may be given.
    QVector<int> widths = shown.leasts;
    if (ownWidths)
        for (int at = 0; at < widths.size(); ++at)
            widths[at] = std::max(shown.leasts[at], int(std::lround(shown.given[at] * scale)));
    const auto bounded = [&](int room) {
        CodeBounds out{codeColumnBounds(shown.columns, widths, room), shown.leasts};
        for (int at = 0; at < out.leasts.size(); ++at)
            out.leasts[at] = std::min(shown.leasts[at], out.bounds[at]);
        return out;
    };
    CodeBounds out = bounded(available);
    // A code that wraps grows its row, which may bring the vertical scroll bar: the code's
    // column leaves room for it from the start, rather than running under it once it comes.
    const QScrollBar* bar = view_->verticalScrollBar();
    if (!bar->isVisible() && view_->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
        out.leasts != shown.leasts)
        out = bounded(available - bar->sizeHint().width());
    return out;
}

DataGrid::ShownColumnWidths DataGrid::shownColumnWidths(const QVector<int>& needs) const {
    const QVector<GridColumnSpec>& cols = model_->columns();
    const double scale = styles().widthScale();
    // Only columns sharing by their texts have every column's texts measured.
    const bool byContents = autoWidth_ && widthShare_ == WidthShare::Contents;
    const bool anyCode = std::any_of(
        cols.begin(), cols.end(), [](const GridColumnSpec& c) { return c.visible && c.noBreak; });
    // Beside codes that take the room they need, the other columns keep enough for a word or a
    // date's part on a line (or their own width, where that is less); where the view cannot
    // give them that, it scrolls across rather than squeezing them to a character a line.
    const int wordWidth = IdeographsWide(styles().content.font, kLeastWordCharacters);
    ShownColumnWidths shown;
    for (int i = 0; i < cols.size(); ++i) {
        if (!cols[i].visible)
            continue;
        const int at = shown.given.size();
        shown.columns << i;
        shown.given << std::max(0, cols[i].width);
        int least = 0;
        if (cols[i].noBreak)
            least = needs.value(at);
        else if (anyCode)
            least = std::min({wordWidth, int(std::lround(shown.given.last() * scale)),
                              byContents ? needs.value(at) : wordWidth});
        // A figure cut to "#" reads as none: its column holds the widest it has shown, its
        // subtotals and total included.
        if (model_->isNumericColumn(i))
            least = std::max(least, needs.value(at));
        shown.leasts << least;
    }
    shown.anyCode = anyCode;
    return shown;
}

void DataGrid::applyColumnGeometry() {
    const QVector<GridColumnSpec>& cols = model_->columns();
    const int available = view_->viewport()->width();
    const double scale = styles().widthScale();
    const QVector<int> needs = sizesByTexts() ? cellWidthsNeeded() : QVector<int>();
    const bool byContents = autoWidth_ && widthShare_ == WidthShare::Contents;
    const ShownColumnWidths shown = shownColumnWidths(needs);
    // A code column is never wider than the view leaves beside the row's name and a figure, so
    // that one screen shows a row's name, its code and its amount together: a longer code wraps
    // whole in its cell, its row growing (DataCellTextFit).
    CodeBounds bounds{{}, shown.leasts};
    if (shown.anyCode && available > 0)
        bounds = boundCodeColumns(shown, !autoWidth_, available);
    // Columns that share the view's width keep their shares whatever the font, a code column
    // never below what its texts need, nor above its bound.
    std::optional<QVector<int>> shares;
    if (autoWidth_ && available > 0) {
        shares = ShareWidthsEachAtLeast(byContents ? &ShareWidthsByNeeds : &ShareWidthsInProportion,
                                        byContents ? needs : shown.given, bounds.leasts, available);
        // Too narrow to share, the columns take their own widths beside the codes.
        if (!shares && shown.anyCode)
            bounds = boundCodeColumns(shown, true, available);
        if (shares && shown.anyCode)
            shares = SharesWithinBounds(*shares, bounds.bounds);
    }
    // Where the codes and the words beside them pass the view's width, the columns take their
    // own widths and the view scrolls across; a code longer than its bound wraps whole.
    const bool across = !autoWidth_ || (available > 0 && !shares);
    const Qt::ScrollBarPolicy policy = across ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    if (view_->horizontalScrollBarPolicy() != policy) {
        view_->horizontalScrollBar()->setEnabled(across);
        view_->setHorizontalScrollBarPolicy(policy);
    }
    int at = 0;
    bool narrowed = false;
    for (int i = 0; i < cols.size(); ++i) {
        view_->setColumnHidden(i, !cols[i].visible);
        int width = std::max(0, cols[i].width);
        if (cols[i].visible) {
            if (shares)
                width = shares->value(at);
            else
                width = std::min(std::max(bounds.leasts.value(at), int(std::lround(width * scale))),
                                 bounds.bounds.value(at, std::numeric_limits<int>::max()));
            narrowed = narrowed || (cols[i].noBreak && width < needs.value(at));
            ++at;
        }
        header_->resizeSection(i, width);
    }
    // Only a view on screen has the width its codes are bounded by.
    if (narrowed && !rowHeights_ && view_->isVisible())
        updateRowHeights(true);
    fitHeaderHeight();
}

QVector<int> DataGrid::cellWidthsNeeded() {
    if (cellWidths_.isEmpty())
        measureRowsInView();
    return cellWidths_;
}

bool DataGrid::measureRowsInView(int from, int to) {
    const QVector<GridColumnSpec>& cols = model_->columns();
    const int margins = 2 * kGridCellPadding + (view_->showGrid() ? 1 : 0);
    const bool fresh = cellWidths_.isEmpty();
    // The operator enters the rows of an entry grid: its columns take their widths when it opens,
    // for the codes it may receive and the rows it shows then, so that no pick or line typed moves
    // the cells beside them under the hand.
    const bool entry = model_->isEditable();
    if (entry && !fresh && entryRowsMeasured_)
        return false;
    if (fresh) {
        entryRowsMeasured_ = false;
        // An empty column keeps room for a character.
        const int least = QFontMetrics(styles().content.font).height() + margins;
        for (const GridColumnSpec& c : cols)
            if (c.visible)
                cellWidths_ << least;
    }
    // The rows from the first shown through as many as the viewport holds at the least row
    // height: no more are painted however the rows grow. A view scrolled past the rows it holds
    // shows the last of them once it has caught up. A view that scrolls by rows has the first
    // in its scroll bar: asking its rows' header where they stand would place every row again
    // after a reload.
    const int rows = model_->rowCount();
    const int reach = view_->viewport()->height() / std::max(1, rowHeight()) + 2;
    int first = view_->verticalScrollMode() == QAbstractItemView::ScrollPerItem
                    ? view_->verticalScrollBar()->value()
                    : view_->rowAt(0);
    if (first < 0 || first >= rows)
        first = std::max(0, rows - reach);
    if (entry) {
        // Rows held back, or loaded before the grid is shown, are measured once they show; a
        // grid told no codes to receive waits for the first rows its window loads.
        entryRowsMeasured_ =
            !model_->isHeld() && view_->isVisible() && (codesGiven_ || model_->rowCount() > 0);
        from = 0;
        to = std::numeric_limits<int>::max();
    }
    const int end = std::min({rows, first + reach, std::min(to, rows - 1) + 1});
    first = std::max(first, from);
    // The subtotals and the total of a figure column are painted in faces of their own; an entry
    // grid measures its total as it opens only, so that no typed figure moves a column.
    const bool footer = footerShown() && (!entry || fresh);
    // An edit out of view (自动分配 over thousands of lines) measures nothing but the total.
    if (!fresh && first >= end && !footer)
        return false;
    // A row is painted in the regular face, bold where a cell rule says so, or in the
    // selection's face while it is selected (each face once: the selection's is mostly bold).
    QFont bold = styles().content.font;
    bold.setBold(true);
    QList<QFont> distinct;
    for (const QFont& face : {styles().content.font, bold, styles().selection.font})
        if (!distinct.contains(face))
            distinct << face;
    std::vector<QFontMetricsF> faces(distinct.begin(), distinct.end());
    const bool everyColumn = autoWidth_ && widthShare_ == WidthShare::Contents;
    const std::vector<QFontMetricsF> groupFaces{QFontMetricsF(styles().groupSummary.font)};
    const std::vector<QFontMetricsF> footerFaces{QFontMetricsF(styles().footer.font)};
    bool grew = fresh;
    int shown = 0;
    for (int c = 0; c < cols.size(); ++c) {
        if (!cols[c].visible)
            continue;
        int& need = cellWidths_[shown++];
        const bool figure = model_->isNumericColumn(c);
        if (cols[c].editor == GridEditorKind::CheckBox ||
            !(everyColumn || cols[c].noBreak || figure))
            continue;
        const auto take = [&](const QString& text, const std::vector<QFontMetricsF>& in) {
            for (const QFontMetricsF& face : in) {
                const int width = int(std::ceil(face.horizontalAdvance(text))) + margins;
                if (width > need) {
                    need = width;
                    grew = true;
                }
            }
        };
        if (entry && fresh && cols[c].noBreak)
            for (const auto* codes : {&codesToReceive_, &codesLoaded_})
                for (const QString& code : codes->value(cols[c].field))
                    take(code, faces);
        for (int v = first; v < end; ++v) {
            const GridModel::RowKind kind = model_->rowKind(v);
            if (kind == GridModel::RowKind::Data) {
                const QString text = model_->displayText(model_->tableRow(v), c);
                if (!text.isEmpty())
                    take(text, faces);
            } else if (figure &&
                       (kind == GridModel::RowKind::GroupFooter || c >= model_->groupTextSpan())) {
                const QString text = model_->data(model_->index(v, c)).toString();
                if (!text.isEmpty())
                    take(text, groupFaces);
            }
        }
        if (figure && footer)
            if (const QString text = model_->footerText(c); !text.isEmpty())
                take(text, footerFaces);
    }
    return grew;
}

void DataGrid::fitColumnsToRowsInView(ColumnRelayout relayout, int from, int to) {
    const bool grew = sizesByTexts() && measureRowsInView(from, to);
    if (grew || relayout == ColumnRelayout::Always)
        applyColumnGeometry();
}

void DataGrid::fitHeaderHeight() {
    headerFitQueued_ = false;
    const int height = header_->neededHeight();
    if (header_->minimumHeight() != height || header_->maximumHeight() != height)
        header_->setFixedHeight(height);
}

void DataGrid::takeDraggedWidth(int column, int shown) {
    if (column < 0 || column >= model_->columnCount())
        return;
    const int width = std::max(1, int(std::lround(shown / styles().widthScale())));
    if (width == model_->column(column).width)
        return;
    model_->setColumnWidth(column, width);
    Q_EMIT columnWidthDragged(model_->column(column).field, width);
}

void DataGrid::beginUpdate() {
    model_->beginUpdate();
}

void DataGrid::endUpdate() {
    model_->endUpdate();
    updateCorner();
}

bool DataGrid::isHeld() const {
    return model_->isHeld();
}

void DataGrid::refresh() {
    model_->refresh();
}

void DataGrid::refresh(const GridFooterSums& sums) {
    model_->refresh(sums);
}

GridFooterSums DataGrid::footerSums() const {
    return model_->footerSums();
}

void DataGrid::refreshRow(int tableRow) {
    model_->refreshTableRow(tableRow);
}

void DataGrid::applySpans() {
    view_->clearSpans();
    if (!model_->isGrouped())
        return;
    const int span = model_->groupTextSpan();
    if (span <= 1)
        return;
    for (int v = 0; v < model_->rowCount(); ++v)
        if (model_->rowKind(v) == GridModel::RowKind::Group)
            view_->setSpan(v, 0, 1, span);
}

// ---- look ----------------------------------------------------------------------------------

void DataGrid::setStyleSet(const GridStyleSet* styles) {
    styles_ = styles;
    applyStyles();
}

void DataGrid::applyStyles() {
    const GridStyleSet& st = styles();
    view_->setFont(st.content.font);
    indicator_->setDefaultSectionSize(rowHeight());
    indicator_->setMinimumSectionSize(rowHeight());
    fitHeaderHeight();
    view_->setStyleSheet(QStringLiteral("QTableView { gridline-color: %1; background: %2; }")
                             .arg(st.gridLineColor.name(), st.background.backgroundColor.name()));
    if (rowHeights_)
        rowHeights_->forgetAll();
    cellWidths_.clear();
    if (sizesByTexts())
        applyColumnGeometry();
    view_->viewport()->update();
    header_->viewport()->update();
}

int DataGrid::rowHeight() const {
    return RowHeightOf(styles().content.font);
}

QRect DataGrid::firstLineBand(const QRect& cell, int gridLine) const {
    return QRect(cell.topLeft(),
                 QSize(cell.width(), std::min(cell.height(), rowHeight() - gridLine)));
}

int DataGrid::RowHeightOf(const QFont& content) {
    return QFontMetrics(content).height() + 8;
}

void DataGrid::setNoDataText(const QString& text) {
    noDataText_ = text;
    view_->viewport()->update();
}

void DataGrid::setIndicatorVisible(bool visible) {
    indicator_->setVisible(visible);
}

void DataGrid::setIndicatorWidth(int width) {
    indicatorWidth_ = width;
    view_->refreshGeometry();
    view_->viewport()->update();
}

int DataGrid::indicatorWidth() const {
    int width =
        std::max(indicatorWidth_,
                 QFontMetrics(styles().content.font)
                         .horizontalAdvance(QString::number(std::max(1, model_->rowCount()))) +
                     10);
    // Under a header row the caption ("序号") shows whole in the corner.
    if (!header_->isHidden()) {
        QFont font = styles().header.font;
        font.setBold(false);
        width = std::max(width, QFontMetrics(font).horizontalAdvance(indicatorCaption_) + 6);
    }
    return width + (checkBoxes_ ? 18 : 0);
}

void DataGrid::setIndicatorCaption(const QString& caption) {
    indicatorCaption_ = caption;
    if (corner_)
        corner_->update();
}

void DataGrid::setCheckBoxSelection(bool on, bool tickAll) {
    checkBoxes_ = on;
    tickAll_ = tickAll;
    view_->refreshGeometry();
    indicator_->viewport()->update();
    updateCorner();
}

void DataGrid::setColumnAutoWidth(bool on, WidthShare share) {
    autoWidth_ = on;
    widthShare_ = share;
    cellWidths_.clear();
    applyColumnGeometry();
}

void DataGrid::setCellAutoHeight(bool on) {
    if (on == cellAutoHeight_)
        return;
    cellAutoHeight_ = on;
    updateRowHeights();
    view_->viewport()->update();
}

void DataGrid::updateRowHeights(bool codesNarrowed) {
    // A code longer than its column wraps whole, its row growing, in every grid: one a list has
    // shown narrowed (applyColumnGeometry), or one an entry grid may yet receive. A list whose
    // codes all fit measures no row heights, and one that has keeps them while it has codes.
    const QVector<GridColumnSpec>& cols = model_->columns();
    const bool codes =
        std::any_of(cols.begin(), cols.end(), [](const auto& c) { return c.visible && c.noBreak; });
    const bool grows = cellAutoHeight_ || (codes && (codesNarrowed || model_->isEditable()));
    if (grows && !rowHeights_) {
        rowHeights_ = new GridRowHeights(this, view_);
    } else if (!cellAutoHeight_ && !codes && rowHeights_) {
        delete rowHeights_;
        rowHeights_ = nullptr;
        // Every row back to the one height.
        indicator_->setDefaultSectionSize(rowHeight());
    }
}

void DataGrid::setShowFooter(bool on) {
    showFooter_ = on;
    view_->refreshGeometry();
}

bool DataGrid::footerShown() const {
    return showFooter_ || model_->hasFooter();
}

void DataGrid::setCellStyleRule(GridCellStyleRule rule) {
    cellRule_ = std::move(rule);
    view_->viewport()->update();
}

void DataGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (autoWidth_)
        applyColumnGeometry();
}

// ---- corner: caption and tick-all ----------------------------------------------------------

void DataGrid::updateCorner() {
    if (corner_)
        corner_->update();
}

void DataGrid::paintCorner(QWidget* corner) {
    QPainter painter(corner);
    const GridStyleSet& st = styles();
    const QRect r = corner->rect();
    painter.fillRect(r, st.header.backgroundColor);
    painter.setPen(st.gridLineColor.darker(108));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
    QRect textRect = r.adjusted(3, 0, -1, 0);
    if (checkBoxes_ && tickAll_) {
        QStyleOptionButton box;
        box.rect = GridRowIndicator::checkBoxRect(r);
        const int selected = model_->selectedCount(), rows = model_->dataRowCount();
        box.state = QStyle::State_Enabled;
        if (rows > 0 && selected == rows)
            box.state |= QStyle::State_On;
        else if (selected > 0)
            box.state |= QStyle::State_NoChange;
        else
            box.state |= QStyle::State_Off;
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter, corner);
        textRect.setLeft(box.rect.right() + 3);
    }
    QFont font = st.header.font;
    font.setBold(false);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, indicatorCaption_);
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event) {
    // A taller viewport shows more rows; an entry grid measures those it shows as it opens.
    if (watched == view_->viewport() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        fitColumnsToRowsInView(autoWidth_ ? ColumnRelayout::Always : ColumnRelayout::IfAWidthGrew);
    if (watched != corner_)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Paint:
        paintCorner(corner_);
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return true;
    case QEvent::MouseButtonRelease:
        if (checkBoxes_ && tickAll_ &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            if (model_->dataRowCount() > 0 && model_->selectedCount() == model_->dataRowCount())
                model_->clearSelection();
            else
                model_->selectAll();
        }
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void DataGrid::onIndicatorPressed(int viewRow, Qt::KeyboardModifiers modifiers,
                                  Qt::MouseButton button, bool onCheckBox) {
    if (button != Qt::LeftButton && button != Qt::RightButton)
        return;
    const int tableRow = model_->tableRow(viewRow);
    if (onCheckBox && button == Qt::LeftButton) {
        model_->setSelected(tableRow, !model_->isSelected(tableRow));
        view_->setAnchorRow(viewRow);
    } else {
        view_->selectByPointer(viewRow, modifiers, button);
    }
    const int column = std::max(0, view_->currentIndex().column());
    view_->setCurrentIndex(model_->index(viewRow, column));
}

// ---- behaviour -----------------------------------------------------------------------------

void DataGrid::setSortingEnabled(bool on) {
    sorting_ = on;
}

void DataGrid::setSortRequestHandler(std::function<void(int, Qt::SortOrder)> handler) {
    sortRequestHandler_ = std::move(handler);
}

namespace {
DataGrid::LongWorkRunner& longWorkRunner() {
    static DataGrid::LongWorkRunner runner;
    return runner;
}
} // namespace

void DataGrid::setLongWorkRunner(LongWorkRunner runner) {
    longWorkRunner() = std::move(runner);
}

void DataGrid::sortByColumn(int column, Qt::SortOrder order) {
    sortRows(column, order, nullptr);
}

void DataGrid::changeRowsAsAsked(LongWork kind, AskedBy asker, const GridModel::RowChange& change,
                                 const ShowRows& show) {
    const MemTable* table = model_->table();
    if (asker == AskedBy::Program || !longWorkRunner() || !table || model_->isHeld() ||
        table->rowCount() < LongWorkRows) {
        show(nullptr);
        return;
    }
    // The rows are made off the GUI thread over a copy of the table and of what the grid shows
    // them by, the window behind its wait box, which takes its keys and clicks meanwhile; the
    // grid goes on showing and painting its rows as they were.
    model_->post();
    std::shared_ptr<GridModel::PlannedRows> planned = model_->planRows(change);
    longWorkRunner()(
        this, kind, [planned] { GridModel::MakeRows(*planned); },
        [this, planned, kind, change, show] {
            // Rows the program changed meanwhile (a load, an edit, its own sort or filter) are
            // made again for the change, so that it shows on them.
            if (model_->isCurrent(*planned))
                show(planned);
            else
                changeRowsAsAsked(kind, AskedBy::Operator, change, show);
        });
}

void DataGrid::sortRows(int column, Qt::SortOrder order,
                        std::shared_ptr<GridModel::PlannedRows> planned) {
    const int current = currentRow();
    const int currentColumn = std::max(0, view_->currentIndex().column());
    QScrollBar* across = view_->horizontalScrollBar();
    const int scrolledAcross = across->value();
    model_->changeRows({.sort = std::pair(column, order)}, std::move(planned));
    // The sort mark takes room from its caption.
    fitHeaderHeight();
    header_->viewport()->update();
    const int v = current >= 0 ? model_->viewRowOf(current) : -1;
    if (v < 0)
        return;
    // The current cell follows its row to its new place, and the view scrolls to that row
    // only: the columns stay where they were, with the one clicked on.
    view_->setCurrentIndex(model_->index(v, currentColumn));
    across->setValue(scrolledAcross);
    view_->scrollTo(model_->index(v, column >= 0 ? column : currentColumn));
}

void DataGrid::setEditable(bool on) {
    // Entered rows size their code columns otherwise than shown ones (measureRowsInView).
    const bool changed = on != model_->isEditable();
    model_->setEditable(on);
    if (changed) {
        cellWidths_.clear();
        updateRowHeights();
        if (sizesByTexts())
            applyColumnGeometry();
    }
    view_->setTabKeyNavigation(on);
}

void DataGrid::setImmediatePost(GridImmediatePost post) {
    model_->setImmediatePost(post);
}

void DataGrid::setGroupFields(const QStringList& fields) {
    model_->setGroupFields(fields);
}

void DataGrid::setGroupSummarySource(GridGroupSummarySource source) {
    model_->setGroupSummarySource(std::move(source));
}

void DataGrid::setFooterSummarySource(GridFooterSummarySource source) {
    model_->setFooterSummarySource(std::move(source));
}

void DataGrid::expandAll() {
    model_->setAllGroupsExpanded(true);
}

void DataGrid::collapseAll() {
    model_->setAllGroupsExpanded(false);
}

// ---- rows and selection --------------------------------------------------------------------

int DataGrid::currentRow() const {
    const QModelIndex current = view_->currentIndex();
    return current.isValid() ? model_->tableRow(current.row()) : -1;
}

void DataGrid::setCurrentRow(int tableRow, bool select) {
    const int v = model_->viewRowOf(tableRow);
    if (v < 0)
        return;
    if (select)
        model_->selectOnly(tableRow);
    view_->setAnchorRow(v);
    const int column = std::max(0, view_->currentIndex().column());
    // The view selects nothing itself (the grid keeps the selection), so this moves the focus only.
    view_->setCurrentIndex(model_->index(v, column));
    view_->scrollTo(model_->index(v, column));
}

void DataGrid::focusFirstRow(bool select, bool takeKeys) {
    if (model_->rowCount() == 0)
        return;
    if (takeKeys)
        view_->setFocus();
    int v = 0;
    while (v < model_->rowCount() && model_->rowKind(v) != GridModel::RowKind::Data)
        ++v;
    if (v >= model_->rowCount())
        return;
    view_->scrollToTop();
    setCurrentRow(model_->tableRow(v), select);
}

int DataGrid::topRowHeight() const {
    const int top = std::max(0, view_->rowAt(0));
    return std::max(rowHeight(), top < model_->rowCount() ? view_->rowHeight(top) : 0);
}

void DataGrid::setLeastRowLimit(int height) {
    const bool changed = height != leastRowLimit_;
    leastRowLimit_ = height;
    fitVerticalScrollMode();
    if (changed)
        view_->updateGeometry();
}

void DataGrid::setLeastOfOneLine(bool one) {
    if (one == leastOfOneLine_)
        return;
    leastOfOneLine_ = one;
    fitVerticalScrollMode();
    view_->updateGeometry();
}

void DataGrid::fitVerticalScrollMode() {
    // A row taller than what the grid keeps of it is scrolled within, which rows as steps cannot.
    const bool within = (leastRowLimit_ > 0 && topRowHeight() > leastRowLimit_) ||
                        (leastOfOneLine_ && rowPastOneLine_);
    const auto mode = within ? QAbstractItemView::ScrollPerPixel : QAbstractItemView::ScrollPerItem;
    if (view_->verticalScrollMode() == mode)
        return;
    view_->setVerticalScrollMode(mode);
    if (frozen_)
        frozen_->view()->setVerticalScrollMode(mode);
}

QVector<int> DataGrid::selectedRows() const {
    return model_->selectedTableRows();
}

int DataGrid::selectedRowCount() const {
    return model_->selectedCount();
}

bool DataGrid::isRowSelected(int tableRow) const {
    return model_->isSelected(tableRow);
}

void DataGrid::setRowSelected(int tableRow, bool selected) {
    model_->setSelected(tableRow, selected);
}

void DataGrid::setSelectedRows(const QVector<int>& tableRows) {
    model_->selectOnly(tableRows);
}

void DataGrid::selectAll() {
    model_->selectAll();
}

void DataGrid::clearSelection() {
    model_->clearSelection();
}

// ---- editing -------------------------------------------------------------------------------

bool DataGrid::isEditing() const {
    return model_->isEditing();
}

QWidget* DataGrid::openEditor() const {
    // The open editor is the viewport's child that holds the focus (or one of its parts).
    QWidget* w = QApplication::focusWidget();
    while (w && w->parentWidget() != view_->viewport())
        w = w->parentWidget();
    return w && view_->isEditingCell() ? w : nullptr;
}

bool DataGrid::refuseTypedNumberPastRange() {
    QWidget* w = openEditor();
    return w && delegate_->refuseTypedNumberPastRange(w, view_->currentIndex());
}

bool DataGrid::commitOpenEditor() {
    if (refuseTypedNumberPastRange())
        return false;
    if (QWidget* w = openEditor()) {
        Q_EMIT delegate_->commitData(w);
        Q_EMIT delegate_->closeEditor(w, QAbstractItemDelegate::NoHint);
    }
    return true;
}

void DataGrid::setNumberCellRange(double largest, NumberCellRefusal refusal) {
    largestCellNumber_ = largest;
    numberRefusal_ = std::move(refusal);
}

void DataGrid::refuseCellNumber(const QString& caption, const QString& typed) {
    if (numberRefusal_)
        QTimer::singleShot(0, this, [this, caption, typed] { numberRefusal_(caption, typed); });
}

void DataGrid::dropOpenEditor() {
    // The view stops filtering the editor's events before it moves the focus away, so its
    // losing the focus commits nothing either.
    if (QWidget* w = openEditor())
        Q_EMIT delegate_->closeEditor(w, QAbstractItemDelegate::NoHint);
}

bool DataGrid::post() {
    // A value still being typed is committed first.
    if (!commitOpenEditor())
        return false;
    model_->post();
    return true;
}

void DataGrid::cancel() {
    model_->cancel();
}

int DataGrid::appendRow() {
    const int tableRow = model_->appendRow();
    if (tableRow >= 0)
        setCurrentRow(tableRow);
    return tableRow;
}

void DataGrid::deleteRow(int tableRow) {
    model_->removeTableRow(tableRow);
}

// ---- export view ---------------------------------------------------------------------------

int DataGrid::modelColumnOfExport(int column) const {
    int seen = -1;
    for (int v = 0; v < header_->count(); ++v) {
        const int logical = header_->logicalIndex(v);
        if (model_->column(logical).visible && ++seen == column)
            return logical;
    }
    return -1;
}

int DataGrid::exportColumnCount() const {
    int n = 0;
    for (const GridColumnSpec& c : model_->columns())
        n += c.visible ? 1 : 0;
    return n;
}

QString DataGrid::exportCaption(int column) const {
    const int c = modelColumnOfExport(column);
    return c >= 0 ? model_->column(c).caption : QString();
}

GridExportView::ValueKind DataGrid::exportKind(int column) const {
    const int c = modelColumnOfExport(column);
    if (c < 0)
        return ValueKind::Text;
    switch (model_->column(c).editor) {
    case GridEditorKind::CheckBox:
        return ValueKind::Boolean;
    case GridEditorKind::Image:
        return ValueKind::Image;
    case GridEditorKind::Date: {
        for (int p = 0; p < model_->dataRowCount(); ++p) {
            const QString text =
                PlainValueText(model_->cellValue(model_->tableRowAtDataPosition(p), c));
            if (!text.isEmpty())
                return text.size() > 10 ? ValueKind::DateTime : ValueKind::Date;
        }
        return ValueKind::Date;
    }
    case GridEditorKind::ImageComboBox:
        return ValueKind::Text;
    default:
        return model_->isNumericColumn(c) ? ValueKind::Number : ValueKind::Text;
    }
}

QString DataGrid::exportNumberFormat(int column) const {
    const int c = modelColumnOfExport(column);
    return c >= 0 ? model_->numberFormat(c) : QString();
}

bool DataGrid::exportRowChecked(int row) const {
    return model_->isSelected(model_->tableRowAtDataPosition(row));
}

int DataGrid::exportRowCount() const {
    return model_->dataRowCount();
}

QVariant DataGrid::exportValue(int row, int column) const {
    const int c = modelColumnOfExport(column);
    if (c < 0)
        return QVariant();
    const QVariant v = model_->cellValue(model_->tableRowAtDataPosition(row), c);
    if (model_->column(c).editor == GridEditorKind::CheckBox)
        return GridModel::IsChecked(v);
    return v;
}

QString DataGrid::exportText(int row, int column) const {
    const int c = modelColumnOfExport(column);
    if (c < 0)
        return QString();
    const int tableRow = model_->tableRowAtDataPosition(row);
    switch (model_->column(c).editor) {
    case GridEditorKind::CheckBox:
        return GridModel::IsChecked(model_->cellValue(tableRow, c)) ? QStringLiteral("是")
                                                                    : QStringLiteral("否");
    case GridEditorKind::ProgressBar:
        return PlainValueText(model_->cellValue(tableRow, c));
    default:
        return model_->displayText(tableRow, c);
    }
}

QString DataGrid::exportFooter(int column) const {
    return model_->footerText(modelColumnOfExport(column));
}

} // namespace arap

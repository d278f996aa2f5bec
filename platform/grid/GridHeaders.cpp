/*
 * Measures, paints and handles the mouse for a grid's two headers: the column captions with their
 * bands, and the row indicator. Both read the model and the grid's styles afresh at each paint, so
 * only the state of a mouse press is kept here. Band and caption positions come from rowHeight,
 * levels and captionTop, which measuring, painting and hit testing share and which must therefore
 * change together. On the column header a press clears the recorded sizes, moves record them, and
 * the release hands them to the grid. The indicator changes no selection itself: it reports
 * presses on data rows through rowPressed.
 */
#include "platform/grid/GridHeaders.h"

#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <cmath>
#include <utility>

namespace arap {

namespace {

/// Room above and below a header row's text, and beside a cell's text.
constexpr int kRowPadding = 10;
constexpr int kTextMargin = 3;
/// Room the sort mark takes at the right of its caption.
constexpr int kSortMarkWidth = 12;
// Used for measuring in neededHeight and for drawing in paintCell; with different flags a caption
// could wrap into more lines than its height allows.
constexpr int kTextFlags = Qt::AlignCenter | Qt::TextWordWrap;

} // namespace

// ---- column header -------------------------------------------------------------------------

GridColumnHeader::GridColumnHeader(DataGrid* grid) : QHeaderView(Qt::Horizontal), grid_(grid) {
    setSectionsClickable(true);
    setSectionsMovable(false);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
    // Otherwise the style's own minimum would apply and widen any narrower column.
    setMinimumSectionSize(0);
    // Only the section the pointer's drag resizes is the operator's: a sort, a reload or a
    // measure that widens a column while the button is down resizes it outside the drag.
    connect(this, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // A later size replaces the earlier one of the same section: a drag through 80, 95 and 90
        // leaves 90.
        if (dragging_)
            draggedSizes_[logical] = size;
    });
}

// Null while no model is set or the model is of another class, so callers test it before reading
// columns.
GridModel* GridColumnHeader::gridModel() const {
    return qobject_cast<GridModel*>(model());
}

// One column with a band is enough to add the row across the whole header; the result is 3 as soon
// as a band and a sub-band both occur, even on different columns.
int GridColumnHeader::levels() const {
    const GridModel* m = gridModel();
    if (!m)
        return 1;
    bool bands = false, subBands = false;
    for (const GridColumnSpec& c : m->columns()) {
        bands = bands || !c.band.isEmpty();
        subBands = subBands || !c.subBand.isEmpty();
    }
    return 1 + (bands ? 1 : 0) + (subBands ? 1 : 0);
}

int GridColumnHeader::rowHeight() const {
    return QFontMetrics(grid_->styles().header.font).height() + kRowPadding;
}

// Takes the tallest need, not a sum. With header rows of 26 (font height 16, no leading) and two
// levels the base is 52; a three-line caption under a band needs 26 + 48 + 10 = 84, while the same
// caption without a band starts at 0 and needs 58.
int GridColumnHeader::neededHeight() const {
    int height = rowHeight() * levels();
    const GridModel* m = gridModel();
    if (!m)
        return height;
    const QFontMetrics metrics(grid_->styles().header.font);
    for (int c = 0; c < count() && c < m->columns().size(); ++c) {
        const QString& caption = m->column(c).caption;
        // The same width paintCell leaves for the text: a sorted column 80 wide has 80 - 6 - 12 =
        // 62.
        const int room =
            sectionSize(c) - 2 * kTextMargin - (m->sortColumn() == c ? kSortMarkWidth : 0);
        if (isSectionHidden(c) || caption.isEmpty() || room <= 0)
            continue;
        // Lines as the caption wraps, each as high as the one of a header row.
        const int wrapped =
            metrics.boundingRect(QRect(0, 0, room, 1 << 20), kTextFlags, caption).height();
        // The last line carries no leading, so it is added back before dividing: with height 16
        // and leading 2, three lines measure 52, and (52 + 2) / 18 gives 3.
        const int lines = std::max(
            1, int(std::lround(double(wrapped + metrics.leading()) / metrics.lineSpacing())));
        const int text = lines * metrics.height() + (lines - 1) * metrics.leading();
        height = std::max(height, captionTop(c) + text + kRowPadding);
    }
    return height;
}

QSize GridColumnHeader::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    s.setHeight(neededHeight());
    return s;
}

// Walks outwards in visual order. Hidden sections are skipped without ending the run; the first
// visible one that fails `same` ends it. The right end is exclusive, and the left may be negative
// when scrolled: sections 1 to 3, each 100 wide, at offset 150 give -50 and 250.
QPair<int, int> GridColumnHeader::spanOf(int logical, const std::function<bool(int)>& same) const {
    int firstVisual = visualIndex(logical), lastVisual = firstVisual;
    for (int v = firstVisual - 1; v >= 0; --v) {
        const int l = logicalIndex(v);
        if (isSectionHidden(l))
            continue;
        if (!same(l))
            break;
        firstVisual = v;
    }
    for (int v = lastVisual + 1; v < count(); ++v) {
        const int l = logicalIndex(v);
        if (isSectionHidden(l))
            continue;
        if (!same(l))
            break;
        lastVisual = v;
    }
    const int left = sectionViewportPosition(logicalIndex(firstVisual));
    const int lastLogical = logicalIndex(lastVisual);
    return {left, sectionViewportPosition(lastLogical) + sectionSize(lastLogical)};
}

// With rows of 26 and three levels: 0 without a band, so that the caption fills the full height,
// 26 under a band alone, 52 under a band and sub-band.
int GridColumnHeader::captionTop(int logical) const {
    const GridModel* m = gridModel();
    const int levelCount = levels();
    if (!m || levelCount == 1 || logical < 0 || logical >= m->columns().size())
        return 0;
    const GridColumnSpec& c = m->column(logical);
    if (c.band.isEmpty())
        return 0;
    return rowHeight() * (c.subBand.isEmpty() ? 1 : levelCount - 1);
}

void GridColumnHeader::paintCell(QPainter* painter, const QRect& rect, const QString& text,
                                 int bandLevel, int sortMark) const {
    const GridStyleSet& st = grid_->styles();
    // A band asks the grid for a look of its own first; null falls back to the common band style.
    // Captions never ask.
    const GridStyle* bandLook = bandLevel >= 0 ? grid_->bandStyle(text, bandLevel) : nullptr;
    const GridStyle& style = bandLook ? *bandLook : bandLevel >= 0 ? st.headerBand : st.header;
    painter->fillRect(rect, style.backgroundColor);
    painter->setPen(st.gridLineColor.darker(108));
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->setPen(style.textColor);
    painter->setFont(style.font);
    QRect textRect = rect.adjusted(kTextMargin, 0, -kTextMargin, 0);
    // A band wider than the view keeps its caption over the part in sight, which starts right
    // of the columns held fixed at the left.
    if (bandLevel >= 0) {
        int fixedWidth = 0;
        for (int c = 0; c < grid_->fixedColumnsInView() && c < count(); ++c)
            fixedWidth += isSectionHidden(c) ? 0 : sectionSize(c);
        // Only a band that crosses the fixed columns' edge is shifted. With 200 fixed and a view
        // 500 wide, a band from 50 to 599 centres its text between 200 and 499.
        const int seenLeft =
            rect.left() < fixedWidth && rect.right() >= fixedWidth ? fixedWidth : 0;
        textRect = textRect.intersected(
            QRect(seenLeft, rect.top(), viewport()->width() - seenLeft, rect.height()));
    }
    if (sortMark != 0)
        textRect.adjust(0, 0, -kSortMarkWidth, 0);
    painter->drawText(textRect, kTextFlags, text);
    if (sortMark != 0) {
        // The arrow reaches from 13 to 5 pixels left of the edge, within the 15 kept free of text.
        // Since y grows downwards, the ascending mark has its tip at the top.
        const int cx = rect.right() - 9, cy = rect.center().y();
        QPolygon arrow;
        if (sortMark > 0)
            arrow << QPoint(cx - 4, cy + 2) << QPoint(cx + 4, cy + 2) << QPoint(cx, cy - 3);
        else
            arrow << QPoint(cx - 4, cy - 2) << QPoint(cx + 4, cy - 2) << QPoint(cx, cy + 3);
        painter->setBrush(style.textColor.lighter(150));
        painter->setPen(Qt::NoPen);
        painter->drawPolygon(arrow);
        painter->setBrush(Qt::NoBrush);
    }
}

void GridColumnHeader::paintSection(QPainter* painter, const QRect& rect, int logical) const {
    const GridModel* m = gridModel();
    if (!m || logical < 0 || logical >= m->columns().size())
        return;
    painter->save();
    const GridColumnSpec& c = m->column(logical);
    const int h = rowHeight();
    const int levelCount = levels();
    if (levelCount > 1 && !c.band.isEmpty()) {
        const auto top = spanOf(logical, [&](int l) { return m->column(l).band == c.band; });
        // Every section under a band paints the whole band cell, and the clip keeps the slice
        // above that section. The slices join into one centred text even when only some sections
        // are repainted.
        painter->setClipRect(rect);
        paintCell(painter, QRect(top.first, 0, top.second - top.first, h), c.band, 0, 0);
        if (levelCount == 3 && !c.subBand.isEmpty()) {
            // The band is compared too, so equal sub-band names under two neighbouring bands stay
            // two cells.
            const auto sub = spanOf(logical, [&](int l) {
                return m->column(l).band == c.band && m->column(l).subBand == c.subBand;
            });
            paintCell(painter, QRect(sub.first, h, sub.second - sub.first, h), c.subBand, 1, 0);
        }
    }
    const int top = captionTop(logical);
    int sortMark = 0;
    if (m->sortColumn() == logical)
        sortMark = m->sortOrder() == Qt::AscendingOrder ? 1 : -1;
    paintCell(painter, QRect(rect.left(), top, rect.width(), rect.height() - top), c.caption, -1,
              sortMark);
    painter->restore();
}

void GridColumnHeader::mousePressEvent(QMouseEvent* event) {
    const int logical = logicalIndexAt(event->position().toPoint());
    // A press on a band is kept from the base class, so it starts neither a click nor a resize;
    // the flag makes the release skip it as well.
    pressInBand_ = event->position().y() < captionTop(logical);
    if (pressInBand_) {
        event->accept();
        return;
    }
    draggedSizes_.clear();
    QHeaderView::mousePressEvent(event);
}

void GridColumnHeader::mouseMoveEvent(QMouseEvent* event) {
    // The base class emits sectionResized during this call, so the flag needs to be up only around
    // it.
    dragging_ = event->buttons() & Qt::LeftButton;
    QHeaderView::mouseMoveEvent(event);
    dragging_ = false;
}

void GridColumnHeader::mouseReleaseEvent(QMouseEvent* event) {
    if (pressInBand_) {
        pressInBand_ = false;
        event->accept();
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
    // The map is emptied before the grid is called, so the loop runs over a copy nothing else can
    // alter. A plain click leaves it empty and tells the grid nothing.
    const QMap<int, int> dragged = std::exchange(draggedSizes_, {});
    for (auto it = dragged.begin(); it != dragged.end(); ++it)
        grid_->takeDraggedWidth(it.key(), it.value());
}

// ---- row indicator -------------------------------------------------------------------------

GridRowIndicator::GridRowIndicator(DataGrid* grid) : QHeaderView(Qt::Vertical), grid_(grid) {
    setSectionsClickable(false);
    setSectionsMovable(false);
    setHighlightSections(false);
    // Stops the user from dragging row edges; code can still resize rows.
    setSectionResizeMode(QHeaderView::Fixed);
}

QSize GridRowIndicator::sizeHint() const {
    return QSize(grid_->indicatorWidth(), 0);
}

// Shared by painting and hit testing, so both must pass the first line band. A band 21 high at the
// origin puts the box at 4, 4.
QRect GridRowIndicator::checkBoxRect(const QRect& cell) {
    const int size = 13;
    return QRect(cell.left() + 4, cell.center().y() - size / 2, size, size);
}

void GridRowIndicator::paintSection(QPainter* painter, const QRect& rect, int logical) const {
    const GridModel* m = grid_->model();
    const GridStyleSet& st = grid_->styles();
    painter->save();
    painter->fillRect(rect, st.indicator.backgroundColor);
    painter->setPen(st.gridLineColor.darker(108));
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->drawLine(rect.topRight(), rect.bottomRight());
    const GridModel::RowKind kind = m->rowKind(logical);
    // Beside a row's first line, as its cells' figures.
    const QRect band = grid_->firstLineBand(rect);
    QRect textRect = band.adjusted(1, 1, -1, -1);
    const int tableRow = m->tableRow(logical);
    const bool selected =
        kind == GridModel::RowKind::Data && m->dataRowCount() > 0 && m->isSelected(tableRow);
    if (grid_->checkBoxSelection() && kind == GridModel::RowKind::Data) {
        QStyleOptionButton box;
        box.rect = checkBoxRect(band);
        box.state = QStyle::State_Enabled | (selected ? QStyle::State_On : QStyle::State_Off);
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, this);
        // For a cell starting at 0 the box ends at 16, so the text area starts at 19 and the text
        // itself at 21.
        textRect.setLeft(box.rect.right() + 3);
    }
    const QString text = m->indicatorText(logical);
    QFont font = st.indicator.font;
    QColor color = st.indicator.textColor;
    int align = Qt::AlignLeft | Qt::AlignVCenter;
    // The brackets in the model's text choose the look, so a change to that text's form must be
    // matched here. "[" is tested first and wins when both occur.
    if (text.contains('[')) {
        font = st.header.font;
        font.setBold(true);
        color = st.indicatorTopGroupColor;
        align = Qt::AlignRight | Qt::AlignVCenter;
    } else if (text.contains('(')) {
        font = st.header.font;
        font.setBold(true);
        color = st.indicatorGroupColor;
        align = Qt::AlignCenter;
    } else {
        // Only the numbers of the rows selected stand out; the others read as plain text.
        font.setBold(selected);
        if (selected)
            color = st.indicatorSelectedColor;
    }
    painter->setFont(font);
    painter->setPen(color);
    painter->drawText(textRect.adjusted(2, 0, 0, 0), align, text);
    painter->restore();
}

void GridRowIndicator::mousePressEvent(QMouseEvent* event) {
    const int row = logicalIndexAt(event->position().toPoint());
    // Group rows and the space below the last row swallow the press without a signal.
    if (row < 0 || grid_->model()->rowKind(row) != GridModel::RowKind::Data) {
        event->accept();
        return;
    }
    // Rebuilds the cell in viewport coordinates, as the event's position is, so the box is found
    // where it was painted.
    const QRect cell(0, sectionViewportPosition(row), width(), sectionSize(row));
    const QRect box = checkBoxRect(grid_->firstLineBand(cell));
    // Three pixels of tolerance on each side turn the 13 pixel box into a 19 pixel target.
    const bool onBox = grid_->checkBoxSelection() &&
                       box.adjusted(-3, -3, 3, 3).contains(event->position().toPoint());
    Q_EMIT rowPressed(row, event->modifiers(), event->button(), onBox);
    event->accept();
}

// Moves and releases stop here as presses do, so the base class never sees half of a mouse
// sequence.
void GridRowIndicator::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void GridRowIndicator::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}

} // namespace arap

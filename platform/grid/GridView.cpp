/*
 * Shows the grid's rows with a footer of column summaries under them, and turns mouse and key
 * events into row selection, group folding, editing and the grid's signals. The footer is a child
 * of the view, laid out in its bottom margin, and reads the column positions from the horizontal
 * header whenever it paints. Selected rows are kept in the model, while the view holds the anchor
 * row from which Shift ranges start. Pointer and keyboard moves both end in currentChanged, which
 * posts the edit of a row being left before it announces the new one.
 */
#include "platform/grid/GridView.h"

#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridRowHeights.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

namespace arap {

// ---- footer --------------------------------------------------------------------------------

GridFooter::GridFooter(DataGrid* grid, GridTableView* view)
    : QWidget(view), grid_(grid), view_(view) {}

int GridFooter::preferredHeight() const {
    return QFontMetrics(grid_->styles().footer.font).height() + 10;
}

// Fixed columns keep their place from the start of the header, while the others follow the scroll
// offset: scrolled by 120, a column at 300 stands at 180, but a fixed one at 0 stays at 0. `left`
// is the distance from the footer's edge to the viewport's, taken up by the row header.
QRect GridFooter::cellRect(int c) const {
    const QHeaderView* header = view_->horizontalHeader();
    const int left = view_->viewport()->geometry().left() - geometry().left();
    const int x = c < grid_->fixedColumnsInView() ? header->sectionPosition(c)
                                                : header->sectionViewportPosition(c);
    return QRect(left + x, 0, header->sectionSize(c), height());
}

// The part of the footer a column may draw in, which keeps scrolled cells from painting over fixed
// ones. With visible fixed columns of 60 and 100 pixels, a scrolled cell standing at 130 shows
// only from 160 on. Hidden fixed columns take no width.
QRect GridFooter::cellClip(int c) const {
    const QHeaderView* header = view_->horizontalHeader();
    const int left = view_->viewport()->geometry().left() - geometry().left();
    const int fixed = grid_->fixedColumnsInView();
    int fixedWidth = 0;
    for (int f = 0; f < fixed && f < grid_->model()->columnCount(); ++f)
        fixedWidth += header->isSectionHidden(f) ? 0 : header->sectionSize(f);
    return c < fixed ? QRect(left, 0, fixedWidth, height())
                     : QRect(left + fixedWidth, 0, width() - left - fixedWidth, height());
}

void GridFooter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const GridStyleSet& st = grid_->styles();
    const GridModel* m = grid_->model();
    painter.fillRect(rect(), st.footer.backgroundColor);
    painter.setPen(st.gridLineColor.darker(108));
    painter.drawLine(0, 0, width(), 0);
    const int left = view_->viewport()->geometry().left() - geometry().left();
    if (left > 0)
        painter.drawLine(left - 1, 0, left - 1, height());
    painter.setFont(st.footer.font);
    const QHeaderView* header = view_->horizontalHeader();
    for (int c = 0; c < m->columnCount(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        // Each column's clip replaces the one before it; the background and the top line are drawn
        // earlier, while the painter is still unclipped.
        painter.setClipRect(cellClip(c));
        const QRect cell = cellRect(c);
        painter.setPen(st.gridLineColor);
        painter.drawLine(cell.topRight(), cell.bottomRight());
        const QString text = m->footerText(c);
        if (text.isEmpty())
            continue;
        painter.setPen(st.footer.textColor);
        const int align =
            (m->isNumericColumn(c) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        DrawCellText(&painter, cell.adjusted(kGridCellPadding, 0, -kGridCellPadding, 0), align,
                     text, m->isNumericColumn(c) ? CellTextFit::Number : CellTextFit::Elide);
    }
}

// Shows a number's full text as a hint when it does not fit its cell. The font, width and fit are
// those paintEvent draws with, so the hint agrees with what is on screen.
bool GridFooter::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const GridModel* m = grid_->model();
    for (int c = 0; c < m->columnCount(); ++c) {
        const QRect cell = cellRect(c);
        // The clip counts here as well: the part of a cell scrolled under the fixed columns must
        // not answer for the fixed cell seen there.
        if (view_->horizontalHeader()->isSectionHidden(c) || !m->isNumericColumn(c) ||
            !cell.intersected(cellClip(c)).contains(help->pos()))
            continue;
        const QString text = m->footerText(c);
        const int width = cell.width() - 2 * kGridCellPadding;
        if (!text.isEmpty() &&
            !NumberFace(text, grid_->styles().footer.font, width, CellTextFit::Number)) {
            QToolTip::showText(help->globalPos(), text, this, cell);
            return true;
        }
    }
    // The grid's own hint.
    return QWidget::event(event);
}

// ---- view ----------------------------------------------------------------------------------

GridTableView::GridTableView(DataGrid* grid) : QTableView(grid), grid_(grid) {
    // Created before anything else is set up, because updateGeometries and scrollContentsBy use
    // the footer without checking for null.
    footer_ = new GridFooter(grid, this);
    setSelectionMode(QAbstractItemView::NoSelection);
    // The grid keeps its own selection of rows. Selecting by rows also keeps a press on a
    // caption (which sorts) from making the top row's cell of that column current, which would
    // lose the operator's row and scroll the view to that cell.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    // Tab walks the cells of a grid that edits them (DataGrid::setEditable); a list is one stop.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

// The base class lays out the headers and sets the margins without room at the bottom, so the
// footer's height has to be added again after it each time. When the footer is hidden, the base
// layout stands as it is.
void GridTableView::updateGeometries() {
    QTableView::updateGeometries();
    const bool show = grid_->footerShown();
    footer_->setVisible(show);
    if (!show)
        return;
    const int h = footer_->preferredHeight();
    const QMargins m = viewportMargins();
    if (m.bottom() != h)
        setViewportMargins(m.left(), m.top(), 0, h);
    // Read only after the margins are set, since they shrink the viewport the footer is placed
    // under.
    const QRect vp = viewport()->geometry();
    // The footer also runs under the row header: a header of 40 pixels beside a viewport of 600
    // gives a footer 640 wide.
    footer_->setGeometry(vp.left() - m.left(), vp.bottom() + 1, vp.width() + m.left(), h);
    // The base class sized the row header before the footer took its share, so it is cut to the
    // viewport's height or it would overlap the footer.
    if (verticalHeader()->isVisible())
        verticalHeader()->setGeometry(vp.left() - m.left(), vp.top(), m.left(), vp.height());
    footer_->update();
}

// Keeps room for the headers, the footer and a row. With a frame of 1, margins of 30 and 24, a row
// of 22 and a scroll bar of 16 the least height is 94. The bar counts whenever its policy allows
// one, even while it is not showing.
QSize GridTableView::minimumSizeHint() const {
    QSize least = QTableView::minimumSizeHint();
    const QMargins margins = viewportMargins();
    const int bar = horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                        ? 0
                        : horizontalScrollBar()->sizeHint().height();
    // One whole row, as high as the row at the top has grown to its text, or as much of it as
    // the grid is allowed (DataGrid::setLeastRowLimit, DataGrid::setLeastOfOneLine).
    int row = grid_->topRowHeight();
    // A limit never cuts below one plain row: with plain rows of 22 and a top row grown to 90, a
    // limit of 60 gives 60 and a limit of 10 gives 22.
    if (grid_->leastOfOneLine())
        row = grid_->rowHeight();
    else if (grid_->leastRowLimit() > 0)
        row = std::min(row, std::max(grid_->rowHeight(), grid_->leastRowLimit()));
    least.setHeight(
        std::max(least.height(), 2 * frameWidth() + margins.top() + margins.bottom() + row + bar));
    return least;
}

void GridTableView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // Rows that grow to their text are measured before the view works out where the row stands.
    if (GridRowHeights* heights = grid_->rowHeights(); heights && index.isValid()) {
        heights->fitRowsUpTo(index.row());
        // The scroll range follows the new heights at once, or the row could not be reached.
        updateGeometries();
    }
    QTableView::scrollTo(index, hint);
}

void GridTableView::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    // The footer lies outside the viewport, so the base class does not move it along; a vertical
    // scroll leaves its cells where they are.
    if (dx != 0)
        footer_->update();
}

void GridTableView::paintEvent(QPaintEvent* event) {
    // Rows that come into view get their heights before they are drawn.
    if (GridRowHeights* heights = grid_->rowHeights())
        heights->fitRowsInView();
    QTableView::paintEvent(event);
    const GridModel* m = grid_->model();
    // The text for an empty grid also stays away while the model is held, even though it may have
    // no rows then.
    if (m->isHeld() || m->rowCount() > 0 || grid_->noDataText().isEmpty())
        return;
    QPainter painter(viewport());
    painter.setFont(grid_->styles().content.font);
    painter.setPen(QColor(128, 128, 128));
    // Whole on one line where the grid is wide enough, else wrapped onto as many as it takes;
    // beside the fixed columns, whose overlay would hide what is drawn under it.
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    // In a viewport of 500 with 120 of fixed columns the text gets 372 pixels starting at 124; the
    // width stays at least 1 when fixed columns cover everything.
    const int covered = grid_->fixedColumnsWidth();
    const QRect room(covered + 4, 6, std::max(1, viewport()->width() - covered - 8),
                     viewport()->height());
    const QRect needed = painter.boundingRect(room, flags, grid_->noDataText());
    painter.drawText(QRect(room.topLeft(),
                           QSize(room.width(), std::max(needed.height(), grid_->rowHeight() * 2))),
                     flags, grid_->noDataText());
}

// Applies a press to the selected rows. Ctrl toggles the row and makes it the anchor; Shift
// replaces the selection with the range from the anchor, which stays put, so pressing 3, then
// Shift with 7, then Shift with 5 ends with 3 to 5. Any other press selects the row alone and
// anchors there.
void GridTableView::selectByPointer(int viewRow, Qt::KeyboardModifiers modifiers,
                                    Qt::MouseButton button) {
    GridModel* m = grid_->model();
    const int tableRow = m->tableRow(viewRow);
    if (tableRow < 0 || (button != Qt::LeftButton && button != Qt::RightButton))
        return;
    // A right press inside a selection of several rows keeps all of them.
    if (button == Qt::RightButton && m->isSelected(tableRow))
        return;
    if (modifiers & Qt::ControlModifier) {
        m->setSelected(tableRow, !m->isSelected(tableRow));
        anchor_ = viewRow;
    } else if ((modifiers & Qt::ShiftModifier) && anchor_ >= 0) {
        m->clearSelection();
        m->selectViewRange(anchor_, viewRow);
    } else {
        m->selectOnly(tableRow);
        anchor_ = viewRow;
    }
}

void GridTableView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Done before the base class moves the current cell, so receivers of currentRowChanged already
    // find the new selection.
    if (index.isValid() && grid_->model()->rowKind(index.row()) == GridModel::RowKind::Data)
        selectByPointer(index.row(), event->modifiers(), event->button());
    // The table view moves the current row for any button: the row a right press chose above
    // is the one whose lines show, and a press beside the rows moves nothing.
    QTableView::mousePressEvent(event);
}

void GridTableView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    GridModel* m = grid_->model();
    // A group row only folds or unfolds: returning here keeps the base class from starting an
    // editor and sends no double click signal.
    if (index.isValid() && m->rowKind(index.row()) == GridModel::RowKind::Group) {
        m->setGroupExpanded(index.row(), !m->isGroupExpanded(index.row()));
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
    if (index.isValid() && m->rowKind(index.row()) == GridModel::RowKind::Data)
        Q_EMIT grid_->rowDoubleClicked(m->tableRow(index.row()));
    else if (!index.isValid() && event->button() == Qt::LeftButton)
        Q_EMIT grid_->besideRowsDoubleClicked();
}

bool GridTableView::event(QEvent* event) {
    // Esc cancels the row being edited before any Esc shortcut of the window may close it.
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && grid_->model()->isEditing()) {
        // Accepting only claims the key. Qt then delivers it as an ordinary key press, and
        // keyPressEvent does the cancelling.
        event->accept();
        return true;
    }
    return QTableView::event(event);
}

// Keys handled here return early; the rest go to the base class, which may move the current cell,
// and followKeyboardMove then compares the row with the one held in `current` from before.
void GridTableView::keyPressEvent(QKeyEvent* event) {
    GridModel* m = grid_->model();
    const QModelIndex current = currentIndex();
    switch (event->key()) {
    case Qt::Key_Escape:
        // With a cell editor open the row's edit is not cancelled here. Without any edit the key
        // is ignored, so it passes on to the parent widgets.
        if (m->isEditing() && state() != QAbstractItemView::EditingState) {
            m->cancel();
            event->accept();
            return;
        }
        event->ignore();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (state() == QAbstractItemView::EditingState)
            break;
        if (grid_->enterMovesToNextCell()) {
            // moveCursor only works out the next cell; setCurrentIndex makes the move. No modifier
            // is passed on, so Shift with Enter does not extend the selection.
            const QModelIndex next = moveCursor(QAbstractItemView::MoveNext, Qt::NoModifier);
            if (next.isValid()) {
                setCurrentIndex(next);
                followKeyboardMove(current.row(), Qt::NoModifier);
            }
        } else if (current.isValid() && m->rowKind(current.row()) == GridModel::RowKind::Data) {
            Q_EMIT grid_->rowActivated(m->tableRow(current.row()));
        } else if (current.isValid()) {
            m->setGroupExpanded(current.row(), !m->isGroupExpanded(current.row()));
        }
        event->accept();
        return;
    case Qt::Key_Space:
        if (current.isValid() && m->rowKind(current.row()) == GridModel::RowKind::Data) {
            // An editable check box cell comes before row selection, so Space on it changes the
            // value and leaves the selected rows alone. On a data row the key is used up even when
            // neither applies.
            if (m->column(current.column()).editor == GridEditorKind::CheckBox &&
                m->isCellEditable(current.row(), current.column())) {
                m->setData(current, !m->data(current, Qt::EditRole).toBool());
            } else if (grid_->checkBoxSelection()) {
                const int tr = m->tableRow(current.row());
                m->setSelected(tr, !m->isSelected(tr));
            }
            event->accept();
            return;
        }
        break;
    case Qt::Key_A:
        // Used up without check box selection too, so the base class never runs its own select
        // all.
        if (event->modifiers() & Qt::ControlModifier) {
            if (grid_->checkBoxSelection())
                m->selectAll();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QTableView::keyPressEvent(event);
    followKeyboardMove(current.row(), event->modifiers());
}

// Takes Tab out of the grid when the walk over the cells has reached its end, or at once with
// Ctrl. Returning false means nothing was done and the key is still to be handled, as it is
// whenever Tab does not walk the cells at all.
bool GridTableView::leaveByTab(QWidget* focused, const QKeyEvent& key) {
    if ((key.key() != Qt::Key_Tab && key.key() != Qt::Key_Backtab) || !tabKeyNavigation())
        return false;
    // Going back can arrive as Backtab or as Tab with Shift, and both count as backward.
    const bool forward = key.key() == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier);
    if (!(key.modifiers() & Qt::ControlModifier) && !tabLeavesGrid(forward))
        return false;
    leaveGrid(focused, forward);
    return true;
}

// Qt's cell walk wraps around at the ends, so a step that lands on the wrong side of the current
// cell marks the end. In 10 rows of 5 columns, Tab from the last cell leads to the first, which
// lies before it, so the grid is left; from the end of row 3 it leads to row 4 and stays inside.
bool GridTableView::tabLeavesGrid(bool forward) {
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return false;
    const QModelIndex next = moveCursor(forward ? MoveNext : MovePrevious, Qt::NoModifier);
    // No next cell, or the same one again as in a grid of a single cell, leaves nothing to walk.
    if (!next.isValid() || next == current)
        return true;
    // Compares by row first and then by column, in the order shown on screen, which differs from
    // the model's order once columns are moved.
    const auto place = [this](const QModelIndex& index) {
        return std::pair(verticalHeader()->visualIndex(index.row()),
                         horizontalHeader()->visualIndex(index.column()));
    };
    return forward ? place(next) < place(current) : place(current) < place(next);
}

void GridTableView::closeCellEditor(QWidget* focused) {
    QWidget* editor = focused;
    // The focus may sit in an inner widget of a compound editor, so this climbs to the direct
    // child of the viewport, which is the editor itself. Reaching the view or running out of
    // parents means that no cell editor has the focus.
    while (editor && editor != this && editor->parentWidget() != viewport())
        editor = editor->parentWidget();
    if (editor && editor != this) {
        // The value is committed before closing, since closing alone would drop it; the missing
        // hint keeps the current cell in place.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void GridTableView::leaveGrid(QWidget* focused, bool forward) {
    closeCellEditor(focused);
    // The item view's own step would walk the cells again; the widget's goes along the
    // window's focus chain.
    QAbstractScrollArea::focusNextPrevChild(forward);
}

// Brings the selection along after the current cell moved without the pointer. A move within the
// row or onto a group row changes nothing, and Ctrl moves without selecting. With no anchor yet,
// Shift starts at the row left: from row 4, two steps down select 4 to 5 and then 4 to 6.
void GridTableView::followKeyboardMove(int before, Qt::KeyboardModifiers modifiers) {
    GridModel* m = grid_->model();
    const int after = currentIndex().row();
    if (after == before || after < 0 || m->rowKind(after) != GridModel::RowKind::Data)
        return;
    if (modifiers & Qt::ShiftModifier) {
        if (anchor_ < 0)
            anchor_ = before;
        m->clearSelection();
        m->selectViewRange(anchor_, after);
    } else if (!(modifiers & Qt::ControlModifier)) {
        m->selectOnly(m->tableRow(after));
        anchor_ = after;
    }
}

void GridTableView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Enter in a cell editor closes it with "edit the next item", which moves the current cell
    // without a key event of the view.
    const int before = currentIndex().row();
    QTableView::closeEditor(editor, hint);
    // These two hints are the ones that move to another cell; after any other the selection needs
    // no update.
    if (hint == QAbstractItemDelegate::EditNextItem ||
        hint == QAbstractItemDelegate::EditPreviousItem)
        followKeyboardMove(before, Qt::NoModifier);
}

bool GridTableView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (!QTableView::edit(index, trigger, event))
        return false;
    // The base class also returns true when the delegate handled the event without opening an
    // editor, and then nothing needs to scroll.
    if (state() == EditingState) {
        const QRect cell = visualRect(index);
        // Only the first line has to be in view. A row grown taller than the viewport could never
        // fit whole, and testing all of it would scroll at every edit.
        const QRect firstLine(cell.topLeft(), QSize(cell.width(), grid_->rowHeight()));
        if (!viewport()->rect().contains(firstLine))
            scrollTo(index);
    }
    return true;
}

void GridTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    GridModel* m = grid_->model();
    // Moving between columns of one row neither posts nor signals; a first current cell, with no
    // valid previous one, does go on.
    if (current.row() == previous.row() && previous.isValid())
        return;
    const int tableRow = current.isValid() ? m->tableRow(current.row()) : -1;
    // Posting comes before the signal, so its receivers run after the post of the row being left.
    // Landing where there is no current cell gives -1, which also ends the edit.
    if (m->isEditing() && m->editingRow() != tableRow)
        m->post();
    // The row header has a viewport of its own, so repainting the cells alone would leave its rows
    // as they were.
    viewport()->update();
    verticalHeader()->viewport()->update();
    Q_EMIT grid_->currentRowChanged(tableRow);
}

} // namespace arap

#pragma once
#include <QTableView>
#include <QWidget>

class QKeyEvent;

namespace arap {

class DataGrid;
class GridTableView;

/// The footer row under the columns: the footer summaries of the columns.
class GridFooter : public QWidget {
    Q_OBJECT
public:
    GridFooter(DataGrid* grid, GridTableView* view);
    int preferredHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    /// A summary shown as "#" is shown whole in its tooltip.
    bool event(QEvent* event) override;

private:
    /// The cell of column `c` and the part of the footer it shows in (columns kept in view
    /// stand still, the others scroll in the room to their right).
    QRect cellRect(int c) const;
    QRect cellClip(int c) const;

    DataGrid* grid_;
    GridTableView* view_;
};

/// The table view of a grid: row selection by the grid's own selection (click, Ctrl+click,
/// Shift+click, keyboard), the no-data text of an empty grid, group rows that expand and
/// collapse, post and cancel of the edited row, and the footer row inside the frame.
class GridTableView : public QTableView {
    Q_OBJECT
public:
    explicit GridTableView(DataGrid* grid);
    /// The grid whose rows the view shows.
    DataGrid* grid() const { return grid_; }
    GridFooter* footer() const { return footer_; }
    /// The row the keyboard and Shift+click extend the selection from.
    void setAnchorRow(int viewRow) { anchor_ = viewRow; }
    /// A press of `button` on data row `viewRow` (of the cells or the row indicator) chooses
    /// rows as the desktop does: a left press selects the row alone, Ctrl toggles it, Shift
    /// selects the rows from the anchor to it. A right press on a selected row keeps the
    /// selection, so the context menu acts on the rows chosen before; on any other row it
    /// chooses as a left press does. Other buttons choose nothing. The current row is the
    /// caller's to move.
    void selectByPointer(int viewRow, Qt::KeyboardModifiers modifiers, Qt::MouseButton button);
    /// Lays out headers, footer and viewport again (after the footer or indicator changed).
    void refreshGeometry() { updateGeometries(); }
    /// A cell editor is open.
    bool isEditingCell() const { return state() == QAbstractItemView::EditingState; }
    /// Room for one line between the column headers and the footer, with the horizontal scroll
    /// bar: a window that gives up a grid's height first never squeezes it below that.
    QSize minimumSizeHint() const override;
    /// Scrolls a row into view, measuring first the rows that grow to their text around it.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    /// In a grid that edits its cells Tab walks them but is no trap: Tab past the last cell
    /// (Shift+Tab before the first) goes on to the window's next (previous) box, and Ctrl+Tab
    /// (Ctrl+Shift+Tab) leaves from any cell, the value typed into an open cell editor kept.
    /// `focused` is the view or a widget of its open cell editor; true when `key` left the grid,
    /// false for a key the grid walks its cells with (or no Tab at all). A grid that edits
    /// nothing is one stop that Tab leaves as any box, and leaves Ctrl+Tab to the window (its
    /// pages, the main window's tabs): false. The program's key router calls it, ahead of a
    /// window's pages, a window area's Ctrl+Tab and the cell editor's own Tab.
    bool leaveByTab(QWidget* focused, const QKeyEvent& key);
    /// Whether Tab (`forward`) or Shift+Tab from the current cell leaves the grid: the cell is
    /// the last (first) one, from which the move would wrap round to the other end.
    bool tabLeavesGrid(bool forward);
    /// Gives the focus to the next (`forward`) or previous box of the window after the grid, from
    /// `focused`: the view, or a widget of an open cell editor, whose value is kept.
    void leaveGrid(QWidget* focused, bool forward);
    /// Closes the cell editor that `focused` (the view or a widget of an open cell editor)
    /// belongs to, keeping the value typed into it; nothing for the view itself.
    void closeCellEditor(QWidget* focused);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    /// A cell editor opens on its row's first line (GridDelegate): where that line of the cell
    /// is not whole in view (a row taller than the view, scrolled into by pixels; a cell the
    /// view's scroll bar came over), the view scrolls to it, so what is typed shows. A press on
    /// the cell keeps the view still, as Qt's does.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    /// After the keyboard moved the current cell away from view row `before`: the selection
    /// (row highlight and row number) follows the new row, or grows to it with Shift; Ctrl
    /// leaves it as it is.
    void followKeyboardMove(int before, Qt::KeyboardModifiers modifiers);
    DataGrid* grid_;
    GridFooter* footer_;
    int anchor_ = -1;
};

} // namespace arap

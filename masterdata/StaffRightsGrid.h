#pragma once
#include <QTableWidget>

class QMenu;

namespace arap {

class StaffRightMarks;

/// The rights grid of the staff record, "StringGrid1": a row per catalogue module (number and
/// name), a column per operation, "√" in red bold where the shown mark is set. A left press on
/// an operation cell makes it current and toggles it (each press of a double click toggles, so
/// a double click leaves it as it was), and a press of another button leaves the current cell
/// where it was; Tab walks the operation cells and leaves past the last; the menu "PopupMenu2"
/// sets or clears
/// every cell, the current cell's row or its column. It shows and edits the marks it is given
/// (the window's own), which outlive it.
class StaffRightsGrid : public QTableWidget {
    Q_OBJECT
public:
    StaffRightsGrid(StaffRightMarks& marks, QWidget* parent = nullptr);

    /// Shows the marks again (after a load or a reset).
    void showMarks();
    /// The catalogue module and operation of a grid cell; 0 outside the operation cells.
    static int moduleOfRow(int row) { return row + 1; }
    static int operationOfColumn(int column) { return column >= 2 ? column : 0; }
    /// The bulk commands of the menu, on the current cell's row and column.
    void SetAllRights(bool mark);
    void SetRowRights(bool mark);
    void SetColumnRights(bool mark);
    QMenu* menu() const { return popup; }

Q_SIGNALS:
    /// A mark changed by the operator.
    void marksChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void toggleCell(int row, int column);
    void after();

    StaffRightMarks& marks_;
    QMenu* popup = nullptr;
};

} // namespace arap

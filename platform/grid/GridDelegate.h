#pragma once
#include <QStyledItemDelegate>

namespace arap {

class DataGrid;
struct GridStyle;
enum class CellTextFit;

/// The look a data cell is painted in: its row's style (the selection's, bold, while the row is
/// selected; else the even or the odd rows') with what the window's cell rule sets. Rows that
/// grow to their text are measured in its font, so a line it adds is never cut off.
GridStyle DataCellLook(const DataGrid& grid, int viewRow, int column);
/// How a data cell's text meets a cell too narrow for it: a number stays on one line (whole or
/// as "#"), a code (`GridColumnSpec::noBreak`) on one line where its column holds it, else
/// wrapped whole (its row grows); any other text wraps in a grid whose rows grow to their text,
/// else ends in "…".
CellTextFit DataCellTextFit(const DataGrid& grid, int column);

/// Draws and edits the cells of a grid by their column's editor kind: texts and numbers by
/// their display formats, check boxes, pictures, image combo items and progress bars; group
/// rows and group footers in the group styles. The window's cell rule sets font colour, bold,
/// strike-out and background before a data cell is drawn.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(DataGrid* grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    /// Refuses a number past the grid's range (DataGrid::setNumberCellRange) that `editor`,
    /// open on the number cell `index`, holds: the editor shows the cell's value again,
    /// selected, a beep sounds and the grid's refusal is told. True when it refused one.
    bool refuseTypedNumberPastRange(QWidget* editor, const QModelIndex& index) const;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    /// A number the cell shows as "#" is shown whole in its tooltip: a column too narrow for it
    /// hides it otherwise until the operator drags the column wider.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    bool eventFilter(QObject* editor, QEvent* event) override;

private:
    void paintGroupRow(QPainter* painter, const QStyleOptionViewItem& option,
                       const QModelIndex& index) const;
    void paintContent(QPainter* painter, const QRect& rect, const QModelIndex& index,
                      const QColor& textColor, const QFont& font) const;
    /// The first line band of a data cell at `cell` (DataGrid::firstLineBand).
    QRect firstLineBand(const QRect& cell) const;
    /// The number a cell at `rect` shows as "#"; empty when it shows its text.
    QString hiddenNumber(const QModelIndex& index, const QRect& rect) const;
    DataGrid* grid_;
};

} // namespace arap

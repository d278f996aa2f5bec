#pragma once
#include <QStyledItemDelegate>

namespace arap {

class DataGrid;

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

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool eventFilter(QObject* editor, QEvent* event) override;

private:
    void paintGroupRow(QPainter* painter, const QStyleOptionViewItem& option,
                       const QModelIndex& index) const;
    void paintContent(QPainter* painter, const QRect& rect, const QModelIndex& index,
                      const QColor& textColor, const QFont& font) const;
    DataGrid* grid_;
};

} // namespace arap

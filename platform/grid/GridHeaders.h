#pragma once
#include <QHeaderView>
#include <QMap>

namespace arap {

class DataGrid;
class GridModel;

/// The column header: captions, centred, with up to two rows of bands above them (a top band
/// and a sub-band per column, as the column specs name them; adjacent columns with the same
/// band share one band cell) and the sort mark of the sorted column.
class GridColumnHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GridColumnHeader(DataGrid* grid);
    QSize sizeHint() const override;
    /// Rows of the header: 1, 2 with top bands, 3 with sub-bands.
    int levels() const;
    /// Height of one header row.
    int rowHeight() const;
    /// The height that holds the band rows and every caption whole, wrapped to the width its
    /// column shows it in (beside the sort mark on the sorted column); one row at least.
    int neededHeight() const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    GridModel* gridModel() const;
    /// Viewport x range of the run of visible sections around `logical` for which `same`
    /// holds.
    QPair<int, int> spanOf(int logical, const std::function<bool(int)>& same) const;
    /// Top of the caption of a section (below its bands).
    int captionTop(int logical) const;
    /// `bandLevel`: -1 a caption, 0 a top band, 1 a sub-band (looks by the grid's band rule).
    void paintCell(QPainter* painter, const QRect& rect, const QString& text, int bandLevel,
                   int sortMark) const;
    DataGrid* grid_;
    bool pressInBand_ = false;
    /// Inside a move of the pointer with the button down: a section resized then is dragged.
    bool dragging_ = false;
    /// The size each section the pointer's drag of its edge resized was last dragged to, by its
    /// logical index, since the press: taken at the release.
    QMap<int, int> draggedSizes_;
};

/// The row indicator: "序号" in its corner, row numbers (within their group when grouped) and
/// group markers, and, when the grid selects rows by check boxes, a check box on every data
/// row. The number of a selected row is bold and blue, every other number regular in the
/// window's text colour.
class GridRowIndicator : public QHeaderView {
    Q_OBJECT
public:
    explicit GridRowIndicator(DataGrid* grid);
    QSize sizeHint() const override;
    /// Rectangle of the check box inside an indicator cell (or the corner).
    static QRect checkBoxRect(const QRect& cell);

Q_SIGNALS:
    /// A data row's indicator was pressed with `button`; `onCheckBox` when the press hit its
    /// check box.
    void rowPressed(int viewRow, Qt::KeyboardModifiers modifiers, Qt::MouseButton button,
                    bool onCheckBox);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    DataGrid* grid_;
};

} // namespace arap

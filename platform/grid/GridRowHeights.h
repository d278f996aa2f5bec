#pragma once
#include "platform/grid/CellText.h"

#include <QObject>
#include <QVector>

class QTableView;

namespace arap {

class DataGrid;

/// The heights of a grid's rows when they grow to fit the wrapped text of their cells, each cell
/// measured in the face it is painted in (`DataCellLook`: bold on a selected row) at the width
/// it paints in. A row is measured when it comes into view and then kept until its values, the
/// rows, the column widths, the selection or the look change, so a long list costs what the
/// screen it shows costs, not what all its rows would.
class GridRowHeights : public QObject {
public:
    GridRowHeights(DataGrid* grid, QTableView* view);
    ~GridRowHeights() override;

    /// Gives the rows in view that were not measured yet their heights.
    void fitRowsInView();
    /// Gives one view row its height now.
    void fitRow(int viewRow);
    /// Gives a view row and the rows above it that fill a screen their heights, so that the view
    /// scrolls to the row knowing where it will stand.
    void fitRowsUpTo(int viewRow);
    /// The height the row's cells ask for: the grid's row height, or more for text that wraps.
    int heightOf(int viewRow) const;
    /// Forgets every row's measure; the rows are measured again as they are shown.
    void forgetAll();

private:
    bool isMeasured(int viewRow) const;
    void forgetRows(int first, int last);

    DataGrid* grid_;
    QTableView* view_;
    /// The pass in which each view row was last measured; a row of an older pass is measured
    /// again, so forgetting them all costs nothing.
    QVector<quint32> measuredIn_;
    quint32 pass_ = 1;
};

} // namespace arap

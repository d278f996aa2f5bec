#pragma once
#include <QObject>

class QTableView;

namespace arap {

class DataGrid;

/// Keeps a grid's leading columns in view while the grid scrolls sideways: a second table view
/// lies over the left edge of the grid's view and shows only those columns, with the grid's
/// model, delegate, band header and vertical scrolling. Mouse input passes through to the grid
/// underneath (whose rows are selected whole).
class GridFrozenColumns : public QObject {
public:
    explicit GridFrozenColumns(DataGrid* grid);
    /// How many leading columns stay in view (0: none). Only those of them that take at most
    /// half of the grid's view are kept there (shownCount); the rest scroll with the others.
    void setCount(int count);
    int count() const { return count_; }
    /// How many of the leading columns the overlay shows now.
    int shownCount() const;
    /// How much of the grid's view, from its left edge, the overlay covers (0: none shown).
    int coveredWidth() const;
    /// The overlay (tests and screenshots look at it).
    QTableView* view() const { return frozen_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();
    /// Gives the overlay's rows the heights of the grid's rows.
    void matchRowHeights();
    void place();
    DataGrid* grid_;
    QTableView* frozen_;
    int count_ = 0;
    int shown_ = 0;
};

} // namespace arap

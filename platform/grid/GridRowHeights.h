#pragma once
#include <QObject>
#include <QVector>

class QFont;
class QPainter;
class QRect;
class QString;
class QTableView;

namespace arap {

class DataGrid;

/// Room between a cell's edge and its text, on the left and the right.
inline constexpr int kGridCellPadding = 4;

/// The height of `text` laid out in lines no wider than `width`: broken at word boundaries, and
/// inside a word only when the word is longer than a line; line breaks in the text are kept.
int WrappedTextHeight(const QString& text, const QFont& font, int width);
/// Draws `text` laid out as WrappedTextHeight lays it out, aligned in `rect` by `align` (the
/// painter's font and pen), clipped to `rect`.
void DrawWrappedText(QPainter* painter, const QRect& rect, int align, const QString& text);

/// The heights of a grid's rows when they grow to fit the wrapped text of their cells. A row is
/// measured when it comes into view and then kept until its values, the rows, the column widths
/// or the look change, so a long list costs what the screen it shows costs, not what all its
/// rows would.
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

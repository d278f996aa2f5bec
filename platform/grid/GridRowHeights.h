#pragma once
#include <QObject>
#include <QVector>

#include <optional>

class QFont;
class QFontMetrics;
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

/// How a cell's text meets a cell too narrow for it.
enum class CellTextFit {
    /// One line ending in "…".
    Elide,
    /// Lines as WrappedTextHeight breaks them.
    Wrap,
    /// A number: one line, whole or not at all. Broken over two lines it would read as two
    /// amounts, and cut to some of its digits as a smaller one, so a cell too narrow shows a row
    /// of "#" across its width instead, as spreadsheets do. A bold face gives way to the regular
    /// one where only that holds the number, so a figure the other rows show stays in sight on
    /// the current row, which is painted bold.
    Number,
    /// A number on paper, where no column can be widened to read it: as Number, then in ever
    /// narrower and then smaller faces down to the smallest that still reads well. A column too
    /// narrow even for that is widened by the print (`NarrowestPrintedNumberFace`).
    PrintedNumber,
};
/// The narrowest stretch and the smallest pixel size a printed number takes to fit its cell.
inline constexpr int kNarrowestPrintedNumberStretch = 80;
inline constexpr int kSmallestPrintedNumberPixels = 10;
/// The face a number's `text` is drawn in within `width`, beginning with `font` and giving way
/// as `fit` (Number or PrintedNumber) allows; none when even the last face is too wide, and the
/// cell shows "#".
std::optional<QFont> NumberFace(const QString& text, const QFont& font, int width, CellTextFit fit);
/// The last face a printed number in `font` gives way to: a column whose numbers do not fit
/// even in it is widened to them.
QFont NarrowestPrintedNumberFace(const QFont& font);
/// What a cell `width` wide shows of a number's text: the text when it fits, else "#" repeated
/// across the width (one at least).
QString FittedNumberText(const QString& text, const QFontMetrics& metrics, int width);
/// The height of `text` in a cell of text width `width` in `font`.
int CellTextHeight(const QString& text, const QFont& font, int width, CellTextFit fit);
/// Draws `text` in `rect` as CellTextHeight measures it, aligned by `align` (the painter's font
/// and pen).
void DrawCellText(QPainter* painter, const QRect& rect, int align, const QString& text,
                  CellTextFit fit);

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

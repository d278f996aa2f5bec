#pragma once
// How a cell's text meets its cell, on screen and on paper alike: wrapped, elided, or a number
// whole or not at all. Headless (Qt Gui), so that printed reports fit their figures by it too.
#include <optional>

class QFont;
class QFontMetrics;
class QPainter;
class QRect;
class QString;

namespace arap {

/// Room between a cell's edge and its text, on the left and the right.
inline constexpr int kGridCellPadding = 4;

/// The width of a cell that holds `count` ideographs of `font` on one line, its padding
/// included: the least a column of words is narrowed to.
int IdeographsWide(const QFont& font, int count);
/// The width of the widest of the text's lines (a figure keeps the lines it was given, a text
/// the line breaks it has).
int WidestLine(const QFontMetrics& metrics, const QString& text);
/// Whether `text` is one line no wider than `width`.
bool FitsOnOneLine(const QFontMetrics& metrics, const QString& text, int width);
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
/// The narrowest stretch a printed number takes to fit its cell, and the smallest pixel size
/// that still reads well: the floor of a figure on paper.
inline constexpr int kNarrowestPrintedNumberStretch = 80;
inline constexpr int kSmallestPrintedNumberPixels = 10;
/// The face a number's `text` is drawn in within `width` (each of its lines), beginning with
/// `font` and giving way as `fit` (Number or PrintedNumber) allows, a printed number down to
/// `smallestPixels`; none when even the last face is too wide, and the cell shows "#". A print
/// drawn smaller as a whole raises the floor by as much, so that its figures still print at
/// kSmallestPrintedNumberPixels; a box that cannot grow lowers it, so that its figure prints
/// whole.
std::optional<QFont> NumberFace(const QString& text, const QFont& font, int width, CellTextFit fit,
                                int smallestPixels = kSmallestPrintedNumberPixels);
/// The last face a printed number in `font` gives way to: a column whose numbers do not fit
/// even in it is widened to them.
QFont NarrowestPrintedNumberFace(const QFont& font,
                                 int smallestPixels = kSmallestPrintedNumberPixels);
/// What a cell `width` wide shows of a number's text: the text when it fits, else "#" repeated
/// across the width (one at least).
QString FittedNumberText(const QString& text, const QFontMetrics& metrics, int width);
/// The height of `text` in a cell of text width `width` in `font`.
int CellTextHeight(const QString& text, const QFont& font, int width, CellTextFit fit);
/// Draws `text` in `rect` as CellTextHeight measures it, aligned by `align` (the painter's font
/// and pen); a printed number in a face no smaller than `smallestPixels` (NumberFace).
void DrawCellText(QPainter* painter, const QRect& rect, int align, const QString& text,
                  CellTextFit fit, int smallestPixels = kSmallestPrintedNumberPixels);

} // namespace arap

#pragma once
#include <QString>

class QPrinter;

namespace arap {

class DataGrid;

/// Prints a grid as it shows: a title on the first page, the band and caption headers on
/// every page, the rows in display order (expanded group rows, data rows, subtotals) and the
/// footer, on A4 (across for a wide grid) with margins of 12.7 mm and the page number under
/// each page. The columns are as wide as the grid shows them when the print starts (as the
/// operator dragged them), a code column (`noBreak`) at least as wide as the widest code it
/// prints, which prints whole on one line. Texts wrap in their cells as in the grid, each row as
/// high as its lines in the face it prints in; a number keeps one line and prints whole, in a
/// narrower or smaller face where its own is too wide for its column, which is widened where even
/// the smallest is (`CellTextFit::PrintedNumber`). A grid wider than the page is printed smaller as
/// a whole as long as its numbers still print no smaller than kSmallestPrintedNumberPixels on
/// paper; a grid wider still prints at its own size with its columns across pages: each run of
/// rows on one page per run of columns that fills a page, in the columns' order, every page
/// with the headers of its columns; every page begins with the columns that name the rows (the
/// grid's frozen columns, and its first text column as well where none of them holds text, or
/// alone without them), wherever they stand in the columns' order: the other columns follow
/// them. Where the naming columns would take more than half the page, their text columns are
/// narrowed on paper (their texts wrap), the first text column to no less than a name's width;
/// where their figures leave no room for the other columns even then, the first text column
/// leads alone. A title wider than the page is printed smaller, and wraps when still too wide.
class GridPrinter {
public:
    GridPrinter(const DataGrid& grid, QString title);

    /// Writes the pages into a PDF file. False on failure.
    bool printToPdf(const QString& path);
    /// Sets up the page the grid prints on: A4 with margins of 12.7 mm, across for a grid wider
    /// than the page is high.
    void setUpPage(QPrinter& printer) const;
    /// Paints every page on a printer whose page the caller set up (setUpPage, then what the
    /// operator chose: a preview lays its pages out again through it). A printer that prints
    /// into a live data file of the process (platform/sys/LiveDataFiles.h) paints nothing: the
    /// failure is its refusal().
    void paint(QPrinter& printer);
    /// What went wrong in the last print (the last paint).
    QString failure() const { return failure_; }
    /// The refusal of the last print's file, a live data file (LiveDataFileText); empty when
    /// there was none.
    QString refusal() const { return refusal_; }
    /// Pages of the last paint.
    int pageCount() const { return pages_; }

private:
    const DataGrid& grid_;
    QString title_;
    QString failure_;
    QString refusal_;
    int pages_ = 0;
};

} // namespace arap

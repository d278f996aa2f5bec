#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace arap {

class GridExportView;

/// One exported cell: its display text always, and a number for number and date cells.
struct GridSheetCell {
    enum class Kind { Blank, Text, Number, Date };
    Kind kind = Kind::Blank;
    QString text;      ///< the text the grid shows
    double number = 0; ///< the value; for dates the spreadsheet serial (days since 1899-12-30)
};

/// What a grid shows, laid out as the exports write it. Built once per export; internal to the
/// export writers.
struct GridSheet {
    /// Band rows above the captions, top row first (see GridExportView::exportBandRows).
    QVector<QStringList> bandRows;
    QStringList captions;
    /// Per column: the spreadsheet number format of its number and date cells, as the grid
    /// shows them ("#,##0.00", "yyyy-mm-dd", …), empty for text columns and numbers shown as
    /// they are.
    QStringList numberFormats;
    /// Data rows, and for a grouped view its group rows and subtotals between them.
    std::vector<std::vector<GridSheetCell>> rows;
    /// The total row; empty when the grid shows no footer. Subtotals and totals of number
    /// columns that show a plain number are number cells, so that workbooks can sum them.
    std::vector<GridSheetCell> footers;
    /// False for a sheet without a caption row (a laid-out report): `captions` then only count
    /// the columns.
    bool captionRow = true;

    static GridSheet from(const GridExportView& view);
    int columnCount() const { return static_cast<int>(captions.size()); }
    /// The header rows: the band rows, then the captions.
    QVector<QStringList> headerRows() const {
        return captionRow ? bandRows + QVector<QStringList>{captions} : bandRows;
    }
};

/// Days since 1899-12-30 with the time as the fraction, as spreadsheets count dates.
double SpreadsheetSerial(const QDateTime& moment);
/// The moment of a spreadsheet serial.
QDateTime FromSpreadsheetSerial(double serial);

/// A text as a workbook cell holds it: workbooks take at most 32,767 characters in a cell, so a
/// longer text is cut there (never in the middle of a surrogate pair).
QString WorkbookCellText(const QString& text);

/// Writers of the two workbook formats (bytes of a whole file). WriteXlsxFile writes into
/// `path` itself and refuses a live data file of the process (paths::LiveDataFileRefused,
/// platform/sys/LiveDataFiles.h).
void WriteXlsxFile(const GridSheet& sheet, const QString& path);
QByteArray MakeXlsFile(const GridSheet& sheet);

} // namespace arap

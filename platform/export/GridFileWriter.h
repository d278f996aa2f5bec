#pragma once
#include <QString>

namespace arap {

class GridExportView;

/// The file formats a grid exports to.
enum class GridFileFormat { Xlsx, Xls, Txt, Html, Xml };

/// The extension of a format, without the dot ("xlsx", "xls", "txt", "html", "xml").
QString GridFileExtension(GridFileFormat format);

/// Whether an export of `view` writes its ticked rows alone rather than every row: the view
/// takes only ticked rows, or takes them when any is ticked and one is (exportTickedRows).
bool ExportTakesTickedRowsOnly(const GridExportView& view);

/// Whether an export of `view` has no row to write although the view has rows: it takes its
/// ticked rows alone and none is ticked.
bool ExportFindsNoTickedRow(const GridExportView& view);

/// Writes what `view` shows into `path`: the visible columns in their order with their captions,
/// the rows (ExportTakesTickedRowsOnly: the ticked ones alone) and a footer row when the view has
/// footer texts.
/// - xlsx and xls: workbooks with one sheet; numbers and dates are stored as numbers with the
///   grid's number or date format, every other cell as its display text. xls is BIFF8 (Excel
///   97-2003) and holds at most 65535 rows and 256 columns.
/// - txt: UTF-8 with a byte-order mark, fields separated by ",", CR LF; a field holding ",", a
///   quote or a line break is quoted CSV-style.
/// - html: one UTF-8 page with a table of the display texts.
/// - xml: an Excel 2003 XML spreadsheet (SpreadsheetML) with typed cells, as the workbooks.
/// The file is written beside its final name and then put in place, so a failure leaves an
/// existing file as it was and no partial file behind. Throws std::runtime_error with the reason:
/// paths::LiveDataFileRefused, before anything is written, when `path` is a live data file of the
/// process (platform/sys/LiveDataFiles.h).
void WriteGridFile(const GridExportView& view, const QString& path, GridFileFormat format);

} // namespace arap

#pragma once
#include <QString>
#include <QVector>
#include <functional>

class QPainter;
class QImage;

namespace arap {

struct PreparedPage;
struct PreparedReport;
struct ReportObject;

/// Draws one prepared page; the painter's units are 1/96 inch from the paper's top left.
void PaintReportPage(QPainter& painter, const PreparedReport& report, const PreparedPage& page);

/// How a word-wrapped memo's text lies in lines at its box's width, as it is painted, down to
/// the tallest band a template may hold (100,000 pixels): where each line ends in its text (the
/// last end is how much of it prints) and how far below the first line's top its foot lies.
struct WrappedMemoLines {
    QVector<qsizetype> ends;
    QVector<double> feet;
    /// What a box adds to its lines: the text's gaps to its edges.
    double gaps = 0;
    /// The height of the box that holds lines `first` to `last` (none: `first` past `last`).
    double height(int first, int last) const;
};
WrappedMemoLines WrappedMemoLayout(const ReportObject& memo);

/// Calls `probe` with the length of each piece of a memo's text that its layout hands to the
/// line-break finder (none: no probe).
void SetBreakPieceProbeForTests(std::function<void(qsizetype)> probe);

/// Writes the prepared report as a PDF file with its fonts embedded, titled by the report's title
/// ("导出PDF" for a report of none). Throws
/// std::runtime_error when the file cannot be written: paths::LiveDataFileRefused, before
/// anything is written, for a live data file of the process (platform/sys/LiveDataFiles.h), as
/// every export of this file does.
void ExportReportPdf(const PreparedReport& report, const QString& path);

/// The pages at 96 dpi, one below the other, on white. Throws std::runtime_error naming the
/// bound when the picture would hold more than 2^28 pixels (1 GB drawn).
QImage RenderReportImage(const PreparedReport& report);

/// Writes the pages stacked as one picture in `format` ("JPG" at quality 100, "PNG", "BMP",
/// "TIF", or "GIF" in a 256-colour palette, at most 65535 pixels high), of at most 2^28 pixels.
/// Throws std::runtime_error when the file cannot be written or the picture is past its bound
/// (the bound and the pages' height said), before anything is drawn.
void ExportReportImage(const PreparedReport& report, const QString& path, const QString& format);

/// The export file types in the order the print-image export lists them: "JPG", "PDF", "PNG",
/// "BMP", "GIF", "TIF", "XLS", "XLSX".
inline constexpr int ReportFileTypeCount = 8;
/// The list text of type `index` ("JPG" …), empty outside 0–7.
QString ReportFileTypeName(int index);
/// The file extension of type `index` with its dot (".jpg" …), empty outside 0–7.
QString ReportFileTypeExtension(int index);
/// Writes the prepared report as a file of type `index`: images hold all pages in one picture at
/// 96 dpi; the workbooks (XLS as Excel 97-2003, XLSX) put each text of the pages in a cell by its
/// place, a column per distinct left edge and a row per distinct top edge, the pages one below
/// the other. Throws std::runtime_error when the type is unknown or the file cannot be written.
void ExportReportFile(const PreparedReport& report, const QString& path, int index);

} // namespace arap

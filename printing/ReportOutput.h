#pragma once
#include <QString>

#include <limits>

class QPainter;
class QImage;

namespace arap {

struct PreparedPage;
struct PreparedReport;
struct ReportObject;

/// Draws one prepared page; the painter's units are 1/96 inch from the paper's top left.
void PaintReportPage(QPainter& painter, const PreparedReport& report, const PreparedPage& page);

/// The lines of a word-wrapped memo's text at its box's width that fit in a box `room` high
/// (the first line always), and no lower than the tallest band a template may hold (100,000
/// pixels): the first `length` characters of its text, in a box `height` high (its text's gap
/// to the box's edges included). Lines are laid out as they are painted.
struct WrappedMemoLines {
    qsizetype length = 0;
    double height = 0;
};
WrappedMemoLines FitWrappedMemo(const ReportObject& memo,
                                double room = std::numeric_limits<double>::infinity());
/// The height a word-wrapped memo needs for its text at its box's width: FitWrappedMemo's of
/// the lines that a band may hold.
double WrappedMemoHeight(const ReportObject& memo);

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

#pragma once
#include <QString>

class QPainter;
class QImage;

namespace arap {

struct PreparedPage;
struct PreparedReport;

/// Draws one prepared page; the painter's units are 1/96 inch from the paper's top left.
void PaintReportPage(QPainter& painter, const PreparedReport& report, const PreparedPage& page);

/// Writes the prepared report as a PDF file with its fonts embedded, titled "导出PDF". Throws
/// std::runtime_error when the file cannot be written.
void ExportReportPdf(const PreparedReport& report, const QString& path);

/// The pages at 96 dpi, one below the other, on white.
QImage RenderReportImage(const PreparedReport& report);

/// Writes the pages stacked as one picture in `format` ("JPG" at quality 100, "PNG", "BMP",
/// "TIF"). Throws std::runtime_error when the file cannot be written.
void ExportReportImage(const PreparedReport& report, const QString& path, const QString& format);

} // namespace arap

#pragma once
#include "printing/ReportEngine.h"

#include <QDialog>

class QLabel;
class QPrinter;
class QScrollArea;
class QVBoxLayout;

namespace arap {

/// Sends the prepared pages to a printer: the named one, else the default; with `askFirst` the
/// print dialog comes first. Returns false when the operator cancelled; throws
/// std::runtime_error when no printer can be opened.
bool PrintPreparedReport(QWidget* parent, const PreparedReport& report, const QString& printerName,
                         bool askFirst);
/// Prints the pages on a printer already set up (page size and orientation are set here). A
/// printer that prints into a live data file of the process (the print dialog's file) throws
/// paths::LiveDataFileRefused (platform/sys/LiveDataFiles.h) before anything is written.
void PrintPreparedReport(QPrinter& printer, const PreparedReport& report);

/// The preview of a prepared report: its pages one below the other, zoom, print and export.
class ReportPreviewWindow : public QDialog {
    Q_OBJECT
public:
    ReportPreviewWindow(QWidget* parent, PreparedReport report, QString printerName = {});
    ~ReportPreviewWindow() override;

    double zoom() const { return zoom_; }
    /// 0.25 to 4; the pages are drawn again.
    void setZoom(double zoom);
    int pageCount() const { return int(report_.pages.size()); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    /// Draws every page at the zoom for the pixels of the window's screen.
    void renderPages();
    void printPages();
    void exportPages();

    PreparedReport report_;
    QString printerName_;
    double zoom_ = 1;
    /// The device pixel ratio the pages were last drawn for.
    qreal renderedRatio_ = 0;
    bool screenWatched_ = false;
    QScrollArea* scroll_ = nullptr;
    QWidget* pagesHolder_ = nullptr;
    QVBoxLayout* pagesLayout_ = nullptr;
    QLabel* zoomText_ = nullptr;
};

} // namespace arap

/*
 * Shows a prepared report as page pictures and sends the same pages to a printer or an export
 * file. Screen and paper both go through PaintReportPage, which draws in units of 1/96 inch, so
 * each caller first scales its painter to its own device. The window holds the report by value; a
 * new zoom, or a screen of another pixel ratio, makes renderPages discard the page labels and draw
 * them again. Printing and export work from the report, not from those pictures, and a failure in
 * either ends in an error box.
 */
#include "printing/ReportPreviewWindow.h"
#include "app/ui/DialogSetup.h"
#include "app/ui/FileDialog.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/PartsLetGo.h"
#include "app/ui/PreviewTools.h"
#include "app/ui/PrintDialogs.h"
#include "platform/sys/LiveDataFiles.h"
#include "printing/ReportOutput.h"

#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>

namespace arap {

void PrintPreparedReport(QPrinter& printer, const PreparedReport& report) {
    // The print dialog's file is written in place.
    paths::RefuseLiveDataFile(printer.outputFileName());
    // Full-page mode puts the painter's origin at the paper's corner instead of the printable
    // area's, and that corner is where PaintReportPage measures from.
    printer.setFullPage(true);
    printer.setPageSize(
        QPageSize(QSizeF(report.page.widthMm, report.page.heightMm), QPageSize::Millimeter));
    printer.setPageOrientation(report.page.landscape ? QPageLayout::Landscape
                                                     : QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // The painter begins only after the page setup, since begin starts the job with the layout the
    // printer has by then.
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error(
            QStringLiteral("无法打开打印机%1").arg(printer.printerName()).toStdString());
    // Turns 1/96 inch into device dots: at 600 dpi the scale is 6.25, so 96 units cover 600 dots,
    // one inch.
    const double scale = printer.resolution() / 96.0;
    painter.scale(scale, scale);
    for (int i = 0; i < report.pages.size(); ++i) {
        // begin has already opened the first page, so three pages need two calls; a call after the
        // last one would feed out a blank sheet.
        if (i > 0)
            printer.newPage();
        PaintReportPage(painter, report, report.pages.at(i));
    }
    painter.end();
}

bool PrintPreparedReport(QWidget* parent, const PreparedReport& report, const QString& printerName,
                         bool askFirst) {
    QPrinter printer(QPrinter::HighResolution);
    // A name the system no longer knows is passed over, which leaves the default printer chosen.
    if (!printerName.isEmpty() && !QPrinterInfo::printerInfo(printerName).isNull())
        printer.setPrinterName(printerName);
    // The dialog works on this same printer object, so what the operator picks there is what gets
    // printed on. Cancelling returns before anything is painted.
    if (askFirst) {
        QPrintDialog dialog(&printer, parent);
        if (RunPrintDialog(dialog) != QDialog::Accepted)
            return false;
    }
    PrintPreparedReport(printer, report);
    return true;
}

ReportPreviewWindow::ReportPreviewWindow(QWidget* parent, PreparedReport report,
                                         QString printerName)
    : QDialog(parent), report_(std::move(report)), printerName_(std::move(printerName)) {
    setObjectName(QStringLiteral("ReportPreviewWindow"));
    SetUpDialog(*this, {.caption = QStringLiteral("打印预览"),
                        .minimumSize = QSize(640, 480),
                        .size = QSize(1000, 760)});
    auto* layout = new QVBoxLayout(this);
    // The zoom text must exist before renderPages runs, which writes to it without a null check;
    // the same goes for pagesLayout_. Hence the drawing comes last in the constructor.
    zoomText_ = AddPreviewTools(
        *this, *layout,
        {{QStringLiteral("PrintButton"), QStringLiteral("打印"), [this] { printPages(); }},
         {QStringLiteral("ExportButton"), QStringLiteral("导出"), [this] { exportPages(); }}},
        {[this] { return zoom_; }, [this](double zoom) { setZoom(zoom); }});
    scroll_ = new QScrollArea(this);
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setAlignment(Qt::AlignHCenter);
    pagesHolder_ = new QWidget;
    pagesLayout_ = new QVBoxLayout(pagesHolder_);
    pagesLayout_->setSpacing(12);
    scroll_->setWidget(pagesHolder_);
    scroll_->setWidgetResizable(true);
    layout->addWidget(scroll_);
    renderPages();
}

void ReportPreviewWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The window knows its screen once shown; it may open on, or move to, a screen of another
    // pixel ratio than the one the pages were drawn for.
    if (QWindow* window = windowHandle(); window && !screenWatched_) {
        // A window can be shown many times; the flag keeps the connection single, so that one
        // change of screen doesn't draw the pages repeatedly.
        screenWatched_ = true;
        connect(window, &QWindow::screenChanged, this, [this] {
            if (devicePixelRatioF() != renderedRatio_)
                renderPages();
        });
    }
    // The constructor drew the pages before the window was on a screen; they are drawn again here
    // only if the ratio turned out different.
    if (devicePixelRatioF() != renderedRatio_)
        renderPages();
}

void ReportPreviewWindow::setZoom(double zoom) {
    zoom_ = PreviewZoomWithin(zoom);
    renderPages();
}

void ReportPreviewWindow::renderPages() {
    // takeAt hands the layout item over to the caller and leaves its widget alone, so both are
    // deleted here, the widget first because it is reached through the item. Otherwise old pages
    // would stay behind the new ones.
    while (QLayoutItem* item = pagesLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Drawn for the screen's pixels: at a device pixel ratio of 2 a page of the paper's size in
    // logical pixels would be enlarged, and blurred.
    renderedRatio_ = devicePixelRatioF();
    const QSizeF paper = ReportPaperSize(report_.page) * zoom_;
    for (int i = 0; i < report_.pages.size(); ++i) {
        // The image is sized in device pixels: paper 800 units wide at zoom 1.5 and ratio 2 gives
        // 2400 pixels, shown 1200 logical pixels wide.
        QImage image((paper * renderedRatio_).toSize(), QImage::Format_RGB32);
        image.setDevicePixelRatio(renderedRatio_);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Only the zoom is applied here, as the painter already takes the device pixel ratio from
        // the image; scaling by both would enlarge the page twice.
        painter.scale(zoom_, zoom_);
        PaintReportPage(painter, report_, report_.pages.at(i));
        painter.end();
        auto* label = new QLabel(pagesHolder_);
        label->setObjectName(QStringLiteral("Page%1").arg(i + 1));
        label->setPixmap(QPixmap::fromImage(image));
        label->setFrameShape(QFrame::Box);
        pagesLayout_->addWidget(label, 0, Qt::AlignHCenter);
    }
    ShowPreviewZoom(*zoomText_, zoom_, int(report_.pages.size()));
}

void ReportPreviewWindow::printPages() {
    try {
        PrintPreparedReport(this, report_, printerName_, true);
    } catch (const std::exception& e) {
        ShowError(this, QStringLiteral("错误"),
                  QStringLiteral("打印失败！\n%1").arg(QString::fromUtf8(e.what())));
    }
}

namespace {

/// The save dialog's line for a file type: "PDF文件 (*.pdf)", "JPG图片 (*.jpg)" …
QString exportFilter(int index) {
    const QString name = ReportFileTypeName(index);
    const bool document = name == u"PDF" || name.startsWith(u"XLS");
    return name + (document ? QStringLiteral("文件") : QStringLiteral("图片")) +
           QStringLiteral(" (*%1)").arg(ReportFileTypeExtension(index));
}

} // namespace

void ReportPreviewWindow::exportPages() {
    // Filters are added in type order, so a filter's position in this list is also its type index.
    // The lookup of the chosen filter below relies on that.
    QStringList filters;
    int pdf = 0;
    for (int i = 0; i < ReportFileTypeCount; ++i) {
        filters << exportFilter(i);
        if (ReportFileTypeName(i) == u"PDF")
            pdf = i;
    }
    const QString name = report_.title.isEmpty() ? windowTitle() : report_.title;
    const ChosenFiles picked =
        RunFileDialog(this, {.mode = FileDialogMode::SaveFile,
                             .caption = QStringLiteral("导出"),
                             .at = ProposedFileName(name) + ReportFileTypeExtension(pdf),
                             .filters = filters,
                             .filter = filters.at(pdf)});
    if (picked.paths.isEmpty())
        return;
    QString path = picked.paths.constFirst();
    const QString& chosen = picked.filter;
    // The name's own extension picks the type; without a known one the chosen filter's type is
    // written and its extension added.
    const QString suffix = QLatin1Char('.') + QFileInfo(path).suffix().toLower();
    // With the PDF filter chosen, "a.PNG" has the suffix ".png" and is written as PNG under its
    // own name, while "a.v2" matches no type, stays PDF and becomes "a.v2.pdf". A filter not in
    // the list gives -1, which falls back to PDF.
    int type = int(filters.indexOf(chosen));
    for (int i = 0; i < ReportFileTypeCount; ++i)
        if (ReportFileTypeExtension(i) == suffix)
            type = i;
    if (type < 0)
        type = pdf;
    if (ReportFileTypeExtension(type) != suffix)
        path += ReportFileTypeExtension(type);
    try {
        ExportReportFile(report_, path, type);
    } catch (const std::exception& e) {
        ShowError(this, QStringLiteral("错误"),
                  QStringLiteral("导出失败！\n%1").arg(QString::fromUtf8(e.what())));
    }
}

ReportPreviewWindow::~ReportPreviewWindow() {
    // The destructor's body runs before the members and the child widgets are destroyed, so the
    // window is still whole at this call.
    LetGoOfParts(*this);
}

} // namespace arap

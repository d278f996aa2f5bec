/*
 * Shows a grid's printed pages in a modal dialog and prints them from there. One QPrinter is
 * shared by the page setup, the preview and both print dialogs, so a change made in one shows in
 * the others. The preview widget asks for pages through paintRequested, which the grid printer
 * answers for screen and paper alike.
 */
#include "app/ui/GridPrintPreview.h"
#include "app/ui/DialogSetup.h"
#include "app/ui/ModalRun.h"
#include "app/ui/PartsLetGo.h"
#include "app/ui/PreviewTools.h"
#include "app/ui/PrintDialogs.h"
#include "platform/grid/GridPrinter.h"

#include <QLabel>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QVBoxLayout>

namespace arap {

GridPrintPreview::GridPrintPreview(QWidget* parent, GridPrinter& grid)
    : QDialog(parent), grid_(grid) {
    setObjectName(QStringLiteral("GridPrintPreview"));
    SetUpDialog(*this, {.caption = QStringLiteral("打印预览"),
                        .minimumSize = QSize(640, 480),
                        .size = QSize(1000, 760)});
    grid_.setUpPage(printer_);
    auto* layout = new QVBoxLayout(this);
    // pages_ is still null here: the zoom lambdas read it when called, so they must not run before
    // the widget below exists.
    zoomText_ = AddPreviewTools(
        *this, *layout,
        {{QStringLiteral("PrintButton"), QStringLiteral("打印"), [this] { printPages(); }},
         {QStringLiteral("PageSetupButton"), QStringLiteral("页面设置"), [this] { setUpPages(); }}},
        {[this] { return pages_->zoomFactor(); },
         [this](double zoom) { pages_->setZoomFactor(zoom); }});
    // After the tool row, so that Tab goes along the row and then to the pages.
    pages_ = new QPrintPreviewWidget(&printer_, this);
    pages_->setObjectName(QStringLiteral("PreviewPages"));
    connect(pages_, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* target) { grid_.paint(*target); });
    layout->addWidget(pages_);
    pages_->fitInView();
    connect(pages_, &QPrintPreviewWidget::previewChanged, this, &GridPrintPreview::showZoom);
}

void GridPrintPreview::printPages() {
    QPrintDialog dialog(&printer_, this);
    if (RunPrintDialog(dialog) != QDialog::Accepted)
        return;
    pages_->print();
    // print() paints through paintRequested before it returns, so the failure text is read after
    // it. The preview closes either way.
    printFailed_ = !grid_.failure().isEmpty();
    accept();
}

void GridPrintPreview::setUpPages() {
    QPageSetupDialog dialog(&printer_, this);
    if (RunPrintDialog(dialog) == QDialog::Accepted)
        pages_->updatePreview();
}

void GridPrintPreview::showZoom() {
    ShowPreviewZoom(*zoomText_, pages_->zoomFactor(), pages_->pageCount());
}

bool ShowGridPrintPreview(QWidget* parent, GridPrinter& grid) {
    GridPrintPreview preview(parent, grid);
    RunModal(preview);
    // Closing without printing also gives true, since the flag starts false.
    return !preview.printFailed();
}

GridPrintPreview::~GridPrintPreview() {
    // Runs while printer_ still lives: the base destructor deletes child widgets only after the
    // members are gone, and pages_ points to printer_.
    LetGoOfParts(*this);
}

} // namespace arap

#include "bills/BillsWindows.h"

#include "app/ui/WindowRegistry.h"
#include "bills/SS_SaleInfo1.h"

#include <QVBoxLayout>

namespace arap {

namespace {

/// A tab that shows a new bill of `billType` in its frame until the frame asks to close.
QWidget* NewSaleBillTab(QWidget* owner, int billType) {
    auto* host = new QWidget(owner);
    host->setAttribute(Qt::WA_DeleteOnClose);
    host->setWindowTitle(BillKindProfileOf(billType).rightModule);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* frame = new TFrm_SS_SaleInfo1(billType, 0, host);
    layout->addWidget(frame);
    QObject::connect(frame, &BillFrame::closeRequested, host, &QWidget::close);
    frame->ApplyBillType();
    frame->StartCaptionLoad();
    return host;
}

} // namespace

void RegisterBillsWindows() {
    RegisterTabWindow(QStringLiteral("B_Y_YSKD"),
                      [](QWidget* owner) { return NewSaleBillTab(owner, 0); });
    RegisterTabWindow(QStringLiteral("B_Y_YFKD"),
                      [](QWidget* owner) { return NewSaleBillTab(owner, 1); });
}

} // namespace arap

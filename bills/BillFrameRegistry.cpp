/*
 * Keeps one factory per bill kind under the kind's decimal text; starting a frame looks its
 * factory up, fills the host with the result, hands over the bill and only then starts the loads.
 */
#include "bills/BillFrameRegistry.h"

#include "app/NamedRegistry.h"
#include "bills/BillFrame.h"

#include <QMdiSubWindow>
#include <QVBoxLayout>

namespace arap {

namespace {

// Built on the first call, so a registration made while another source file's statics initialise
// still finds a constructed registry.
NamedRegistry<BillFrameFactory>& frames() {
    static NamedRegistry<BillFrameFactory> registry;
    return registry;
}

} // namespace

void RegisterBillFrame(int billKind, BillFrameFactory factory) {
    frames().add(QString::number(billKind), std::move(factory));
}

BillFrame* StartBillFrame(QWidget& host, const BillFrameStart& start) {
    const BillFrameFactory factory = frames().find(QString::number(start.billKind));
    if (!factory)
        return nullptr;
    BillFrame* frame = factory(start.editMode, &host);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    frame->BillId = start.billId;
    frame->ViewOnly = start.viewOnly;
    if (start.copyBillId > 0)
        frame->SetCopyRequest({start.copyBillId, start.copyBillId});
    // With the host as context object, Qt drops the connection when the host is destroyed.
    QObject::connect(frame, &BillFrame::closeRequested, &host, [&host] { CloseBillHost(host); });
    frame->ApplyBillType();
    frame->StartCaptionLoad();
    return frame;
}

void CloseBillHost(QWidget& host) {
    if (auto* child = qobject_cast<QMdiSubWindow*>(host.parentWidget()))
        child->close();
    else
        host.close();
}

} // namespace arap

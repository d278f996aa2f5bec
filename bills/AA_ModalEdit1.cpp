/*
 * Shows a stored bill in a modal dialog and tells the caller whether it was saved: the frame's
 * flag is copied to the dialog as it closes, and OpenExistingBill returns it.
 */
#include "bills/AA_ModalEdit1.h"

#include "app/ui/DialogSetup.h"
#include "app/ui/ModalRun.h"
#include "app/ui/WorkArea.h"
#include "bills/BillFrame.h"
#include "bills/BillFrameRegistry.h"

#include <QPointer>

namespace arap {

TFrm_AA_ModalEdit1::TFrm_AA_ModalEdit1(QWidget* owner, int billKind, int billId, int viewOnly)
    : QDialog(owner) {
    setObjectName(QStringLiteral("Frm_AA_ModalEdit1"));
    SetUpDialog(*this,
                {.caption = viewOnly != 0 ? QStringLiteral("单据明细") : QStringLiteral("修改单据"),
                 .minimumSize = QSize(835, 500)});
    frame_ = StartBillFrame(
        *this, {.billKind = billKind, .editMode = 1, .billId = billId, .viewOnly = viewOnly});
}

void TFrm_AA_ModalEdit1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show fits the window to the work area.
    if (std::exchange(shown_, true))
        return;
    FitToWorkArea(*this);
}

void TFrm_AA_ModalEdit1::done(int result) {
    // Read before the base class runs, which emits the finished signals.
    SavedFlag = frame_ ? frame_->SavedFlag : 0;
    QDialog::done(result);
}

int OpenExistingBill(QWidget* owner, int billKind, int billId, int viewOnly) {
    // The host goes with its owner should the owner close while it runs.
    QPointer<TFrm_AA_ModalEdit1> host = new TFrm_AA_ModalEdit1(owner, billKind, billId, viewOnly);
    RunModal(*host);
    // The pointer is null when the owner took the host along; the answer is then 0 and the delete
    // does nothing.
    const int saved = host ? host->SavedFlag : 0;
    delete host;
    return saved;
}

} // namespace arap

/*
 * Connects the attachment editor and the picture gallery to the bill windows through hooks, and
 * opens the gallery modally for one bill.
 */
#include "attachments/AttachmentsWindows.h"

#include "app/ui/ModalRun.h"
#include "attachments/Clt_PicFile1.h"
#include "attachments/Clt_PicFile3.h"
#include "bills/BillFrame.h"
#include "bills/BillQueryHooks.h"

namespace arap {

void RegisterAttachmentsWindows() {
    BillFrame::SetAttachmentEditorHook(&OpenAttachmentEditorForBill);
    SetPictureGalleryHook([](QWidget* parent, const BillCommandTarget& bill) {
        OpenPictureGallery(parent, bill.referBillType, bill.billId);
    });
}

void OpenPictureGallery(QWidget* parent, int referBillType, qint64 billId) {
    // The bill's key serves as master and detail key alike, so GalleryCondition matches rows
    // holding it in both columns.
    TFrm_Clt_PicFile1 gallery(
        parent, {.referBillType = referBillType, .referMasterId = billId, .referDetailId = billId},
        GalleryEditRightOf(referBillType));
    RunModal(gallery);
}

} // namespace arap

#pragma once
#include <QtGlobal>

class QWidget;

namespace arap {

/// Registers this area's windows with the ribbon commands that open them, and fills the bill
/// frames' 图文管理 hook (the editor over a new bill's attachments). Called once by the
/// program's start-up.
void RegisterAttachmentsWindows();

/// The query windows' 图文管理: the gallery of the bill `billId` of attachment kind
/// `referBillType` (2 receivable … 7 invoice received), modal; its changes need the 修改 right
/// of the kind's query module.
void OpenPictureGallery(QWidget* parent, int referBillType, qint64 billId);

} // namespace arap

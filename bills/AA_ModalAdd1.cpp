/*
 * Builds the window that holds a new bill: caption, size, Escape and copy menu first, then the
 * bill kind's frame. The bill to copy is looked up along the chain of owners when the window is
 * built and again at each copy command. Both menu commands work through the frame and do nothing
 * without one.
 */
#include "bills/AA_ModalAdd1.h"

#include "app/ui/KeyboardFocus.h"
#include "app/ui/PartsLetGo.h"
#include "bills/BillFrame.h"
#include "bills/BillFrameRegistry.h"
#include "data/SessionState.h"

#include <QAction>
#include <QMenu>

namespace arap {

QString NewBillHostCaption(int billKind) {
    static const QString captions[] = {QStringLiteral("应收开单"), QStringLiteral("应付开单"),
                                       QStringLiteral("收款开单"), QStringLiteral("付款开单"),
                                       QStringLiteral("开票登记"), QStringLiteral("收票登记")};
    return billKind >= 0 && billKind < 6 ? captions[billKind] : QStringLiteral("新增单据");
}

TFrm_AA_ModalAdd1::TFrm_AA_ModalAdd1(QWidget* owner, int billKind)
    : QWidget(owner), billKind_(billKind) {
    setObjectName(QStringLiteral("Frm_AA_ModalAdd1"));
    setWindowTitle(NewBillHostCaption(billKind));
    setMinimumSize(835, 500);
    CloseOnEscape(*this, [this] { CloseBillHost(*this); });
    if (const SessionState& s = Session(); s.MainClientWidth > 0 && s.MainClientHeight > 0)
        resize(s.MainClientWidth, s.MainClientHeight);

    copyMenu = new QMenu(this);
    copyMenu->setObjectName(QStringLiteral("Pop_CopyData"));
    QAction* copy = copyMenu->addAction(QStringLiteral("复制单据"));
    copy->setObjectName(QStringLiteral("N1"));
    QAction* pick = copyMenu->addAction(QStringLiteral("手工选择应收应付单据"));
    pick->setObjectName(QStringLiteral("N2"));
    connect(copy, &QAction::triggered, this, &TFrm_AA_ModalAdd1::N1Click);
    connect(pick, &QAction::triggered, this, &TFrm_AA_ModalAdd1::N2Click);

    frame_ = StartBillFrame(*this, {.billKind = billKind, .copyBillId = copySource()});
}

// The nearest owner that has the property set decides, even when its value is 0; owners further
// out are not asked then.
int TFrm_AA_ModalAdd1::copySource() const {
    const QWidget* owner = parentWidget();
    while (owner && !owner->property(BillCopySourceProperty).isValid())
        owner = owner->parentWidget();
    return owner ? owner->property(BillCopySourceProperty).toInt() : 0;
}

void TFrm_AA_ModalAdd1::N1Click() {
    if (!frame_)
        return;
    // Header and lines come from the same bill, so source 57 gives {57, 57}. The request has to be
    // set before ApplyBillType, which takes it and clears it.
    if (const int source = copySource(); source > 0)
        frame_->SetCopyRequest({source, source});
    frame_->ApplyBillType();
}

void TFrm_AA_ModalAdd1::N2Click() {
    if (frame_)
        frame_->PickOpenBills();
}

TFrm_AA_ModalAdd1::~TFrm_AA_ModalAdd1() {
    LetGoOfParts(*this);
}

} // namespace arap

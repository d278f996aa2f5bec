#include "bills/OffsetBillFrame.h"

#include "app/ErrorLog.h"
#include "app/SessionState.h"
#include "app/ui/MessageBoxes.h"
#include "bills/SS_SelBill1.h"
#include "platform/grid/DataGrid.h"

#include <QAction>
#include <QKeyEvent>
#include <QPointer>
#include <QTableView>

namespace arap {

OffsetBillFrame::OffsetBillFrame(const BillKindProfile& profile,
                                 const OffsetFrameSettings& settings, int editMode, QWidget* parent)
    : BillFrame(profile, editMode, parent), settings_(settings) {
    // Lines come from the partner's open bills only; the grid itself never adds one.
    for (QAction* a : {N3, N4, N11, N12})
        a->setVisible(false);
    configHint->hide();
    N5->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    N13->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D));
    for (QAction* a : {N5, N13}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    detailGrid->view()->installEventFilter(this);
    detailGrid->view()->viewport()->installEventFilter(this);
}

OffsetLineSettings OffsetBillFrame::lineSettings() const {
    return OffsetLineSettings{settings_.boundColumn, Session().AmountUnitText};
}

void OffsetBillFrame::lineRule(int row) {
    ApplyOffsetLineRule(FDM_Detail1, row, lineSettings());
}

void OffsetBillFrame::linesReplaced() {
    linesTotal_ = OffsetLinesTotal(FDM_Detail1);
}

void OffsetBillFrame::SumLineAmounts() {
    if (Allocating)
        return;
    if (const std::optional<double> amount =
            AmountFollowingLines(linesTotal_, FDM_Detail1, Session().point_amt))
        setHeaderAmount(*amount);
    linesTotal_ = OffsetLinesTotal(FDM_Detail1);
}

void OffsetBillFrame::SpeedButton1Click() {
    if (isLocked() || FDM_Detail1.rowCount() == 0)
        return;
    postOpenEdit();
    Allocating = true;
    const int current = detailGrid->currentRow();
    const std::optional<double> amount =
        AllocateOffsets(FDM_Detail1, headerAmount(), lineSettings());
    linesTotal_ = OffsetLinesTotal(FDM_Detail1);
    detailGrid->refresh();
    if (current >= 0 && current < FDM_Detail1.rowCount())
        detailGrid->setCurrentRow(current);
    if (amount)
        setHeaderAmount(*amount);
    Allocating = false;
}

void OffsetBillFrame::SpBtAddClick() {
    if (isLocked())
        return;
    postOpenEdit();
    PickedPartnerId = partnerKey();
    openPicker();
}

void OffsetBillFrame::PickOpenBills() {
    if (isLocked() || PickedPartnerId <= 0)
        return;
    openPicker();
}

void OffsetBillFrame::openPicker() {
    // The picker goes with the frame should the frame close while it runs.
    QPointer<TFrm_SS_SelBill1> picker = new TFrm_SS_SelBill1(this, {.companyId = PickedPartnerId,
                                                                    .billType = BillType,
                                                                    .pickKind = settings_.pickKind,
                                                                    .target = this});
    picker->exec();
    delete picker;
}

void OffsetBillFrame::RebuildLinesOfPartner(int partnerId) {
    if (detailGrid->isEditing())
        detailGrid->cancel();
    const bool byHand = Session().handselbill;
    bool hasOpenBills = false;
    try {
        hasOpenBills = RebuildOffsetLines(FDM_Detail1, partnerId, BillType, byHand, lineSettings());
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("A_10000"), QString::fromUtf8(e.what()));
        ShowMessage(this, QStringLiteral("读取往来单位的未结单据失败！"));
    }
    detailGrid->refresh();
    SumLineAmounts();
    if (!byHand)
        return;
    PickedPartnerId = hasOpenBills ? partnerId : 0;
    PickOpenBills();
}

bool OffsetBillFrame::hasLineFor(qint64 saleid) {
    for (int row = 0; row < FDM_Detail1.rowCount(); ++row) {
        const QVariant id = FDM_Detail1.value(row, QStringLiteral("saleid"));
        if (!id.isNull() && id.toLongLong() == saleid) {
            detailGrid->setCurrentRow(row);
            return true;
        }
    }
    return false;
}

bool OffsetBillFrame::currentLineGuarded() const {
    const int row = detailGrid->currentRow();
    return row >= 0 && row < FDM_Detail1.rowCount() &&
           FDM_Detail1.value(row, QStringLiteral("auto_dk")).toBool();
}

bool OffsetBillFrame::eventFilter(QObject* watched, QEvent* event) {
    QTableView* view = detailGrid->view();
    if (watched == view->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        currentLineGuarded())
        return true;
    if (watched == view && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool opensEditor =
            key->key() == Qt::Key_F2 || (!key->text().isEmpty() && key->text().at(0).isPrint());
        if (opensEditor && !detailGrid->isEditing() && currentLineGuarded())
            return true;
    }
    return BillFrame::eventFilter(watched, event);
}

} // namespace arap

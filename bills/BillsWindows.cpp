/*
 * Connects the bill windows to the hooks and registries through which they are opened, so a caller
 * needs only a hook, a bill kind or a ribbon button name. RegisterBillsWindows hands over
 * callbacks and builds no window itself. The hook callbacks run a modal window on the stack and
 * return its ResultFlag; the frame and tab callbacks create an object with new and return it.
 */
#include "bills/BillsWindows.h"

#include "app/ui/ModalRun.h"
#include "app/ui/WindowRegistry.h"
#include "bills/AA_ModalAdd1.h"
#include "bills/BillFrameRegistry.h"
#include "bills/BillQueryHooks.h"
#include "bills/BillQueryWindow.h"
#include "bills/SS_SaleInfo1.h"
#include "bills/SS_SaleInfo2.h"
#include "bills/SS_SaleInfo3.h"
#include "bills/SS_SaleInfo4.h"
#include "bills/SS_SaleInfo5.h"
#include "bills/SS_SaleInfo6.h"
#include "bills/SS_SaleQuery1.h"
#include "bills/SS_SaleQuery2.h"
#include "bills/SS_SaleQuery3.h"

namespace arap {

namespace {

/// Opens a quantity window of `Window` for a line of the query `owner` and reports its outcome;
/// the window writes the stored line into the query's current line row.
template <class Window> int openLineAdjustment(QWidget* owner, const LineAdjustRequest& request) {
    // The cast gives null when the owner is not a bill query window; the adjustment window then
    // gets no grid.
    auto* query = qobject_cast<BillQueryWindow*>(owner);
    Window window(owner, request, query ? query->detailGrid() : nullptr);
    RunModal(window);
    return window.ResultFlag;
}

} // namespace

void RegisterBillsWindows() {
    SetWriteOffHook([](QWidget* owner, const WriteOffRequest& request) {
        TFrm_SS_SaleInfo4 window(owner, request);
        RunModal(window);
        return window.ResultFlag;
    });
    SetAbnormalQtyHook(&openLineAdjustment<TFrm_SS_SaleInfo5>);
    SetLossQtyHook(&openLineAdjustment<TFrm_SS_SaleInfo6>);
    for (int billType : {0, 1})
        RegisterBillFrame(billType, [billType](int editMode, QWidget* parent) -> BillFrame* {
            return new TFrm_SS_SaleInfo1(billType, editMode, parent);
        });
    // The registry counts kinds across all bills, but the frame takes only the side: kind 3 is 2 +
    // 1 and builds TFrm_SS_SaleInfo2 with billType 1.
    for (int billType : {0, 1})
        RegisterBillFrame(2 + billType, [billType](int editMode, QWidget* parent) -> BillFrame* {
            return new TFrm_SS_SaleInfo2(billType, editMode, parent);
        });
    for (int billType : {0, 1})
        RegisterBillFrame(4 + billType, [billType](int editMode, QWidget* parent) -> BillFrame* {
            return new TFrm_SS_SaleInfo3(billType, editMode, parent);
        });
    // The ribbon row of each new-bill command gives the host its bill kind.
    const std::pair<const char*, int> newBillCommands[] = {{"B_Y_YSKD", 0}, {"B_Y_YFKD", 1},
                                                           {"B_Y_SKKD", 2}, {"B_Y_FKKD", 3},
                                                           {"B_Y_KPDJ", 4}, {"B_Y_SPDJ", 5}};
    // The init capture copies the number into the callback, as a structured binding cannot be
    // captured by its plain name before C++20.
    for (const auto& [button, billKind] : newBillCommands)
        RegisterTabWindow(QString::fromLatin1(button), [billKind = billKind](QWidget* owner) {
            return new TFrm_AA_ModalAdd1(owner, billKind);
        });
    // The button name is read from the profile now, while side is captured by value because the
    // callback outlives the loop.
    for (int side : {0, 1}) {
        RegisterTabWindow(BillQueryProfileOf(side).ribbonButton,
                          [side](QWidget* owner) { return new TFrm_SS_SaleQuery1(owner, side); });
        RegisterTabWindow(ChargeQueryProfileOf(side).ribbonButton,
                          [side](QWidget* owner) { return new TFrm_SS_SaleQuery2(owner, side); });
        RegisterTabWindow(InvoiceQueryProfileOf(side).ribbonButton,
                          [side](QWidget* owner) { return new TFrm_SS_SaleQuery3(owner, side); });
    }
}

} // namespace arap

/*
 * Hands the window registry one factory per report button: a lambda that takes an owner widget and
 * returns a new report window. Registering builds no window here; one comes into being when its
 * factory is called. The button names come from the reports' own kind descriptions, except for one
 * given as a literal, so a button renamed in its kind is followed here without a change.
 */
#include "reports/ReportsWindows.h"

#include "app/ui/WindowRegistry.h"
#include "reports/RE_SaleDetail1.h"
#include "reports/RE_SaleDetail11.h"
#include "reports/RE_SaleDetail11Model.h"
#include "reports/RE_SaleDetail3.h"
#include "reports/RE_SaleDetail4.h"
#include "reports/RE_SaleDetail5.h"
#include "reports/RE_SaleDetail10.h"
#include "reports/RE_SaleDetail9.h"
#include "reports/RE_SaleDetail6.h"
#include "reports/RE_SaleDetail7.h"
#include "reports/RE_SaleDetail7Model.h"

namespace arap {

void RegisterReportsWindows() {
    // These two windows serve both sides, so each is registered twice, under the button its kind
    // gives for 0 and for 1. The capture is by value: each factory keeps its own number once the
    // loop variable is gone.
    for (int side : {0, 1}) {
        RegisterTabWindow(LedgerKind(side).button,
                          [side](QWidget* owner) { return new TFrm_RE_SaleDetail1(side, owner); });
        RegisterTabWindow(AgeingKind(side).button,
                          [side](QWidget* owner) { return new TFrm_RE_SaleDetail2(side, owner); });
    }
    RegisterTabWindow(SummaryLedgerKind().button,
                      [](QWidget* owner) { return new TFrm_RE_SaleDetail8(owner); });
    RegisterTabWindow(RE_SaleDetail3Model::Kind().button,
                      [](QWidget* owner) { return new TFrm_RE_SaleDetail3(owner); });
    RegisterTabWindow(RE_SaleDetail4Model::Kind().button,
                      [](QWidget* owner) { return new TFrm_RE_SaleDetail4(owner); });
    RegisterTabWindow(RE_SaleDetail5Model::Kind().button,
                      [](QWidget* owner) { return new TFrm_RE_SaleDetail5(owner); });
    RegisterTabWindow(QStringLiteral("B_T_YSYFYDT"),
                      [](QWidget* owner) { return new TFrm_RE_SaleDetail9(owner); });
    RegisterDetailListOpener(OpenDetailList);
    RegisterTabWindow(RE_SaleDetail6Model::Kind().button,
                      [](QWidget* owner) { return new TFrm_RE_SaleDetail6(owner); });
    RegisterTabWindow(RE_SaleDetail7Model::Kind().button,
                      [](QWidget* owner) { return new TFrm_RE_SaleDetail7(owner); });
    RegisterTabWindow(RE_SaleDetail11Model::Kind().button,
                      [](QWidget* owner) { return new TFrm_RE_SaleDetail11(owner); });
}

} // namespace arap

/*
 * Opens the shared bill query window with the charge profile of one side.
 */
#include "bills/SS_SaleQuery2.h"

namespace arap {

TFrm_SS_SaleQuery2::TFrm_SS_SaleQuery2(QWidget* owner, int querySide)
    : BillQueryWindow(owner, ChargeQueryProfileOf(querySide)) {
    setObjectName(QStringLiteral("Frm_SS_SaleQuery2"));
}

} // namespace arap

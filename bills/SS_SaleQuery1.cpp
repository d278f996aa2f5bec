/*
 * Opens the shared bill query window with the bill profile of one side.
 */
#include "bills/SS_SaleQuery1.h"

namespace arap {

TFrm_SS_SaleQuery1::TFrm_SS_SaleQuery1(QWidget* owner, int querySide)
    : BillQueryWindow(owner, BillQueryProfileOf(querySide)) {
    setObjectName(QStringLiteral("Frm_SS_SaleQuery1"));
}

} // namespace arap

/*
 * Opens the shared bill query window with the invoice profile of one side.
 */
#include "bills/SS_SaleQuery3.h"

namespace arap {

TFrm_SS_SaleQuery3::TFrm_SS_SaleQuery3(QWidget* owner, int querySide)
    : BillQueryWindow(owner, InvoiceQueryProfileOf(querySide)) {
    setObjectName(QStringLiteral("Frm_SS_SaleQuery3"));
}

} // namespace arap

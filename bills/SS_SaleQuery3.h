#pragma once
#include "bills/BillQueryWindow.h"

namespace arap {

/// The invoice query ("开票查询", "收票查询"): the bill query over `ss_invoice` of one side, with
/// the offset lines of the current invoice below; it prints nothing.
class TFrm_SS_SaleQuery3 : public BillQueryWindow {
    Q_OBJECT
public:
    /// The query of `querySide` (0 invoices issued, 1 invoices received) owned by `owner`.
    TFrm_SS_SaleQuery3(QWidget* owner, int querySide);
};

} // namespace arap

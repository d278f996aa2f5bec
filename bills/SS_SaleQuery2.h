#pragma once
#include "bills/BillQueryWindow.h"

namespace arap {

/// The receipt and payment query ("收款查询", "付款查询"): the bill query over `ss_charge` of one
/// side, with the offset lines of the current bill below.
class TFrm_SS_SaleQuery2 : public BillQueryWindow {
    Q_OBJECT
public:
    /// The query of `querySide` (0 receipts, 1 payments) owned by `owner`.
    TFrm_SS_SaleQuery2(QWidget* owner, int querySide);
};

} // namespace arap

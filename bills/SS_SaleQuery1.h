#pragma once
#include "bills/BillQueryWindow.h"

namespace arap {

/// The receivable and payable query ("应收查询", "应付查询"): the bill query over `ss_sale` of one
/// side.
class TFrm_SS_SaleQuery1 : public BillQueryWindow {
    Q_OBJECT
public:
    /// The query of `querySide` (0 receivable, 1 payable) owned by `owner`.
    TFrm_SS_SaleQuery1(QWidget* owner, int querySide);
};

} // namespace arap

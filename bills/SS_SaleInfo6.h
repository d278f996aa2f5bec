#pragma once
#include "bills/QuantityAdjustDialog.h"

namespace arap {

/// "调整损耗数量": raises or lowers the loss quantity of one product line, and with it the
/// bill's total, open amount and the partner's totals.
class TFrm_SS_SaleInfo6 : public QuantityAdjustDialog {
    Q_OBJECT
public:
    TFrm_SS_SaleInfo6(QWidget* owner, const LineAdjustRequest& request, DataGrid* detailView);
};

} // namespace arap

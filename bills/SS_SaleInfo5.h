#pragma once
#include "bills/QuantityAdjustDialog.h"

namespace arap {

/// "核销异常数量": writes off part or all of the abnormal quantity of one product line.
class TFrm_SS_SaleInfo5 : public QuantityAdjustDialog {
    Q_OBJECT
public:
    TFrm_SS_SaleInfo5(QWidget* owner, const LineAdjustRequest& request, DataGrid* detailView);
};

} // namespace arap

#pragma once
#include "reports/RE_SaleDetail3Model.h"
#include "reports/ReportFrame.h"

namespace arap {

/// 结算账户统计: the settlement accounts' receipts, payments and balances.
class TFrm_RE_SaleDetail3 : public ReportFrame {
public:
    explicit TFrm_RE_SaleDetail3(QWidget* owner = nullptr)
        : ReportFrame(RE_SaleDetail3Model::Kind(), owner) {}
};

} // namespace arap

#pragma once
#include "reports/RE_SaleDetail4Model.h"
#include "reports/ReportFrame.h"

namespace arap {

/// 业务项目统计: the business items' receivable and payable bills.
class TFrm_RE_SaleDetail4 : public ReportFrame {
public:
    explicit TFrm_RE_SaleDetail4(QWidget* owner = nullptr)
        : ReportFrame(RE_SaleDetail4Model::Kind(), owner) {}
};

} // namespace arap

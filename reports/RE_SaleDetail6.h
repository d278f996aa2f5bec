#pragma once
#include "reports/RE_SaleDetail6Model.h"
#include "reports/ReportFrame.h"

namespace arap {

/// 产品汇总统计: the products' sums per bill side.
class TFrm_RE_SaleDetail6 : public ReportFrame {
public:
    explicit TFrm_RE_SaleDetail6(QWidget* owner = nullptr)
        : ReportFrame(RE_SaleDetail6Model::Kind(), owner) {}
};

} // namespace arap

#pragma once
#include "reports/RE_SaleDetail5Model.h"
#include "reports/ReportFrame.h"

namespace arap {

/// 员工统计: the bills, receipts, payments and invoices of the staff in a chosen role.
class TFrm_RE_SaleDetail5 : public ReportFrame {
public:
    explicit TFrm_RE_SaleDetail5(QWidget* owner = nullptr)
        : ReportFrame(RE_SaleDetail5Model::Kind(), owner) {}
};

} // namespace arap

#pragma once
#include "reports/PartnerReportKinds.h"
#include "reports/ReportFrame.h"

namespace arap {

/// 应收总账 / 应付总账: the partner ledger of a side (0 receivable, 1 payable).
class TFrm_RE_SaleDetail1 : public ReportFrame {
public:
    explicit TFrm_RE_SaleDetail1(int side, QWidget* owner = nullptr)
        : ReportFrame(LedgerKind(side), owner) {}
};

/// 应收账龄表 / 应付账龄表: the ageing table of a side.
class TFrm_RE_SaleDetail2 : public ReportFrame {
public:
    explicit TFrm_RE_SaleDetail2(int side, QWidget* owner = nullptr)
        : ReportFrame(AgeingKind(side), owner) {}
};

/// 应收应付汇总账: the summary ledger of both sides.
class TFrm_RE_SaleDetail8 : public ReportFrame {
public:
    explicit TFrm_RE_SaleDetail8(QWidget* owner = nullptr)
        : ReportFrame(SummaryLedgerKind(), owner) {}
};

} // namespace arap

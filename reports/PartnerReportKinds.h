#pragma once
#include "reports/ReportKind.h"

namespace arap {

/// 应收总账 (side 0) and 应付总账 (side 1).
ReportKind LedgerKind(int side);
/// 应收账龄表 (side 0) and 应付账龄表 (side 1).
ReportKind AgeingKind(int side);
/// 应收应付汇总账.
ReportKind SummaryLedgerKind();

} // namespace arap

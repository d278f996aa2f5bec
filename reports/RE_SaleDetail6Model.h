#pragma once
#include "reports/PartnerLedgerQueries.h"

namespace arap {

/// 产品汇总统计: every product in use with six sums of its lines per bill side (quantity, loss
/// quantity and amount, abnormal quantity and amount, amount) over the bills in force of the
/// range, and its category.
class RE_SaleDetail6Model {
public:
    /// The window as a kind of the report frame.
    static ReportKind Kind();
    /// One statement: the products in use (narrowed by the product text over code, name,
    /// mnemonic, model and remark) left-joined to the sums of their lines grouped by product,
    /// bills in force over the range and of the partner when given, in product code order.
    static ReportStatement BuildReportStatement(const ReportConditions& conditions);
    /// Runs the statement into `rows` (see RunReportQuery).
    static ReportQueryResult BuildAndRunReportQuery(const ReportConditions& conditions,
                                                    MemTable& rows);
    /// With `checked`, a product shows when any of its twelve sums is not zero.
    static GridRowFilter ApplyMovementFilter(bool checked);
    /// The six line columns summed per side, as the result names them after "by_s_t_" and
    /// "by_f_t_".
    static const QStringList& SummedColumns();
};

} // namespace arap

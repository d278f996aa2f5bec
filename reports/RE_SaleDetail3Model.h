#pragma once
#include "reports/StatisticsReportKinds.h"

namespace arap {

/// 结算账户统计: every settlement account in use with its opening balance, the receipts and
/// payments posted to it over the range and the resulting balance.
class RE_SaleDetail3Model {
public:
    /// The window as a kind of the report frame.
    static ReportKind Kind();
    /// The accounts listed: in use, narrowed to the picked account when there is one.
    static SqlCondition AccountWhere(const ReportConditions& conditions);
    /// One statement: the accounts left-joined to the sums of their receipts and payments in
    /// force (`jszh_name` matched by name, case ignored) over the range, in name order.
    static ReportStatement StatisticsStatement(const ReportConditions& conditions);
    /// Runs the statement into `rows`.
    static ReportQueryResult RunStatisticsQuery(const ReportConditions& conditions, MemTable& rows);
    /// With `checked`, an account shows when any of its eight receipt or payment figures is
    /// not zero (the opening balance and the balance play no part).
    static GridRowFilter ApplyBusinessFilter(bool checked);
};

} // namespace arap

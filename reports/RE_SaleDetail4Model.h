#pragma once
#include "reports/StatisticsReportKinds.h"

namespace arap {

/// 业务项目统计: every business item in use with the sums of the receivable and of the payable
/// bills in force booked to it over the range.
class RE_SaleDetail4Model {
public:
    /// The window as a kind of the report frame.
    static ReportKind Kind();
    /// The items listed: in use, narrowed to the picked item when there is one.
    static SqlCondition ItemWhere(const ReportConditions& conditions);
    /// One statement: the items left-joined to the sums of their bills in force (`ywxm_name`
    /// matched by name, case ignored) over the range, by side, in name order.
    static ReportStatement StatisticsStatement(const ReportConditions& conditions);
    /// Runs the statement into `rows`.
    static ReportQueryResult RunStatisticsQuery(const ReportConditions& conditions, MemTable& rows);
    /// With `checked`, an item shows when any of its fourteen figures is not zero.
    static GridRowFilter ApplyBusinessFilter(bool checked);
    /// The seven bill columns summed on each side, as the result names them after "by_s_" and
    /// "by_f_".
    static const QStringList& SummedColumns();
};

} // namespace arap

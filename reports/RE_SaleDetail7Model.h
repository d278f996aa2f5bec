#pragma once
#include "reports/PartnerLedgerQueries.h"

namespace arap {

/// 销账统计: the write-offs of a range (by bill date or write-off date), each with the number
/// of the bill it writes off and that bill's partner, newest first; the selected ones can be
/// deleted.
class RE_SaleDetail7Model {
public:
    /// The window as a kind of the report frame.
    static ReportKind Kind();
    /// One statement: the write-offs over the range of `ss_badact`'s own dates, of the written-off
    /// bill's partner when given.
    static ReportStatement BuildReportStatement(const ReportConditions& conditions);
    /// Runs the statement into `rows`, `badactid` descending (see RunReportQuery).
    static ReportQueryResult BuildAndRunReportQuery(const ReportConditions& conditions,
                                                    MemTable& rows);
};

} // namespace arap

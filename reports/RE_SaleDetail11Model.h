#pragma once
#include "reports/PartnerLedgerQueries.h"

namespace arap {

/// The panel of the product reports: "产品资料：" (the product text) above the partner picker,
/// whose switch and label are "CheckBox2" and "Label2".
void ApplyProductPanel(ReportKind& kind);
/// The product text of the conditions searched in `columns` (" and (…)", bound), or nothing.
SqlCondition ProductTextCondition(const ReportConditions& conditions, const QStringList& columns);

/// 产品明细统计: the product lines of the receivable or the payable bills in force, one row per
/// line, with the bill's columns, its partner and the partner's category beside the line's own.
class RE_SaleDetail11Model {
public:
    /// The window as a kind of the report frame.
    static ReportKind Kind();
    /// One statement: the bills of the run's bill type in force over the range (partner and
    /// product text when given), joined to their lines (bills without lines drop out), by
    /// posting date. The bill's columns come first, so `saleid` is the bill's.
    static ReportStatement ProductDetailStatement(const ReportConditions& conditions);
    /// Runs the statement into `rows` (see RunReportQuery).
    static ReportQueryResult RunProductDetailQuery(const ReportConditions& conditions,
                                                   MemTable& rows);
    /// The browse right of the bill query of a bill type (应收查询 or 应付查询) and its module.
    static QString QueryRightOf(int billType);
    static QString QueryModuleOf(int billType);
};

} // namespace arap

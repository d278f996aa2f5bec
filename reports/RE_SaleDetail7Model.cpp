/*
 * Describes the write-off report to the report frame and builds its single SQL statement. The
 * frame calls the `query` stored in the kind, which builds the statement from the conditions and
 * fills the given table.
 */
#include "reports/RE_SaleDetail7Model.h"

#include "data/SelectBuilder.h"
#include "platform/memtable/MemTable.h"
#include "reports/ReportFrameModel.h"
#include "reports/StatisticsReportKinds.h"

namespace arap {

ReportKind RE_SaleDetail7Model::Kind() {
    ReportKind k = NamedReportKind(QStringLiteral("销账统计"), QStringLiteral("B_T_XZTJ"),
                                   QStringLiteral("0103402"), QStringLiteral("0103406"));
    k.dateTypes = {QStringLiteral("开单日期"), QStringLiteral("销账日期")};
    k.grouping = {.caption = QStringLiteral("类型分组小计"),
                  .items = {},
                  .columns = {QStringLiteral("billtype")},
                  .checked = true};
    k.colours = {{.fields = {"t_amt"}, .colourKind = 2, .zeroToo = true},
                 {.fields = {"billstate"}, .colourKind = 6, .zeroToo = true}};
    k.greyFieldPart = QStringLiteral("_amt");
    k.greyPlain = true;
    k.imageComboItems.insert(QStringLiteral("billtype"), BillTypeComboItems());
    k.query = [](const ReportConditions& c, const QDate&, MemTable& rows) {
        return BuildAndRunReportQuery(c, rows);
    };
    return k;
}

ReportStatement RE_SaleDetail7Model::BuildReportStatement(const ReportConditions& conditions) {
    ReportStatement s;
    // `a.*` also brings `badactid`, the key by which the window's delete finds its rows.
    s.fields = QStringLiteral("a.*,b.billcode as by_salecode,c.name as by_companyname");
    // Left joins keep a write-off whose bill or partner row is missing; its `by_` columns are then
    // null.
    s.from = QStringLiteral("(ss_badact a left join ss_sale b on a.saleid=b.saleid) left join "
                            "aa_company c on b.companyid=c.companyid");
    const SqlCondition dates = BillDateCondition(conditions, QStringLiteral("a"));
    // The constant condition lets every further one start with " and", and leaves a valid clause
    // when no date column is set.
    s.where = QStringLiteral("1=1") + dates.text;
    s.params = dates.params;
    // Parameters follow the order of the placeholders: the dates first, then the partner. A
    // partner filter also drops write-offs without a bill, since their `b.companyid` is null.
    if (conditions.partnerId != 0) {
        s.where += QStringLiteral(" and b.companyid=?");
        s.params << conditions.partnerId;
    }
    return s;
}

ReportQueryResult RE_SaleDetail7Model::BuildAndRunReportQuery(const ReportConditions& conditions,
                                                              MemTable& rows) {
    return RunStatisticsStatement(BuildReportStatement(conditions),
                                  QStringLiteral("a.badactid desc"), rows);
}

} // namespace arap

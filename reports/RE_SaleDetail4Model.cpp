/*
 * Defines the business item report, which sums the same bill columns once for receivable and once
 * for payable bills. SummedColumns() is the shared source of those columns: the statement builds
 * its sums and result names from it, and the row filter derives the same names through sideFields.
 * Kind() connects both to the frame, the statement by way of a query callback.
 */
#include "reports/RE_SaleDetail4Model.h"

namespace arap {

namespace {

// Builds the result names for both sides, all of side s before side f: t_amt gives by_s_t_amt and
// by_f_t_amt. The pattern must stay equal to the aliases made in StatisticsStatement.
QStringList sideFields(const QStringList& columns) {
    QStringList fields;
    for (const char* side : {"s", "f"})
        for (const QString& column : columns)
            fields << QStringLiteral("by_%1_%2").arg(QLatin1String(side), column);
    return fields;
}

} // namespace

const QStringList& RE_SaleDetail4Model::SummedColumns() {
    static const QStringList columns{"t_amt",   "j_y_amt", "j_w_amt", "p_w_amt",
                                     "l_t_amt", "a_t_amt", "x_y_amt"};
    return columns;
}

ReportKind RE_SaleDetail4Model::Kind() {
    ReportKind k = StatisticsKindBase(QStringLiteral("业务项目统计"), QStringLiteral("B_T_YWXMTJ"),
                                      QStringLiteral("030"), QStringLiteral("业务项目"),
                                      QStringLiteral("应收"));
    k.exportExpandsGroups = true;
    k.picker = {.boxName = QStringLiteral("Box_YWXM"),
                .label = QStringLiteral("业务项目："),
                .twoColumns = false,
                .table = QStringLiteral("aa_chargeitem"),
                .keyField = QStringLiteral("chargeitemid"),
                .byKey = false};
    k.rowFilter = ApplyBusinessFilter;
    k.rowFilterCaption = QStringLiteral("过滤无相关业务的业务项目");
    // These names are written out by hand, so a change in SummedColumns() does not reach them.
    k.colours = {{.fields = {"by_s_j_w_amt", "by_f_j_w_amt"}, .colourKind = 7},
                 {.fieldParts = {"l_t_amt", "a_t_amt", "x_y_amt"}, .colourKind = 2}};
    k.drillDown = {.mode = 4, .groupField = false, .nameColumn = QStringLiteral("ywxm_name")};
    k.query = [](const ReportConditions& c, const QDate&, MemTable& rows) {
        return RunStatisticsQuery(c, rows);
    };
    return k;
}

SqlCondition RE_SaleDetail4Model::ItemWhere(const ReportConditions& conditions) {
    return EntriesInUse(conditions);
}

ReportStatement RE_SaleDetail4Model::StatisticsStatement(const ReportConditions& conditions) {
    QStringList fields{QStringLiteral("a.name")}, sums;
    for (const auto& [side, type] : {std::pair{"s", 0}, std::pair{"f", 1}})
        for (const QString& column : SummedColumns()) {
            // The prefix b must match the alias given to the joined sums below.
            fields << QStringLiteral("amount_add(b.%1_%2) as by_%1_%2")
                          .arg(QLatin1String(side), column);
            // For column j_w_amt on side f this gives "amount_sum_text(case when billtype=1 then
            // j_w_amt end) as f_j_w_amt", which the outer field list reads as b.f_j_w_amt and
            // returns as by_f_j_w_amt.
            sums << QStringLiteral("amount_sum_text(case when billtype=%1 then %2 end) as %3_%2")
                        .arg(type)
                        .arg(column, QLatin1String(side));
        }
    return NameStatement(
        fields.join(','), QStringLiteral("aa_chargeitem"),
        {{.table = "ss_sale", .nameColumn = "ywxm_name", .alias = "b", .sums = sums}}, conditions,
        ItemWhere(conditions));
}

ReportQueryResult RE_SaleDetail4Model::RunStatisticsQuery(const ReportConditions& conditions,
                                                          MemTable& rows) {
    return RunStatisticsStatement(StatisticsStatement(conditions), QLatin1String(NameOrder), rows);
}

GridRowFilter RE_SaleDetail4Model::ApplyBusinessFilter(bool checked) {
    if (!checked)
        return {};
    // Only sums are tested, with no bill count among them, so an item whose bills cancel out to
    // zero in all the summed columns is hidden too.
    return AnyFieldNonZero(sideFields(SummedColumns()));
}

} // namespace arap

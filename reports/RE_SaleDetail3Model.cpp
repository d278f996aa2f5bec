/*
 * Defines the settlement account report: its layout, its single SQL statement and its row filter.
 * Kind() gives the frame a callback that passes the conditions through StatisticsStatement and
 * fills the caller's table. The by_ column names tie the parts together: colours and row filter
 * refer to result columns by name, so renaming one in the statement means renaming it there too.
 */
#include "reports/RE_SaleDetail3Model.h"

namespace arap {

ReportKind RE_SaleDetail3Model::Kind() {
    ReportKind k = StatisticsKindBase(QStringLiteral("结算账户统计"), QStringLiteral("B_T_JSZHTJ"),
                                      QStringLiteral("031"), QStringLiteral("结算账户"),
                                      QStringLiteral("收款"));
    k.picker = {.boxName = QStringLiteral("Box_JSZH"),
                .label = QStringLiteral("结算账户："),
                .twoColumns = false,
                .table = QStringLiteral("aa_chargeaccount"),
                .keyField = QStringLiteral("chargeaccountid"),
                .byKey = false};
    k.rowFilter = ApplyBusinessFilter;
    k.rowFilterCaption = QStringLiteral("过滤无相关业务的结算账户");
    k.colours = {{.fields = {"by_qc_amt", "by_s_t_amt", "by_f_t_amt"}, .colourKind = 2},
                 {.fields = {"by_b_amt"}, .colourKind = 7}};
    // jszh_name is also the column of ss_charge by which the statement matches entries to
    // accounts.
    k.drillDown = {.mode = 5, .groupField = false, .nameColumn = QStringLiteral("jszh_name")};
    k.query = [](const ReportConditions& c, const QDate&, MemTable& rows) {
        return RunStatisticsQuery(c, rows);
    };
    return k;
}

SqlCondition RE_SaleDetail3Model::AccountWhere(const ReportConditions& conditions) {
    return EntriesInUse(conditions);
}

ReportStatement RE_SaleDetail3Model::StatisticsStatement(const ReportConditions& conditions) {
    // Receipts and payments of an account in one pass, by side.
    QStringList sums;
    // Side s takes entries of billtype 0 and side f those of billtype 1. Each side yields a count
    // and three amounts, so the loop adds eight sums.
    for (const auto& [side, type] : {std::pair{"s", 0}, std::pair{"f", 1}}) {
        sums << QStringLiteral("sum(case when billtype=%1 then 1 else 0 end) as %2_cnt")
                    .arg(type)
                    .arg(QLatin1String(side));
        // For type 0, column t and side s this gives "amount_sum_text(case when billtype=0 then
        // t_amt end) as s_t_amt".
        for (const char* column : {"t", "h", "y"})
            sums << QStringLiteral(
                        "amount_sum_text(case when billtype=%1 then %2_amt end) as %3_%2_amt")
                        .arg(type)
                        .arg(QLatin1String(column), QLatin1String(side));
    }
    // The balance is the opening balance plus receipts less payments, each side's sum exact.
    sums << QStringLiteral("amount_sum_text(case when billtype=0 then t_amt when billtype=1 then "
                           "-t_amt end) as b_amt");
    // With an opening balance of 100, receipts of 50 and payments of 30, b_amt is 20 and by_b_amt
    // is 120. An account without entries finds no row in b, so its counts need coalesce to show 0.
    return NameStatement(
        QStringLiteral(
            "a.name,coalesce(a.qc_amt,0) as by_qc_amt,amount_add(a.qc_amt,b.b_amt) as by_b_amt,"
            "coalesce(b.s_cnt,0) as by_s_cnt,amount_add(b.s_t_amt) as by_s_t_amt,"
            "amount_add(b.s_h_amt) as by_s_h_amt,amount_add(b.s_y_amt) as by_s_y_amt,"
            "coalesce(b.f_cnt,0) as by_f_cnt,amount_add(b.f_t_amt) as by_f_t_amt,"
            "amount_add(b.f_h_amt) as by_f_h_amt,amount_add(b.f_y_amt) as by_f_y_amt"),
        QStringLiteral("aa_chargeaccount"),
        {{.table = "ss_charge", .nameColumn = "jszh_name", .alias = "b", .sums = sums}}, conditions,
        AccountWhere(conditions));
}

ReportQueryResult RE_SaleDetail3Model::RunStatisticsQuery(const ReportConditions& conditions,
                                                          MemTable& rows) {
    return RunStatisticsStatement(StatisticsStatement(conditions), QLatin1String(NameOrder), rows);
}

GridRowFilter RE_SaleDetail3Model::ApplyBusinessFilter(bool checked) {
    if (!checked)
        return {};
    // The counts matter beside the amounts: receipts of 50 and -50 leave by_s_t_amt at 0 but
    // by_s_cnt at 2, so the account still shows.
    return AnyFieldNonZero({"by_s_cnt", "by_s_t_amt", "by_s_h_amt", "by_s_y_amt", "by_f_cnt",
                            "by_f_t_amt", "by_f_h_amt", "by_f_y_amt"});
}

} // namespace arap

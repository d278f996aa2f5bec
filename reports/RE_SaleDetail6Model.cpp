/*
 * Defines the product summary report, which lists products with the sums of their bill lines for
 * each side. BuildReportStatement() first sums the lines by product in a subquery and then joins
 * the result to the product list, so the bill conditions act inside and the product conditions
 * outside. SummedColumns() supplies the column names to both the statement and the row filter.
 * Kind() ties these to the frame together with the product panel shared with the product line
 * report.
 */
#include "reports/RE_SaleDetail6Model.h"

#include "data/SelectBuilder.h"
#include "platform/memtable/MemTable.h"
#include "reports/RE_SaleDetail11Model.h"
#include "reports/ReportFrameModel.h"
#include "reports/StatisticsReportKinds.h"

namespace arap {

const QStringList& RE_SaleDetail6Model::SummedColumns() {
    static const QStringList columns{"qty", "lossqty", "lossamt", "abqty", "abamt", "amt"};
    return columns;
}

ReportKind RE_SaleDetail6Model::Kind() {
    ReportKind k = NamedReportKind(QStringLiteral("产品汇总统计"), QStringLiteral("B_T_CPHZTJ"),
                                   QStringLiteral("0103302"), QStringLiteral("0103306"));
    k.exportLogCode = QStringLiteral("gridtofile_10001");
    ApplyProductPanel(k);
    // by_goodstype is the alias the statement gives to the category name, so the two must change
    // together.
    k.grouping = {.caption = QStringLiteral("类别分组小计"),
                  .items = {},
                  .columns = {QStringLiteral("by_goodstype")}};
    k.rowFilter = ApplyMovementFilter;
    k.rowFilterCaption = QStringLiteral("过滤无相关业务的产品");
    k.bands = {.kind = BandPlanKind::ThreeSlots,
               .firstCaption = QStringLiteral("产品"),
               .secondGroup = QStringLiteral("销售")};
    k.colours = {{.fields = {"by_s_t_amt", "by_f_t_amt"}, .colourKind = 2}};
    k.drillDown = {.mode = 7, .groupField = false, .byProduct = true};
    k.query = [](const ReportConditions& c, const QDate&, MemTable& rows) {
        return BuildAndRunReportQuery(c, rows);
    };
    return k;
}

ReportStatement RE_SaleDetail6Model::BuildReportStatement(const ReportConditions& conditions) {
    QStringList fields{QStringLiteral("a.*")}, sums;
    for (const auto& [side, type] : {std::pair{"s", 0}, std::pair{"f", 1}})
        for (const QString& column : SummedColumns()) {
            // A product without matching lines has no row in the subquery, and coalesce turns its
            // missing sums into 0.
            fields << QStringLiteral("coalesce(b.%1_t_%2,0) as by_%1_t_%2")
                          .arg(QLatin1String(side), column);
            // For qty on side f this gives "amount_sum(case when a.billtype=1 then b.qty else 0
            // end) as f_t_qty", returned as by_f_t_qty. Here a is the bill and b its line.
            sums << QStringLiteral(
                        "amount_sum(case when a.billtype=%1 then b.%2 else 0 end) as %3_t_%2")
                        .arg(type)
                        .arg(column, QLatin1String(side));
        }
    fields << QStringLiteral("e.name as by_goodstype");
    const SqlCondition dates = BillDateCondition(conditions, QStringLiteral("a"));
    ReportStatement s;
    s.fields = fields.join(',');
    // Date and partner limits go into the subquery, so a product with no bill in the range keeps
    // its row.
    QString bills = QStringLiteral("a.billstate=0") + dates.text;
    s.params += dates.params;
    const SqlCondition partner = PartnerCondition(conditions);
    bills += partner.text;
    s.params += partner.params;
    // The aliases a and b change meaning: inside the subquery they are ss_sale and ss_saledetail,
    // outside they are aa_goods and the finished sums. The left join to the category keeps
    // products that have none.
    s.from = QStringLiteral("(aa_goods a left join (select b.goodsid as goodsid,%1 from ss_sale a "
                            "join ss_saledetail b on a.saleid=b.saleid where %2 group by "
                            "b.goodsid) b on a.goodsid=b.goodsid) left join aa_goodstype e on "
                            "a.goodstypeid=e.goodstypeid")
                 .arg(sums.join(','), bills);
    s.where = QStringLiteral("a.useflag=0");
    const SqlCondition search = ProductTextCondition(
        conditions,
        {QStringLiteral("a.tablecode"), QStringLiteral("a.name"), QStringLiteral("a.namecode"),
         QStringLiteral("a.goodsmodal"), QStringLiteral("a.remark")});
    s.where += search.text;
    // The product text values come last because the from clause, holding the date and partner
    // marks, stands before the where clause in the SQL text.
    s.params += search.params;
    return s;
}

ReportQueryResult RE_SaleDetail6Model::BuildAndRunReportQuery(const ReportConditions& conditions,
                                                              MemTable& rows) {
    return RunStatisticsStatement(BuildReportStatement(conditions),
                                  QStringLiteral("a.tablecode asc"), rows);
}

GridRowFilter RE_SaleDetail6Model::ApplyMovementFilter(bool checked) {
    if (!checked)
        return {};
    // Six columns on two sides give twelve names, in the same by_s_t_qty form as the statement's
    // aliases.
    QStringList fields;
    for (const char* side : {"s", "f"})
        for (const QString& column : SummedColumns())
            fields << QStringLiteral("by_%1_t_%2").arg(QLatin1String(side), column);
    return AnyFieldNonZero(fields);
}

} // namespace arap

/*
 * Describes the product line report to the report frame and builds its SQL. Kind() hands over a
 * callback that turns the conditions into one statement and fills the caller's table. The panel
 * setup and the product text condition are free functions, shared with the product summary report.
 */
#include "reports/RE_SaleDetail11Model.h"

#include "data/Globals.h"
#include "data/SelectBuilder.h"
#include "platform/memtable/MemTable.h"
#include "reports/ReportFrameModel.h"
#include "reports/StatisticsReportKinds.h"

namespace arap {

void ApplyProductPanel(ReportKind& kind) {
    kind.productText = true;
    kind.picker.switchName = QStringLiteral("CheckBox2");
    kind.picker.labelName = QStringLiteral("Label2");
}

SqlCondition ProductTextCondition(const ReportConditions& conditions, const QStringList& columns) {
    const QString text = ProductText(conditions);
    // Blank text gives an empty condition that callers can append without effect. Otherwise the
    // fragment starts with " and ", so it must follow an existing condition.
    if (text.isEmpty())
        return {};
    SqlCondition search = searchCondition(columns, text);
    search.text.prepend(QStringLiteral(" and "));
    return search;
}

ReportKind RE_SaleDetail11Model::Kind() {
    ReportKind k = NamedReportKind(QStringLiteral("产品明细统计"), QStringLiteral("B_T_CPMXTJ"),
                                   QStringLiteral("0104202"), QStringLiteral("0104206"));
    ApplyProductPanel(k);
    k.billTypeBox = true;
    k.exportExpandsGroups = true;
    // The two lists pair by position, 往来单位 with by_companyname for example, so an entry added to
    // one needs its partner at the same place in the other.
    k.grouping = {.items = {QStringLiteral("产品名称"), QStringLiteral("往来单位"),
                            QStringLiteral("业务员"), QStringLiteral("业务部门")},
                  .columns = {QStringLiteral("name"), QStringLiteral("by_companyname"),
                              QStringLiteral("ywy_name"), QStringLiteral("department_name")},
                  .defaultItem = 1};
    k.mergeCaption = QStringLiteral("合并相邻行相同数据单元格");
    k.colours = {
        {.fields = {"qty"}, .colourKind = 0, .zeroToo = true},
        {.fields = {"oldamt", "amt", "lossqty", "lossamt", "abqty", "abamt"}, .colourKind = 2}};
    k.greyExempt = {QStringLiteral("billtype")};
    k.imageComboItems.insert(QStringLiteral("billtype"), BillTypeComboItems());
    k.query = [](const ReportConditions& c, const QDate&, MemTable& rows) {
        return RunProductDetailQuery(c, rows);
    };
    return k;
}

ReportStatement RE_SaleDetail11Model::ProductDetailStatement(const ReportConditions& conditions) {
    ReportStatement s;
    s.fields = QStringLiteral("a.*,b.name as by_companyname,c.name as by_companytype,x.*");
    // The aliases a, b and c used in the field list have to come from SaleView.from; x is added
    // here for the lines.
    s.from = SaleView.from + QStringLiteral(" join ss_saledetail x on a.saleid=x.saleid");
    const SqlCondition dates = BillDateCondition(conditions, QStringLiteral("a"));
    s.where = QStringLiteral("a.billstate=0 and a.billtype=?") + dates.text;
    // Values bind to the ? marks by position, so params must grow in the order of the text: bill
    // type, dates, product text, partner.
    s.params << BillTypeOf(conditions);
    s.params += dates.params;
    const SqlCondition search = ProductTextCondition(
        conditions, {QStringLiteral("x.tablecode"), QStringLiteral("x.name"),
                     QStringLiteral("x.goodsmodal"), QStringLiteral("x.d_remark")});
    s.where += search.text;
    s.params += search.params;
    const SqlCondition partner = PartnerCondition(conditions);
    s.where += partner.text;
    s.params += partner.params;
    return s;
}

ReportQueryResult RE_SaleDetail11Model::RunProductDetailQuery(const ReportConditions& conditions,
                                                              MemTable& rows) {
    return RunStatisticsStatement(ProductDetailStatement(conditions),
                                  QStringLiteral("a.actdate asc"), rows);
}

// Any type other than 1 counts as receivable. QueryModuleOf branches the same way, so a refusal
// names the module whose right was tested.
QString RE_SaleDetail11Model::QueryRightOf(int billType) {
    return billType == 1 ? QStringLiteral("0101902") : QStringLiteral("0101302");
}

QString RE_SaleDetail11Model::QueryModuleOf(int billType) {
    return billType == 1 ? QStringLiteral("应付查询") : QStringLiteral("应收查询");
}

} // namespace arap

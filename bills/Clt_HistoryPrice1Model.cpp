/*
 * Builds the condition for one product's stored lines, runs the select that joins them to their
 * bills and partners, and prepares the grid's columns. The condition is made from the model's
 * fields first and then handed to a static read that needs no model.
 */
#include "bills/Clt_HistoryPrice1Model.h"

#include "bills/BillQueryModel.h"
#include "data/GridColumnBuilder.h"

namespace arap {

Clt_HistoryPrice1Model::Clt_HistoryPrice1Model(int billType, qint64 partnerId,
                                               HistoryPriceLine line)
    : BillType(billType), PartnerId(partnerId), Line(std::move(line)) {}

QString Clt_HistoryPrice1Model::productText() const {
    return Line.tablecode + QLatin1Char(' ') + Line.name + QLatin1Char(' ') + Line.goodsmodal;
}

SqlCondition Clt_HistoryPrice1Model::historyCondition(bool allPartners) const {
    // The always-true start lets each further part begin with " and", whether or not the partner
    // part is there.
    SqlCondition c{QStringLiteral(" 1=1"), {}};
    if (!allPartners) {
        c.text += QStringLiteral(" and a.companyid=?");
        c.params << PartnerId;
    }
    c.text += QStringLiteral(" and x.goodsid=? and a.billtype=?");
    // Values must follow the order of the question marks: partner 7, product 12 and side 1 give 7,
    // 12, 1, or just 12, 1 for all partners.
    c.params << Line.goodsId << BillType;
    return c;
}

SelectTotals Clt_HistoryPrice1Model::loadHistory(const SqlCondition& condition, MemTable& target) {
    // The left join keeps lines whose partner has no `aa_company` row; their `by_companyname` is
    // null.
    return SelectIntoMemTable(
        QStringLiteral("((ss_saledetail x left join ss_sale a on a.saleid=x.saleid) left join "
                       "aa_company b on a.companyid=b.companyid)"),
        target, condition.text, QStringLiteral("a.billdate desc"),
        QStringLiteral("a.*,x.*,b.name as by_companyname"), condition.params);
}

QVector<GridColumnSpec> HistoryPriceColumns(const MemTable& layout) {
    QVector<GridColumnSpec> columns = BuildGridColumns(layout, {.footerSummaries = true});
    for (GridColumnSpec& column : columns) {
        if (column.editor != GridEditorKind::ImageComboBox)
            continue;
        column.showItemDescription = true;
        if (column.field.compare(QLatin1String("billstate"), Qt::CaseInsensitive) == 0)
            CodeToDisplayText(DisplayCodeKind::BillState, column.imageItems);
    }
    return columns;
}

} // namespace arap

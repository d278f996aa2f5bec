/*
 * Builds the query for a partner's open bills and turns picked rows into offset lines. The pick
 * kind decides which open amount is filtered on and which line columns are filled, through
 * OpenBillPickKindOf, so query and lines use the same pair of amounts. A search only stores its
 * condition; queryCondition adds the fixed limits on each call, and the static reads take the
 * finished condition without needing the model.
 */
#include "bills/SS_SelBill1Model.h"

namespace arap {

// Two independent choices are made from the number: odd kinds are payable, and kinds below 2
// settle money (j_ columns) where the others concern invoices (p_ columns). Kind 3, for example,
// is payable and not settling: it filters on p_w_amt and fills by_p_y_amt and by_p_w_amt.
OpenBillPickKind OpenBillPickKindOf(int pickKind) {
    OpenBillPickKind k;
    const bool payable = pickKind == 1 || pickKind == 3;
    k.caption = payable ? QStringLiteral("选择应付单") : QStringLiteral("选择应收单");
    const bool settling = pickKind == 0 || pickKind == 1;
    k.openAmountColumn = settling ? QStringLiteral("j_w_amt") : QStringLiteral("p_w_amt");
    // A kind outside 0 to 3 leaves with the receivable caption and p_w_amt, but with an empty grid
    // name and empty line columns, which offsetLineColumns relies on.
    if (pickKind < 0 || pickKind > 3)
        return k;
    const QString prefix = settling ? QStringLiteral("j_") : QStringLiteral("p_");
    k.gridName =
        prefix + (payable ? QStringLiteral("选择应付单主项") : QStringLiteral("选择应收单主项"));
    k.doneLineColumn = QStringLiteral("by_") + prefix + QStringLiteral("y_amt");
    k.openLineColumn = QStringLiteral("by_") + prefix + QStringLiteral("w_amt");
    return k;
}

SS_SelBill1Model::SS_SelBill1Model(qint64 companyId, int billType, int pickKind)
    : CompanyId(companyId), BillType(billType), PickKind(pickKind) {}

void SS_SelBill1Model::search(const QString& keyword, BillDateColumn dateColumn, const QDate& from,
                              const QDate& to) {
    // Assigning replaces the previous search, its parameters included, so searches do not pile up.
    SearchCondition = searchCondition(
        {QStringLiteral("a.billcode"), QStringLiteral("op_name"), QStringLiteral("ywxm_name"),
         QStringLiteral("jbr_name"), QStringLiteral("ywy_name"), QStringLiteral("department_name"),
         QStringLiteral("m_remark")},
        keyword);
    // The keyword condition is already stored here, so without a date column the search goes by
    // keyword alone.
    if (dateColumn == BillDateColumn::None)
        return;
    // Dates are stored as ISO text, with or without a time: the day is the first ten characters.
    const QString column = dateColumn == BillDateColumn::BillDate ? QStringLiteral("billdate")
                                                                  : QStringLiteral("actdate");
    // Both ends are included. A bill stored as "2024-03-31 18:20:00" is cut to "2024-03-31" and
    // matches an end date of that day; compared whole, the longer text would sort after it and
    // drop out.
    SearchCondition.text +=
        QStringLiteral(" and substr(%1,1,10)>=? and substr(%1,1,10)<=?").arg(column);
    // Appended in the order of the question marks, behind the keyword's parameters.
    SearchCondition.params << from.toString(Qt::ISODate) << to.toString(Qt::ISODate);
}

SqlCondition SS_SelBill1Model::queryCondition() const {
    // Works on a copy, so the stored search stays free of the fixed limits and repeated refreshes
    // do not add them twice.
    SqlCondition c = SearchCondition;
    // "<>0" beside ">0" changes no row (every value above 0 differs from 0, a text included) but
    // lets the planner read the partner's open bills from the index that holds those alone
    // (factory/datacfg/125_open_amounts.sql, 126_open_bills.sql): it cannot tell by itself
    // that ">0" lies inside the index's "<>0", and would read the partner's whole history.
    c.text += QStringLiteral(" and a.billstate=0 and a.companyid=? and a.billtype=? and a.%1>0 "
                             "and a.%1<>0")
                  .arg(OpenBillPickKindOf(PickKind).openAmountColumn);
    // Partner before side, as in the text above; the search's own parameters come first because
    // its text does.
    c.params << CompanyId << BillType;
    return c;
}

namespace {

const QString BillsTable = QStringLiteral("ss_sale a");
const QString BillsOrder = QStringLiteral("saleid asc");
const QString BillsColumns = QStringLiteral("*");

} // namespace

SelectTotals SS_SelBill1Model::loadBills(const SqlCondition& condition, MemTable& target) {
    return SelectIntoMemTable(BillsTable, target, condition.text, BillsOrder, BillsColumns,
                              condition.params);
}

// Uses the same table, order and columns as loadBills, so a caller gets the same bills in the same
// order, one row at a time instead of in a table.
void SS_SelBill1Model::readBills(const SqlCondition& condition,
                                 const std::function<void(db::Statement&)>& read) {
    SelectEachRow(BillsTable, condition.text, BillsOrder, BillsColumns, condition.params, read);
}

QVector<std::pair<QString, QString>> SS_SelBill1Model::offsetLineColumns() const {
    const OpenBillPickKind kind = OpenBillPickKindOf(PickKind);
    const bool settling = kind.openAmountColumn == QLatin1String("j_w_amt");
    // Line column and the bill's column it takes, in the order they are set; the amounts done
    // and open only for a kind that has them.
    QVector<std::pair<QString, QString>> columns = {
        {QStringLiteral("saleid"), QStringLiteral("saleid")},
        {QStringLiteral("by_billcode"), QStringLiteral("billcode")},
        {QStringLiteral("by_actdate"), QStringLiteral("actdate")},
        {QStringLiteral("by_limitdate"), QStringLiteral("limitdate")},
        {QStringLiteral("by_btax"), QStringLiteral("btax")},
        {QStringLiteral("by_t_amt"), QStringLiteral("t_amt")},
        {kind.doneLineColumn, settling ? QStringLiteral("j_y_amt") : QStringLiteral("p_y_amt")},
        {kind.openLineColumn, kind.openAmountColumn},
        {QStringLiteral("d_amt"), QString()},
        {QStringLiteral("auto_dk"), QString()},
        {QStringLiteral("by_billdate"), QStringLiteral("billdate")},
        {QStringLiteral("by_op_name"), QStringLiteral("op_name")},
        {QStringLiteral("by_zg_name"), QStringLiteral("zg_name")},
        {QStringLiteral("by_kj_name"), QStringLiteral("kj_name")},
        {QStringLiteral("by_jbr_name"), QStringLiteral("jbr_name")},
        {QStringLiteral("by_ywy_name"), QStringLiteral("ywy_name")},
        {QStringLiteral("by_department_name"), QStringLiteral("department_name")},
        {QStringLiteral("by_ywxm_name"), QStringLiteral("ywxm_name")},
        {QStringLiteral("by_m_remark"), QStringLiteral("m_remark")},
    };
    // For a kind outside 0 to 3 the two amount columns have no name; without this step the line
    // would be given values for a column named "".
    columns.removeIf([](const auto& column) { return column.first.isEmpty(); });
    return columns;
}

LineValues SS_SelBill1Model::offsetLineOf(const MemTable& bills, int row) const {
    LineValues line;
    for (const auto& [lineColumn, billColumn] : offsetLineColumns())
        // Nothing offset yet, and a line picked by hand is no automatic offset.
        line.push_back(
            {lineColumn, billColumn.isEmpty() ? QVariant(0) : PickedValue(bills, row, billColumn)});
    return line;
}

PickHandOverResult SS_SelBill1Model::handOver(const MemTable& bills, const QVector<int>& pickedRows,
                                              OffsetLineTarget& target) const {
    PickHandOverResult result = HandOverPickedRows(
        pickedRows, target,
        [&](int row) {
            // A row number outside the table is skipped, not treated as a failure.
            if (row < 0 || row >= bills.rowCount())
                return;
            // A bill that already has a line is skipped, so picking it again, as can happen while
            // the picker stays open, adds no second line for it.
            if (target.hasLineFor(bills.integer(row, QStringLiteral("saleid"))))
                return;
            // The values belong to the line opened here and postLine completes it, so the three
            // calls keep this order for each bill.
            target.beginNewLine();
            target.setLineValues(offsetLineOf(bills, row));
            target.postLine();
        },
        SelBillFailureCode);
    // Called once after the whole run, not per line, and also when every row was skipped.
    target.pickedLinesTaken();
    return result;
}

void SelBillCellRule(const GridCellContext& cell, GridCellStyle& style) {
    const QString& text = cell.valueText;
    // The open amount stands out unless it is "0": "-12.5" becomes bold red, "80" bold dark grey.
    // The test for empty text keeps a blank cell out of the number comparison.
    if ((cell.field == QLatin1String("j_w_amt") || cell.field == QLatin1String("p_w_amt")) &&
        text != QLatin1String("0")) {
        style.bold = true;
        style.textColor =
            !text.isEmpty() && text.toDouble() < 0 ? QColor(211, 47, 47) : QColor(33, 33, 33);
    }
    // Applies to each column with "_amt" in its name, the open amounts included, so a plain "0"
    // recedes in grey wherever it occurs.
    if (cell.field.contains(QLatin1String("_amt")) && text == QLatin1String("0")) {
        style.textColor = QColor(128, 128, 128);
        style.bold = false;
    }
}

} // namespace arap

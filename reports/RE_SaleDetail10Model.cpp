/*
 * Turns a drill-down request into SQL and describes how each list mode shows its rows.
 * DetailListMembersOf narrows the report's conditions into typed members, DetailStatement turns
 * those into a statement with positional bound values, and RunListQuery runs it into a MemTable.
 * Document kinds share one numbering across the SQL, the combo items and the bill lookup: bills
 * keep billtype 0 or 1, receipts and payments add 2, invoices add 4. The display functions work
 * from one table of profiles indexed by mode, so column names in the select lists, the colour
 * rules and the key columns have to change together.
 */
#include "reports/RE_SaleDetail10Model.h"

#include "app/CellColors.h"
#include "data/Globals.h"
#include "data/SelectBuilder.h"
#include "platform/db/Database.h"
#include "platform/memtable/MemTable.h"
#include "reports/ReportFrameModel.h"

#include <stdexcept>

namespace arap {

namespace {

/// Which date test a condition member makes.
enum class DatePart { Bill, Charge, Opening };

// Text and values grow in the same call because the placeholders are positional: the nth question
// mark takes the nth value. Adding one without the other would shift the values that follow.
void appendCondition(SqlCondition& to, const SqlCondition& more) {
    to.text += more.text;
    to.params += more.params;
}

/// The bound condition of a member for one part of the statement.
SqlCondition partCondition(const ReportConditions& c, DatePart part) {
    // The result is a run of " and ..." terms with no leading "where", so it can be empty and has
    // to follow a filter that is already open, such as "1=1".
    SqlCondition out;
    if (!c.dateColumn.isEmpty()) {
        // Works on a copy because the column name gets its alias below, while the caller's
        // conditions may serve several parts of one statement; the staff mode passes the same
        // member three times.
        ReportConditions dated = c;
        // Receipts, payments and invoices have no due date: a due-date range takes their
        // posting date.
        const bool due = c.dateColumn == QStringLiteral("limitdate");
        // With "limitdate", a bill part tests a.limitdate and a charge part tests a.actdate. Other
        // columns pass through with just the alias, so "billdate" becomes a.billdate in both.
        dated.dateColumn =
            QStringLiteral("a.") +
            (part == DatePart::Charge && due ? QStringLiteral("actdate") : c.dateColumn);
        appendCondition(out,
               part == DatePart::Opening ? OpeningDateCondition(dated) : BillDateCondition(dated));
    }
    for (auto it = c.extras.cbegin(); it != c.extras.cend(); ++it) {
        // The key is spliced into the SQL text as it stands, since a column name cannot be bound,
        // so it has to be on the fixed list first. The value is bound and needs no such check.
        if (!DetailEqualityColumns().contains(it.key()))
            throw std::invalid_argument("no such list condition column: " + it.key().toStdString());
        // Names match ignoring case, as the statistics that open the list summed them.
        const bool name = it.key().endsWith(QStringLiteral("_name"));
        // For example "a.op_name" gives " and lcase(a.op_name)=lcase(?)", whereas "a.billtype"
        // gives " and a.billtype=?". The choice rests on the key's suffix, so a new name column
        // that should ignore case has to end in "_name".
        appendCondition(out,
               {(name ? QStringLiteral(" and lcase(%1)=lcase(?)") : QStringLiteral(" and %1=?"))
                    .arg(it.key()),
                {it.value()}});
    }
    appendCondition(out, PartnerCondition(c));
    return out;
}

/// One part of a union: its select list, source, filter and member condition.
struct UnionPart {
    // The pieces are joined without separators: the select list has to end in a space before "from
    // ", and the filter has to open with " where" because the member condition adds " and" terms.
    // The two pointers are borrowed and are read while the statement is being built.
    QString select;
    const QString* source;
    QString filter;
    const ReportConditions* where;
    DatePart date;
};

// As the first select of its union this list names the result columns; the two lists below match
// it purely by position. All three hold 22 columns, so a column added here needs a counterpart at
// the same place in both.
const QString LedgerBills = QStringLiteral(
    "a.saleid as by_m_id,a.companyid,b.name as by_companyname,a.billtype,a.billcode as "
    "by_billcode,a.billdate as by_billdate,a.actdate as by_actdate,a.jbr_name as by_jbr_name,"
    "a.m_remark as by_m_remark,a.ywy_name as by_ywy_name,a.department_name as "
    "by_department_name,a.t_amt as by_t_amt,a.j_y_amt as by_j_y_amt,a.j_w_amt as by_j_w_amt,0 "
    "as by_j_yj_amt,a.p_t_amt as by_p_t_amt,a.p_y_amt as by_p_y_amt,a.p_w_amt as by_p_w_amt,0 "
    "as by_p_yj_amt,a.l_t_amt as by_l_t_amt,a.a_t_amt as by_a_t_amt,a.x_y_amt as by_x_y_amt ");
// The amount y_amt sits in the 15th place and so lands in by_j_yj_amt. Adding 2 to billtype turns
// 0 and 1 into kinds 2 and 3, which keeps receipts and payments apart from bills in the merged
// list.
const QString LedgerCharges = QStringLiteral(
    "a.chargeid,a.companyid,b.name,a.billtype+2,a.billcode,a.billdate,a.actdate,a.jbr_name,"
    "a.m_remark,a.ywy_name,a.department_name,0,0,0,a.y_amt,0,0,0,0,0,0,0 ");
// Here y_amt is the 19th column and lands in by_p_yj_amt; kinds become 4 and 5.
const QString LedgerInvoices = QStringLiteral(
    "a.invoiceid,a.companyid,b.name,a.billtype+4,a.billcode,a.billdate,a.actdate,a.jbr_name,"
    "a.m_remark,a.ywy_name,a.department_name,0,0,0,0,0,0,0,a.y_amt,0,0,0 ");

// These 13 columns fill places 3 to 15 of the staff union. The constant has to stay above the
// lists that concatenate it, because globals in one source file are initialised in the order they
// are defined.
const QString StaffCommon = QStringLiteral(
    "a.companyid,b.name,c.name,a.billcode,a.billdate,a.actdate,a.jbr_name,a.m_remark,"
    "a.ywy_name,a.department_name,a.op_name,a.zg_name,a.kj_name,");
const QString StaffBills = QStringLiteral(
    "a.saleid as by_m_id,a.billtype,a.companyid,b.name as by_companyname,c.name as "
    "by_companytype,a.billcode as by_billcode,a.billdate as by_billdate,a.actdate as "
    "by_actdate,a.jbr_name as by_jbr_name,a.m_remark as by_m_remark,a.ywy_name as by_ywy_name,"
    "a.department_name as by_department_name,a.op_name as by_op_name,a.zg_name as by_zg_name,"
    "a.kj_name as by_kj_name,a.t_amt as by_ysf_t_amt,0 as by_sfk_t_amt,0 as by_ksp_t_amt,"
    "a.l_t_amt as by_l_t_amt,a.a_t_amt as by_a_t_amt,a.x_y_amt as by_x_y_amt ");
const QString StaffCharges =
    QStringLiteral("a.chargeid,a.billtype+2,") + StaffCommon + QStringLiteral("0,a.t_amt,0,0,0,0 ");
const QString StaffInvoices = QStringLiteral("a.invoiceid,a.billtype+4,") + StaffCommon +
                              QStringLiteral("0,0,a.t_amt,0,0,0 ");

/// The side pairs of the summary ledger's bill parts: (list letter, bill column).
const QList<QPair<QString, QString>> SummaryPairs = {
    {"x", "x_y_amt"}, {"o", "o_t_amt"}, {"t", "j_w_amt"},
    {"z", "z_t_amt"}, {"l", "l_t_amt"}, {"a", "a_t_amt"},
};

// Builds two columns per pair, side 0 and then side 1, so a bill's amount falls under its own side
// and the other reads 0. The first pair gives "IIF(a.billtype=0,a.x_y_amt,0) as by_ys_x_amt", then
// the same for billtype 1 as by_yf_x_amt. Names are needed just in the first select of the union.
QString summaryBills(bool named) {
    QStringList terms;
    for (const auto& [letter, column] : SummaryPairs)
        for (int side = 0; side < 2; ++side) {
            QString term = QStringLiteral("IIF(a.billtype=%1,a.%2,0)").arg(side).arg(column);
            if (named)
                term += QStringLiteral(" as by_%1_%2_amt")
                            .arg(side == 0 ? QStringLiteral("ys") : QStringLiteral("yf"), letter);
            terms << term;
        }
    return terms.join(',');
}

const QString SummaryCommon = QStringLiteral(
    "a.companyid,b.name,c.name,a.billcode,a.billdate,a.actdate,a.jbr_name,a.m_remark,"
    "a.ywy_name,a.department_name,a.op_name,a.zg_name,a.kj_name,");
// Runs summaryBills during static initialisation, so SummaryPairs has to be defined earlier in
// this file. The leading 0 is billflag for the opening rows; the three other parts put 1 there.
const QString SummaryOpening =
    QStringLiteral(
        "0 as billflag,a.saleid as by_m_id,a.billtype,a.companyid,b.name as by_companyname,"
        "c.name as by_companytype,a.billcode as by_billcode,a.billdate as by_billdate,a.actdate "
        "as by_actdate,a.jbr_name as by_jbr_name,a.m_remark as by_m_remark,a.ywy_name as "
        "by_ywy_name,a.department_name as by_department_name,a.op_name as by_op_name,a.zg_name "
        "as by_zg_name,a.kj_name as by_kj_name,") +
    summaryBills(true) +
    QStringLiteral(",0 as by_sk_t_amt,0 as by_fk_t_amt,0 as by_kp_t_amt,0 as by_sp_t_amt ");
const QString SummaryPeriod = QStringLiteral("1,a.saleid,a.billtype,") + SummaryCommon +
                              summaryBills(false) + QStringLiteral(",0,0,0,0 ");
// Fills the places of summaryBills for documents that are not bills: six pairs times two sides.
// Another pair in SummaryPairs needs two more zeros here, or the selects of the union differ in
// column count.
const QString Zeros12 = QStringLiteral("0,0,0,0,0,0,0,0,0,0,0,0,");
// The IIF tests read the stored billtype, still 0 or 1, not the shifted kind in the third column.
// A payment of 80 therefore shows kind 3, with 0 in by_sk_t_amt and 80 in by_fk_t_amt.
const QString SummaryCharges = QStringLiteral("1,a.chargeid,a.billtype+2,") + SummaryCommon +
                               Zeros12 +
                               QStringLiteral("IIF(a.billtype=0,a.t_amt,0),"
                                              "IIF(a.billtype=1,a.t_amt,0),0,0 ");
const QString SummaryInvoices = QStringLiteral("1,a.invoiceid,a.billtype+4,") + SummaryCommon +
                                Zeros12 +
                                QStringLiteral("0,0,IIF(a.billtype=0,a.t_amt,0),"
                                               "IIF(a.billtype=1,a.t_amt,0) ");

// The settled share as a percentage: 250 of 1000 gives 25. The factor 100.0 keeps integer amounts
// from being divided as integers, and a total of 0 is replaced by 1 so the division has a usable
// divisor.
const QString Plan = QStringLiteral("a.j_y_amt*100.0/IIF(a.t_amt=0,1,a.t_amt) as by_plan");
const QString PartnerNames = QStringLiteral("b.name as by_companyname,c.name as by_companytype");

// Conditions go inside the parts, where alias a is the part's own source; outside, a is the whole
// union. That is why the outer condition is just 1=1 and the order uses the result name
// by_actdate.
DetailListStatement unionStatement(const QVector<UnionPart>& parts) {
    DetailListStatement s;
    s.fields = QStringLiteral("a.*");
    s.where = QStringLiteral("1=1");
    s.order = QStringLiteral(" by_actdate asc");
    QStringList selects;
    for (const UnionPart& p : parts) {
        const SqlCondition c = partCondition(*p.where, p.date);
        selects << p.select + QStringLiteral("from ") + *p.source + p.filter + c.text;
        // Values are collected in the order the selects are joined, which keeps them in step with
        // the placeholders of the finished text.
        s.params += c.params;
    }
    s.from = QStringLiteral("(select ") + selects.join(QStringLiteral(" union all select ")) +
             QStringLiteral(")a");
    return s;
}

// An item's value is its position in the list, so the order of the texts is what ties a number to
// its label.
QVector<GridImageComboItem> comboItems(const QStringList& texts, int first = 0) {
    QVector<GridImageComboItem> items;
    for (int i = 0; i < texts.size(); ++i)
        items.push_back({.value = first + i, .description = texts[i]});
    return items;
}

// The order of appending is the lookup key: DetailModeProfileOf uses the mode's number as an
// index. The first loop yields modes 0 and 1, the second 2 and 3, and the rest follow one by one
// up to 8. A new profile has to go in at its enum position.
QVector<DetailModeProfile> buildProfiles() {
    const QStringList kinds{"应收单", "应付单", "收款单", "付款单", "开票单", "收票单"};
    const auto all = comboItems(kinds);
    const auto bills = comboItems(kinds.mid(0, 2));
    // Numbered 0 and 1, not 2 and 3, because the account mode selects a.* and so shows the stored
    // billtype without the shift used in the unions.
    const auto charges = comboItems(kinds.mid(2, 2));
    const QStringList amounts{"_amt"};
    const QVector<DetailColourRule> ledger{
        {.fields = {"by_j_w_amt", "by_p_w_amt"}, .colourKind = 7},
        {.fields = {"by_j_yj_amt", "by_p_yj_amt", "by_l_t_amt", "by_a_t_amt", "by_x_y_amt"}}};
    const QVector<DetailColourRule> ageing{
        {.fields = {"j_w_amt"}, .colourKind = 7, .alsoZero = true},
        {.fields = {"by_actdays"},
         .colourKind = -1,
         .fixedColour = QColor(0, 0, 255),
         .alsoZero = true},
        {.fields = {"by_limitdays"},
         .colourKind = -1,
         .fixedColour = QColor(255, 0, 0),
         .alsoZero = true,
         .textContains = QStringLiteral("已逾期")}};
    const auto profile = [](const char* title, const char* right, const char* module) {
        DetailModeProfile p;
        p.title = QString::fromUtf8(title);
        p.exportRight = QLatin1String(right);
        p.module = QString::fromUtf8(module);
        return p;
    };
    QVector<DetailModeProfile> out;
    for (int side = 0; side < 2; ++side) {
        DetailModeProfile p = side == 0 ? profile("应收明细账", "0102606", "应收总账")
                                        : profile("应付明细账", "0102806", "应付总账");
        p.groupLevels = {"billtype", "%group"};
        p.billtypeItems = all;
        p.colours = ledger;
        // A "0" in this column is a document kind, not an empty amount, so it is left out of the
        // greying.
        p.greyExcept = {"billtype"};
        p.bill = {.keyColumn = "by_m_id"};
        out << p;
    }
    for (int side = 0; side < 2; ++side) {
        DetailModeProfile p = side == 0 ? profile("应收账龄明细表", "0102706", "应收账龄表")
                                        : profile("应付账龄明细表", "0102906", "应付账龄表");
        // With the box off, DetailGroupLevels returns no levels, so none are set for these two
        // modes.
        p.groupBox = false;
        p.colours = ageing;
        p.greyParts = amounts;
        // The request fixes billtype to the same side for these modes, so the kind is known
        // without reading the row.
        p.bill = {.keyColumn = "saleid", .fixedKind = side};
        out << p;
    }
    DetailModeProfile item = profile("业务项目明细表", "0103006", "业务项目统计");
    item.footer = false;
    item.groupLevels = {"billtype"};
    item.billtypeItems = bills;
    item.colours = {{.fields = {"j_w_amt"}, .colourKind = 7, .alsoZero = true},
                    {.fields = {"l_t_amt", "a_t_amt", "x_y_amt"}}};
    item.greyParts = amounts;
    item.bill = {.keyColumn = "saleid"};
    out << item;
    DetailModeProfile account = profile("结算账户明细表", "0103106", "结算账户统计");
    account.footer = false;
    account.groupLevels = {"billtype"};
    account.billtypeItems = charges;
    account.colours = {{.fields = {"t_amt"}}};
    account.greyParts = amounts;
    // Rows carry the stored billtype, so 0 and 1 have to be raised to kinds 2 and 3 before the
    // bill is opened.
    account.bill = {.keyColumn = "chargeid", .kindOffset = 2};
    out << account;
    DetailModeProfile staff = profile("员工明细表", "0103206", "员工统计");
    staff.footer = false;
    staff.groupLevels = {"billtype"};
    staff.billtypeItems = all;
    staff.colours = {{.fields = {"by_ysf_t_amt", "by_sfk_t_amt", "by_ksp_t_amt", "by_l_t_amt",
                                 "by_a_t_amt", "by_x_y_amt"}}};
    staff.greyExcept = {"billtype"};
    staff.bill = {.keyColumn = "by_m_id"};
    out << staff;
    DetailModeProfile product = profile("产品明细表", "0103306", "产品汇总统计");
    product.footer = false;
    product.groupLevels = {"billtype", "by_companyname"};
    product.billtypeItems = bills;
    product.colours = {{.fields = {"qty"}, .colourKind = 0},
                       {.fields = {"oldamt", "amt", "lossqty", "lossamt", "abqty", "abamt"}}};
    product.greyExcept = {"billtype"};
    product.bill = {.keyColumn = "saleid"};
    out << product;
    DetailModeProfile summary = profile("应收应付明细账", "0102406", "应收应付汇总账");
    summary.groupLevels = {"billflag", "billtype", "%group"};
    summary.billtypeItems = all;
    summary.billflagItems = comboItems({"期初", "本期"});
    // The parts catch both sides of a generated pair: "l_amt" matches by_ys_l_amt and by_yf_l_amt.
    // They depend on the names that summaryBills composes.
    summary.colours = {{.fields = {"by_ys_t_amt", "by_sk_t_amt", "by_yf_t_amt", "by_fk_t_amt"},
                        .fieldParts = {"l_amt", "a_amt", "x_amt"}}};
    summary.greyExcept = {"billflag", "billtype"};
    summary.bill = {.keyColumn = "by_m_id"};
    out << summary;
    return out;
}

// Full names are tried first, then parts. Both comparisons respect case, and a rule with neither
// list matches no field.
bool ruleHits(const DetailColourRule& rule, const QString& field) {
    if (rule.fields.contains(field))
        return true;
    for (const QString& part : rule.fieldParts)
        if (field.contains(part))
            return true;
    return false;
}

} // namespace

const QStringList& DetailEqualityColumns() {
    static const QStringList columns{"a.billstate", "a.billtype", "a.ywxm_name", "a.jszh_name",
                                     "a.op_name",   "a.zg_name",  "a.kj_name",   "a.jbr_name",
                                     "a.ywy_name",  "x.goodsid"};
    return columns;
}

// The mode number is cast without a range check; a number outside the enum surfaces later, when
// DetailStatement throws.
DetailListMembers DetailListMembersOf(const DetailListRequest& request) {
    DetailListMembers m;
    m.DetailMode = DetailMode(request.mode);
    ReportConditions base = request.conditions;
    // The request gives a bare column name. Once prefixed it has to appear in
    // DetailEqualityColumns, otherwise building the statement throws.
    if (!request.billNameColumn.isEmpty())
        base.extras.insert(QStringLiteral("a.") + request.billNameColumn, request.billName);
    if (request.goodsId != 0)
        base.extras.insert(QStringLiteral("x.goodsid"), request.goodsId);
    if (request.partnerId != 0)
        base.partnerId = request.partnerId;
    base.extras.insert(QStringLiteral("a.billstate"), 0);
    const int mode = request.mode;
    // Even modes are the receivable side and odd ones the payable side: mode 2 gives billtype 0,
    // mode 3 gives 1. Later modes leave the side open here.
    if (mode >= 0 && mode <= 3)
        base.extras.insert(QStringLiteral("a.billtype"), mode % 2);
    // The three members start out identical. What separates opening rows from period rows is the
    // DatePart that DetailStatement pairs with each member.
    if (mode == 8) {
        m.OpeningWhere = m.PeriodSaleWhere = m.PeriodChargeWhere = base;
    } else {
        m.SaleWhere = base;
        if (mode <= 1)
            m.ChargeWhere = base;
    }
    if (mode <= 1 || mode == 8)
        m.GroupColumn = request.groupField;
    return m;
}

QString DetailListStatement::text() const {
    return BuildSelectText(from, where, order, fields);
}

DetailListStatement DetailStatement(const DetailListMembers& m, const QDate& today,
                                    const QStringList& lineColumns) {
    // Builds a statement over one source. Since no union wraps it, the order names a.actdate
    // directly, and "1=1 " gives the " and" terms something to attach to, even when there are
    // none.
    const auto single = [&](const QString& fields, const QString& from,
                            DatePart date = DatePart::Bill) {
        DetailListStatement s;
        s.fields = fields;
        s.from = from;
        const SqlCondition c = partCondition(m.SaleWhere, date);
        s.where = QStringLiteral("1=1 ") + c.text;
        s.params += c.params;
        s.order = QStringLiteral(" a.actdate asc");
        return s;
    };
    switch (m.DetailMode) {
    case DetailMode::ReceivableLedger:
    case DetailMode::PayableLedger:
        // Receipts, payments and invoices enter the ledger just when y_amt is above 0, while bills
        // are not filtered by amount. ChargeWhere serves both of the later parts, so its values
        // are bound twice.
        return unionStatement(
            {{LedgerBills, &SaleView.from, " where 1=1 ", &m.SaleWhere, DatePart::Bill},
             {LedgerCharges, &ChargeView.from, " where a.y_amt>0 ", &m.ChargeWhere,
              DatePart::Charge},
             {LedgerInvoices, &InvoiceView.from, " where a.y_amt>0 ", &m.ChargeWhere,
              DatePart::Charge}});
    case DetailMode::ReceivableAgeing:
    case DetailMode::PayableAgeing: {
        // Days are counted to the run's today; texts are joined with || (a + of two texts adds
        // them as numbers in SQLite).
        DetailListStatement s = single(
            QStringLiteral("a.*,'账龄'||CStr(datediff('d',a.actdate,?))||'天' as by_actdays,"
                           "IIF(coalesce(a.limitdate,'')='','',IIF(datediff('d',a.limitdate,?)>=0,"
                           "'已逾期'||CStr(datediff('d',a.limitdate,?))||'天',"
                           "'剩余'||CStr(datediff('d',?,a.limitdate))||'天')) as by_limitdays,") +
                Plan + ',' + PartnerNames,
            SaleView.from);
        const QString day = IsoDay(today);
        // The select list holds four placeholders and precedes the where clause, so the four days
        // go in front of the condition values. With today the 10th, a bill posted on the 1st reads
        // 账龄9天; due on the 8th it reads 已逾期2天, due on the 15th 剩余5天, and due today 已逾期0天. A
        // missing due date gives an empty text.
        s.params = QVariantList{day, day, day, day} + s.params;
        return s;
    }
    case DetailMode::BusinessItem:
        return single(QStringLiteral("a.*,") + Plan + ',' + PartnerNames, SaleView.from);
    case DetailMode::Account:
        // Reads receipts and payments, yet takes its condition from SaleWhere, the member filled
        // for this mode. The Charge date part makes a due-date range test a.actdate.
        return single(QStringLiteral("a.*,") + PartnerNames, ChargeView.from, DatePart::Charge);
    case DetailMode::Staff:
        return unionStatement(
            {{StaffBills, &SaleView.from, " where 1=1 ", &m.SaleWhere, DatePart::Bill},
             {StaffCharges, &ChargeView.from, " where 1=1 ", &m.SaleWhere, DatePart::Charge},
             {StaffInvoices, &InvoiceView.from, " where 1=1 ", &m.SaleWhere, DatePart::Charge}});
    // A bill appears once per matching line. The left join also keeps bills without lines, with
    // null line columns, unless a condition on x.goodsid drops them. Alias x exists because of
    // this join.
    case DetailMode::Product: {
        QStringList fields{QStringLiteral("a.*"), PartnerNames};
        for (const QString& column : lineColumns)
            fields << QStringLiteral("x.") + column;
        return single(fields.join(','), '(' + SaleView.from +
                                            QStringLiteral(" left join ss_saledetail x on "
                                                           "a.saleid=x.saleid)"));
    }
    case DetailMode::SummaryLedger:
        return unionStatement(
            {{SummaryOpening, &SaleView.from, " where 1=1 ", &m.OpeningWhere, DatePart::Opening},
             {SummaryPeriod, &SaleView.from, " where 1=1 ", &m.PeriodSaleWhere, DatePart::Bill},
             {SummaryCharges, &ChargeView.from, " where 1=1 ", &m.PeriodChargeWhere,
              DatePart::Charge},
             {SummaryInvoices, &InvoiceView.from, " where 1=1 ", &m.PeriodChargeWhere,
              DatePart::Charge}});
    }
    // Reached when the mode holds a number that is not in the enum.
    throw std::invalid_argument("no such list mode");
}

bool RunListQuery(const DetailListMembers& members, const QDate& today, MemTable& rows) {
    QStringList lineColumns;
    if (members.DetailMode == DetailMode::Product) {
        db::Connection c(PoolDataDef);
        const QStringList billColumns = c.columns(QStringLiteral("ss_sale"));
        // A name found in both tables would appear twice in the result, so the bill's column wins.
        // Case is ignored as it is in SQL: "Qty" and "qty" count as one column.
        for (const QString& column : c.columns(QStringLiteral("ss_saledetail")))
            if (!billColumns.contains(column, Qt::CaseInsensitive))
                lineColumns << column;
    }
    const DetailListStatement s = DetailStatement(members, today, lineColumns);
    SelectIntoMemTable(s.from, rows, s.where, s.order, s.fields, s.params);
    return rows.isActive();
}

const DetailModeProfile& DetailModeProfileOf(DetailMode mode) {
    // Built on the first call, which C++ guarantees to be safe between threads, and kept until the
    // program ends, so callers may hold on to the reference.
    static const QVector<DetailModeProfile> profiles = buildProfiles();
    return profiles.at(int(mode));
}

QStringList DetailGroupLevels(DetailMode mode, const QString& groupColumn, bool grouped,
                              const QStringList& shownFields) {
    const DetailModeProfile& p = DetailModeProfileOf(mode);
    QStringList levels;
    if (!grouped || !p.groupBox)
        return levels;
    for (const QString& level : p.groupLevels) {
        // In the receivable ledger with group column by_ywy_name the levels are billtype, then
        // by_ywy_name. If the layout hides that column, or no group column was given, billtype
        // alone remains.
        const QString field = level == QStringLiteral("%group") ? groupColumn : level;
        if (!field.isEmpty() && shownFields.contains(field, Qt::CaseInsensitive))
            levels << field;
    }
    return levels;
}

// Rules run in order without stopping at the first hit, so a later match overwrites an earlier
// colour. Greying comes last and replaces the text colour a rule has set on a "0".
void DrawDetailCell(DetailMode mode, const GridCellContext& cell, GridCellStyle& style) {
    const DetailModeProfile& p = DetailModeProfileOf(mode);
    const QString zero = QStringLiteral("0");
    // An exact text comparison: "0.00" or an empty cell does not count as zero, so it can take a
    // rule's colour and is not greyed.
    const bool isZero = cell.valueText == zero;
    for (const DetailColourRule& rule : p.colours) {
        if (!ruleHits(rule, cell.field) || (isZero && !rule.alsoZero))
            continue;
        if (!rule.textContains.isEmpty() && !cell.valueText.contains(rule.textContains))
            continue;
        if (rule.colourKind >= 0) {
            SetCellFontColor(style, rule.colourKind, cell.valueText);
        } else {
            style.textColor = rule.fixedColour;
            style.bold = true;
        }
    }
    if (!isZero)
        return;
    bool grey = !p.greyExcept.contains(cell.field);
    // When greyParts is set it replaces the exception list instead of adding to it. In the ageing
    // modes a "0" in j_w_amt turns grey, while one in a field without "_amt" in its name keeps its
    // colour.
    if (!p.greyParts.isEmpty()) {
        grey = false;
        for (const QString& part : p.greyParts)
            grey = grey || cell.field.contains(part);
    }
    if (grey)
        style.textColor = QColor(128, 128, 128);
}

DetailBillRef DetailBillOfRow(DetailMode mode, const MemTable& rows, int row) {
    if (row < 0 || row >= rows.rowCount())
        return {};
    const DetailBillKey& key = DetailModeProfileOf(mode).bill;
    DetailBillRef ref;
    ref.billId = int(rows.integer(row, key.keyColumn));
    // Account rows with billtype 1 give 1 + 2 = 3, a payment. Ledger, staff and summary rows
    // already carry the shifted kind from the SQL, so their offset stays 0; adding it again would
    // open the wrong kind.
    ref.billKind = key.fixedKind >= 0
                       ? key.fixedKind
                       : int(rows.integer(row, QStringLiteral("billtype"))) + key.kindOffset;
    return ref;
}

BillBrowseRight BrowseRightOfBillKind(int billKind) {
    // Indexed by bill kind, so the entries have to keep the order 0 to 5 used by the kind labels
    // in buildProfiles.
    static const BillBrowseRight rights[] = {{"0101302", "应收查询"}, {"0101902", "应付查询"},
                                             {"0101502", "收款查询"}, {"0102102", "付款查询"},
                                             {"0101702", "开票查询"}, {"0102302", "收票查询"}};
    // Guards the array access and also covers the kind -1 that DetailBillOfRow returns for a row
    // out of range; the caller then gets empty strings.
    if (billKind < 0 || billKind > 5)
        return {};
    return rights[billKind];
}

} // namespace arap

/*
 * Builds the SQL of three partner reports and runs it into a MemTable. Each builder starts from
 * aa_company and left joins subqueries that are already grouped by companyid, so bills, receipts
 * and invoices never multiply one another's amounts, and a partner without any of them keeps its
 * row. Placeholders are bound by position, which means that text and values must grow in the same
 * order: select list, joined sources, condition. The run functions pass a built statement to one
 * common runner. The row filters look at the loaded rows later, by the field names the builders
 * assign, so a renamed field has to change in both.
 */
#include "reports/PartnerLedgerQueries.h"

#include "data/SelectBuilder.h"
#include "platform/memtable/MemTable.h"

namespace arap {

namespace {

// One list entry that holds four columns. The later join with commas makes it fit, but the number
// of entries in a field list is therefore not the number of columns.
const QString PartnerFields = QStringLiteral("a.companyid,a.name,a.ywy_name,a.department_name");

/// "coalesce(x,0) as name".
QString nullSafe(const QString& column, const QString& name) {
    // The left joins give null where a partner has no matching group, and coalesce turns that into
    // 0. For example, "b.t_amt" and "by_t_amt" give "coalesce(b.t_amt,0) as by_t_amt".
    return QStringLiteral("coalesce(%1,0) as %2").arg(column, name);
}

/// A field of the summary ledger: the exact sum of its terms, exact sums as `amount_sum_text`
/// wrote them (0 where every term is null).
QString exactField(const QStringList& terms, const QString& name) {
    // Two terms "b.x" and "c.x" named "n" give "amount_add(b.x,c.x) as n".
    return QStringLiteral("amount_add(%1) as %2").arg(terms.join(','), name);
}

/// Appends a condition's text to `sql` and its values to `params`.
void appendToSql(QString& sql, QVariantList& params, const SqlCondition& condition) {
    // Text and values are appended in one step to keep the placeholders in line with their values.
    // Call this exactly where the condition belongs in the statement, after the values of all
    // earlier placeholders have been added.
    sql += condition.text;
    params += condition.params;
}

// Any side other than 0 counts as payable.
QString sideFlag(int side) {
    return side == 0 ? QStringLiteral("a.khflag=1") : QStringLiteral("a.csflag=1");
}

/// The bill letters of the summary ledger and the bill columns they sum.
const QList<QPair<QString, QString>> SummaryLetters = {
    {"o", "o_t_amt"}, {"t", "j_w_amt"}, {"z", "z_t_amt"},
    {"l", "l_t_amt"}, {"a", "a_t_amt"}, {"x", "x_y_amt"},
};

/// The grouped bill sums of the summary ledger under one prefix ("qc" opening, "bq" period).
QString summaryBillSums(const QString& prefix) {
    // Two types times six letters give twelve sums. The inner case has no else, so a row of the
    // other bill type contributes null instead of an amount.
    QStringList sums;
    // The first arg call fills %1 with the type, and the second fills the markers that are left,
    // %2 to %5. Type 0, letter "o" and prefix "qc" give "amount_sum_text(case when billtype=0 then
    // o_t_amt end) as qc_ys_o_amt".
    for (int type = 0; type < 2; ++type)
        for (const auto& [letter, column] : SummaryLetters)
            sums << QStringLiteral(
                        "amount_sum_text(case when billtype=%1 then %2 end) as %3_%4_%5_amt")
                        .arg(type)
                        .arg(column, prefix,
                             type == 0 ? QStringLiteral("ys") : QStringLiteral("yf"), letter);
    return sums.join(',');
}

/// Grouped exact sums of `t_amt` and `y_amt` by side, named `bq_<side name>_t_amt` and so on,
/// and of `y_amt` negated, `bq_<side name>_ny_amt`, which a closing amount nets.
QString summaryDocumentSums(const QString& receivableName, const QString& payableName) {
    // The prefix is fixed to "bq" because receipts, payments and invoices are summed for the
    // period only. With "sk" and "fk", type 1 and the negated value become "amount_sum_text(case
    // when billtype=1 then -y_amt end) as bq_fk_ny_amt".
    QStringList sums;
    for (int type = 0; type < 2; ++type)
        for (const auto& [value, letter] :
             {std::pair{"t_amt", "t"}, std::pair{"y_amt", "y"}, std::pair{"-y_amt", "ny"}})
            sums << QStringLiteral("amount_sum_text(case when billtype=%1 then %2 end) as "
                                   "bq_%3_%4_amt")
                        .arg(type)
                        .arg(QLatin1String(value), type == 0 ? receivableName : payableName,
                             QLatin1String(letter));
    return sums.join(',');
}

} // namespace

// The order clause is written here and again in RunReportStatement. Both must stay equal for this
// text to be the statement that runs.
QString ReportStatement::text() const {
    return BuildSelectText(from, where, QStringLiteral("a.tablecode asc"), fields);
}

// Joins three grouped sources to the partner: b holds the bills, c the charges and d the invoices.
// Bills follow their own date condition, while charges and invoices share another one.
ReportStatement LedgerStatement(int side, const ReportConditions& conditions) {
    ReportStatement s;
    QStringList fields{PartnerFields};
    for (const char* name : {"t_amt", "j_y_amt", "j_w_amt", "l_t_amt", "a_t_amt", "x_y_amt"})
        fields << nullSafe(QStringLiteral("b.") + name, QStringLiteral("by_") + name);
    // Both c and d call their sum y_amt, so only the alias tells them apart. The charges become
    // by_j_yj_amt and the invoices, further down, by_p_yj_amt.
    fields << nullSafe("c.y_amt", "by_j_yj_amt");
    for (const char* name : {"p_t_amt", "p_y_amt", "p_w_amt"})
        fields << nullSafe(QStringLiteral("b.") + name, QStringLiteral("by_") + name);
    fields << nullSafe("d.y_amt", "by_p_yj_amt") << QStringLiteral("e.name as by_companytype");
    s.fields = fields.join(',');

    const SqlCondition bills = BillDateCondition(conditions);
    const SqlCondition charges = ChargeDateCondition(conditions);
    s.from = QStringLiteral(
        "aa_company a left join (select companyid,amount_sum(t_amt) as t_amt,amount_sum(j_y_amt) "
        "as j_y_amt,amount_sum(j_w_amt) as j_w_amt,amount_sum(p_t_amt) as p_t_amt,"
        "amount_sum(p_y_amt) as p_y_amt,amount_sum(p_w_amt) as p_w_amt,amount_sum(l_t_amt) as "
        "l_t_amt,amount_sum(a_t_amt) as a_t_amt,amount_sum(x_y_amt) as x_y_amt from ss_sale where "
        "billstate=0 and billtype=?");
    // Binds the "billtype=?" that ends the text above, so it has to come before the values of the
    // bill condition.
    s.params << side;
    appendToSql(s.from, s.params, bills);
    s.from += QStringLiteral(" group by companyid) b on a.companyid=b.companyid");
    // Each pass binds the side and then the charge condition's values again, since every subquery
    // has placeholders of its own. The markers are filled in the literal pieces before they are
    // joined to the source, so a percent sign in a condition's text is never taken for one.
    for (const auto& [table, alias] : {std::pair{"ss_charge", "c"}, std::pair{"ss_invoice", "d"}}) {
        s.from += QStringLiteral(" left join (select companyid,amount_sum(y_amt) as y_amt from %1 "
                                 "where billstate=0 and billtype=?")
                      .arg(QLatin1String(table));
        s.params << side;
        appendToSql(s.from, s.params, charges);
        s.from += QStringLiteral(" group by companyid) %1 on a.companyid=%1.companyid")
                      .arg(QLatin1String(alias));
    }
    s.from += QStringLiteral(" left join aa_companytype e on a.companytypeid=e.companytypeid");

    // The partner condition belongs to the outer select and is the last text with placeholders, so
    // its values come last. No joined amount is tested here, so a partner without bills still
    // appears, with zeros.
    s.where = sideFlag(side) + QStringLiteral(" and a.useflag=0");
    appendToSql(s.where, s.params, PartnerCondition(conditions));
    return s;
}

// All amounts come from a single grouped pass over ss_sale, in which each band is a conditional
// sum of the open amount. The caller supplies the day, so every band in one statement is measured
// from the same date.
ReportStatement AgeingStatement(int side, const ReportConditions& conditions, const QDate& today) {
    ReportStatement s;
    QStringList fields{PartnerFields};
    for (const char* name : {"t_amt", "j_y_amt", "j_w_amt"})
        fields << nullSafe(QStringLiteral("b.") + name, QStringLiteral("by_") + name);
    // The order matters: entry 0 is the newest band, entries 1 to 5 are filled by the loop over
    // the edges below, and the last two are named by hand in their sums.
    const QStringList bands{"by_0_30",    "by_31_60",   "by_61_90", "by_91_120",
                            "by_121_150", "by_151_180", "by_180",   "by_limitamt"};
    for (const QString& band : bands)
        fields << nullSafe(QStringLiteral("b.") + band, band);
    // The paid share in percent: 25 paid of 200 gives 12.5. A total of 0 is replaced by 1 to avoid
    // a division by zero. There is no coalesce here, so a partner without bills gets null rather
    // than 0.
    fields << QStringLiteral("k.name as by_companytype")
           << QStringLiteral("b.j_y_amt*100.0/(case when b.t_amt=0 then 1 else b.t_amt end) "
                             "as by_plan");
    s.fields = fields.join(',');

    // Ages are whole days from the posting day to today: a bill is at most N days old when it
    // was posted on or after today − N, so every band is a range of posting days.
    QStringList sums{
        QStringLiteral("amount_sum(t_amt) as t_amt"),
        QStringLiteral("amount_sum(j_y_amt) as j_y_amt"),
        QStringLiteral("amount_sum(j_w_amt) as j_w_amt"),
        QStringLiteral("amount_sum(case when actdate>=? then j_w_amt end) as by_0_30")};
    // The boundary day belongs to this band: on 31 March the limit is 1 March, and a bill posted
    // that day is 30 days old.
    s.params << IsoDay(today.addDays(-30));
    const int edges[] = {30, 60, 90, 120, 150, 180};
    // Five passes over neighbouring edges. With i = 0 the range runs from today − 60 inclusive to
    // today − 30 exclusive, which is ages 31 to 60 and the name in bands[1]. Because the ranges
    // are half open, no posting day falls into two bands or between them.
    for (int i = 0; i + 1 < 6; ++i) {
        sums << QStringLiteral(
                    "amount_sum(case when actdate>=? and actdate<? then j_w_amt end) as %1")
                    .arg(bands[i + 1]);
        // The older day is the lower bound and its placeholder comes first, so the larger edge is
        // bound first.
        s.params << IsoDay(today.addDays(-edges[i + 1])) << IsoDay(today.addDays(-edges[i]));
    }
    // An empty string sorts before every date, so without the test for it a bill lacking a date
    // would count as older than 180 days, or as past due. A bill due today is not yet past due.
    // The past due sum cuts across the age bands and must not be added to them.
    sums << QStringLiteral(
                "amount_sum(case when actdate<>'' and actdate<? then j_w_amt end) as by_180")
         << QStringLiteral("amount_sum(case when limitdate<>'' and limitdate<? then j_w_amt end) "
                           "as by_limitamt");
    s.params << IsoDay(today.addDays(-180)) << IsoDay(today);
    s.from = QStringLiteral("aa_company a left join (select companyid,") + sums.join(',') +
             QStringLiteral(" from ss_sale where billstate=0 and billtype=?");
    // The thirteen dates of the select list (1 + 5 × 2 + 2) stand before this placeholder in the
    // text, which is why the side is bound only now.
    s.params << side;
    appendToSql(s.from, s.params, BillDateCondition(conditions));
    s.from += QStringLiteral(" group by companyid) b on a.companyid=b.companyid left join "
                             "aa_companytype k on a.companytypeid=k.companytypeid");

    // The test reads the totals stored with the partner, not the sums in b, so the date condition
    // on the bills does not decide which partners are listed.
    s.where = sideFlag(side) + QStringLiteral(" and a.useflag=0 and ") +
              (side == 0 ? QStringLiteral("a.t_s_amt<>0") : QStringLiteral("a.t_f_amt<>0"));
    appendToSql(s.where, s.params, PartnerCondition(conditions));
    return s;
}

// Joins the opening bill sums as b, the period's as c, charges as d and invoices as e. Closing
// figures have no subquery of their own: they are opening plus period, added up in the select
// list.
ReportStatement SummaryStatement(const ReportConditions& conditions) {
    ReportStatement s;
    QStringList fields{PartnerFields, QStringLiteral("f.name as by_companytype")};
    // Every figure is an exact sum of exact group sums, so the closing columns show what the
    // partner list does however large the amounts.
    const auto term = [](const char* alias, const QString& name) {
        return QLatin1String(alias) + '.' + name;
    };
    // Gives 24 fields. The names must match what summaryBillSums generates: b.qc_ys_o_amt, for
    // instance, becomes by_qc_ys_o_amt. Even a single term goes through amount_add, which yields 0
    // for a partner with no group in that subquery.
    for (const auto& [alias, prefix] : {std::pair{"b", "qc"}, std::pair{"c", "bq"}})
        for (const char* side : {"ys", "yf"})
            for (const auto& letter : SummaryLetters) {
                const QString name = QStringLiteral("%1_%2_%3_amt").arg(prefix, side, letter.first);
                fields << exactField({term(alias, name)}, "by_" + name);
            }
    for (const char* name : {"bq_sk_t_amt", "bq_sk_y_amt", "bq_fk_t_amt", "bq_fk_y_amt"})
        fields << exactField({term("d", name)}, QStringLiteral("by_") + name);
    for (const char* name : {"bq_kp_t_amt", "bq_kp_y_amt", "bq_sp_t_amt", "bq_sp_y_amt"})
        fields << exactField({term("e", name)}, QStringLiteral("by_") + name);
    // One combined period figure per side, the sum of the letters z, l and x.
    for (const char* side : {"ys", "yf"})
        fields << exactField({term("c", QStringLiteral("bq_%1_z_amt").arg(side)),
                              term("c", QStringLiteral("bq_%1_l_amt").arg(side)),
                              term("c", QStringLiteral("bq_%1_x_amt").arg(side))},
                             QStringLiteral("by_bq_%1_fy_amt").arg(side));
    for (const char* side : {"ys", "yf"})
        for (const auto& letter : SummaryLetters) {
            // With 100 opening, 50 in the period and 30 of receipts for letter "t" on side "ys",
            // the terms are 100, 50 and −30, and the closing amount is 120. The other letters have
            // only the first two terms.
            QStringList terms{term("b", QStringLiteral("qc_%1_%2_amt").arg(side, letter.first)),
                              term("c", QStringLiteral("bq_%1_%2_amt").arg(side, letter.first))};
            // The closing open amount also nets the period's unallocated receipts (payments).
            if (letter.first == "t")
                terms << term(
                    "d",
                    QStringLiteral("bq_%1_ny_amt").arg(QLatin1String(side) == "ys" ? "sk" : "fk"));
            fields << exactField(terms, QStringLiteral("by_qm_%1_%2_amt").arg(side, letter.first));
        }
    s.fields = fields.join(',');

    s.from = QStringLiteral("aa_company a left join (select companyid,") +
             summaryBillSums(QStringLiteral("qc")) +
             QStringLiteral(" from ss_sale where billstate=0");
    // Opening and period differ only in this date condition and in the prefix. Each condition must
    // be appended before its own "group by".
    appendToSql(s.from, s.params, OpeningDateCondition(conditions));
    s.from += QStringLiteral(" group by companyid) b on a.companyid=b.companyid left join "
                             "(select companyid,") +
              summaryBillSums(QStringLiteral("bq")) +
              QStringLiteral(" from ss_sale where billstate=0");
    appendToSql(s.from, s.params, BillDateCondition(conditions));
    s.from += QStringLiteral(" group by companyid) c on a.companyid=c.companyid");
    const SqlCondition charges = ChargeDateCondition(conditions);
    // The name pairs determine the generated columns, and the select list above reads exactly
    // these: sk and fk from d, kp and sp from e.
    const struct {
        const char* table;
        const char* alias;
        QString sums;
    } documents[] = {{"ss_charge", "d", summaryDocumentSums("sk", "fk")},
                     {"ss_invoice", "e", summaryDocumentSums("kp", "sp")}};
    for (const auto& d : documents) {
        s.from += QStringLiteral(" left join (select companyid,") + d.sums +
                  QStringLiteral(" from %1 where billstate=0").arg(QLatin1String(d.table));
        // The same condition is used for both documents, so its values are bound once per pass.
        appendToSql(s.from, s.params, charges);
        s.from += QStringLiteral(" group by companyid) %1 on a.companyid=%1.companyid")
                      .arg(QLatin1String(d.alias));
    }
    s.from += QStringLiteral(" left join aa_companytype f on a.companytypeid=f.companytypeid");

    // There is no side flag here, as one row carries both sides of a partner.
    s.where = QStringLiteral("a.useflag=0");
    appendToSql(s.where, s.params, PartnerCondition(conditions));
    return s;
}

ReportQueryResult RunReportStatement(const ReportStatement& statement, MemTable& rows) {
    SelectIntoMemTable(statement.from, rows, statement.where, QStringLiteral("a.tablecode asc"),
                       statement.fields, statement.params);
    // Failure is read from the table itself: if it is not active after the select, the run has
    // failed. An active table without rows is a successful, empty result.
    return {.failed = !rows.isActive()};
}

ReportQueryResult RunLedgerQuery(int side, const ReportConditions& conditions, MemTable& rows) {
    return RunReportStatement(LedgerStatement(side, conditions), rows);
}

ReportQueryResult RunAgeingQuery(int side, const ReportConditions& conditions, const QDate& today,
                                 MemTable& rows) {
    return RunReportStatement(AgeingStatement(side, conditions, today), rows);
}

ReportQueryResult RunSummaryQuery(const ReportConditions& conditions, MemTable& rows) {
    return RunReportStatement(SummaryStatement(conditions), rows);
}

GridRowFilter ApplyLedgerRowFilter(bool checked) {
    if (!checked)
        return {};
    // These names must match the aliases LedgerStatement assigns.
    return AnyFieldNonZero({"by_t_amt", "by_j_y_amt", "by_j_w_amt", "by_j_yj_amt", "by_p_t_amt",
                            "by_p_y_amt", "by_p_w_amt", "by_p_yj_amt", "by_l_t_amt", "by_a_t_amt",
                            "by_x_y_amt"});
}

GridRowFilter ApplySummaryRowFilter(bool checked) {
    if (!checked)
        return {};
    QStringList fields;
    // Three prefixes, two sides and three letters give 18 names, and the period adds two document
    // amounts per side, which makes 22. Opening and closing have no document columns, hence the
    // test for "bq".
    for (const char* prefix : {"qc", "bq", "qm"})
        for (const char* side : {"ys", "yf"}) {
            for (const char* letter : {"t", "l", "a"})
                fields << QStringLiteral("by_%1_%2_%3_amt").arg(prefix, side, letter);
            if (QLatin1String(prefix) == "bq")
                fields << (QLatin1String(side) == "ys"
                               ? QStringList{"by_bq_sk_t_amt", "by_bq_kp_t_amt"}
                               : QStringList{"by_bq_fk_t_amt", "by_bq_sp_t_amt"});
        }
    return AnyFieldNonZero(fields);
}

} // namespace arap

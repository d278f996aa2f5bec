/*
 * Builds the SQL and the common settings of the statistics by name. EntriesInUse makes the
 * condition on the listed entries, NameStatement joins those entries to the summed bills, and the
 * result is either turned into text or run into a memory table. Texts and their bound values
 * travel together, and the values must stay in the order of the question marks in the finished
 * statement.
 */
#include "reports/StatisticsReportKinds.h"

#include "data/SelectBuilder.h"
#include "platform/memtable/MemTable.h"
#include "reports/ReportFrameModel.h"

namespace arap {

ReportKind StatisticsKindBase(const QString& caption, const QString& button,
                              const QString& moduleCode, const QString& firstBand,
                              const QString& secondGroup) {
    ReportKind k;
    k.caption = caption;
    k.button = button;
    k.gridName = caption;
    k.module = caption;
    // The module code sits between a fixed prefix and the right's own suffix: code "23" gives
    // "012302" for browsing and "012306" for exporting.
    k.browseRight = QStringLiteral("01") + moduleCode + QStringLiteral("02");
    k.exportRight = QStringLiteral("01") + moduleCode + QStringLiteral("06");
    k.exportLogCode = QStringLiteral("gridtofile_10001");
    k.dateTypes = {QStringLiteral("开单日期"), QStringLiteral("记账日期")};
    k.groupSubtotals = false;
    k.picker.byKey = false;
    k.bands = {
        .kind = BandPlanKind::ThreeSlots, .firstCaption = firstBand, .secondGroup = secondGroup};
    k.drillDown.groupField = false;
    return k;
}

SqlCondition PickedNameCondition(const QString& column, const ReportConditions& conditions) {
    const QString name = PickedName(conditions);
    if (name.isEmpty())
        return {};
    // Starts with " and ", so it can only follow another condition. The name itself is bound,
    // never written into the text.
    return {QStringLiteral(" and lcase(%1)=lcase(?)").arg(column), {name}};
}

QString NameKey(const QString& column) {
    return QStringLiteral("lcase(%1)").arg(column);
}

ReportStatement NameStatement(const QString& fields, const QString& entryTable,
                              const QVector<NameSums>& joins, const ReportConditions& conditions,
                              const SqlCondition& where) {
    ReportStatement s;
    s.fields = fields;
    s.from = entryTable + QStringLiteral(" a");
    const SqlCondition dates = BillDateCondition(conditions);
    for (const NameSums& j : joins) {
        // The bills are grouped by the name as stored (a plain text comparison), and only
        // those few groups are folded to their case-free key and summed again.
        QStringList folded;
        // Each folded by its own aggregate: counts by sum(), money by amount_sum_text(), whose
        // texts it sums again exactly.
        for (const QString& sum : j.sums) {
            // "amount_sum_text(case when billtype=0 then t_amt end) as s_t_amt" gives the name
            // "s_t_amt" and the aggregate "amount_sum_text", folded to "amount_sum_text(s_t_amt)
            // as s_t_amt". The last " as " counts, since the expression may hold one too.
            const QString name = sum.mid(sum.lastIndexOf(QStringLiteral(" as ")) + 4);
            folded << QStringLiteral("%1(%2) as %2").arg(sum.left(sum.indexOf('(')), name);
        }
        // Bills under "Abc" and "ABC" form two inner rows but one outer row, so an entry is not
        // doubled by the join. The left join keeps entries without bills, their sums being null.
        s.from += QStringLiteral(" left join (select %1 as k,%2 from (select %3,%4 from %5 "
                                 "where billstate=0%6 group by %3) group by %1) %7 on %8=%7.k")
                      .arg(NameKey(j.nameColumn), folded.join(','), j.nameColumn, j.sums.join(','),
                           j.table, dates.text, j.alias, NameKey(QStringLiteral("a.name")));
        // Each join repeats the date condition, so its values are added once per join, ahead of
        // those of the where clause.
        s.params += dates.params;
    }
    s.where = where.text;
    s.params += where.params;
    return s;
}

SqlCondition EntriesInUse(const ReportConditions& conditions, const QString& extra) {
    // The fixed condition is put in front afterwards because the name condition, when present,
    // begins with " and ".
    SqlCondition where = PickedNameCondition(QStringLiteral("a.name"), conditions);
    where.text = QStringLiteral("a.useflag=0") + extra + where.text;
    return where;
}

QString StatisticsStatementText(const ReportStatement& statement, const QString& order) {
    return BuildSelectText(statement.from, statement.where, order, statement.fields);
}

ReportQueryResult RunStatisticsStatement(const ReportStatement& statement, const QString& order,
                                         MemTable& rows) {
    SelectIntoMemTable(statement.from, rows, statement.where, order, statement.fields,
                       statement.params);
    // The outcome is read from the table: one that is not active after the select means a failed
    // run.
    return {.failed = !rows.isActive()};
}

} // namespace arap

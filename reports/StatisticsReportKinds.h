#pragma once
#include "reports/PartnerLedgerQueries.h"

namespace arap {

/// What the three statistics by name (settlement accounts, business items, staff) share: a
/// banded grid of three slots, the dates by 开单日期 or 记账日期, a picker that narrows the list
/// to one name, the export logged as "gridtofile_10001", no grouping and no printing.
ReportKind StatisticsKindBase(const QString& caption, const QString& button,
                              const QString& moduleCode, const QString& firstBand,
                              const QString& secondGroup);

/// Sums of one bill table grouped by the name in one of its columns.
struct NameSums {
    QString table{};
    /// The bill column holding the name ("jszh_name", "ywxm_name", a staff role's column).
    QString nameColumn{};
    /// The alias the select list reads the sums by.
    QString alias{};
    /// The grouped sums, each ending in " as <name>": counts by sum(), money by
    /// amount_sum_text() ("amount_sum_text(case when billtype=0 then t_amt end) as s_t_amt" …),
    /// which the fold sums again exactly; the fields read money as amount_add(alias.name).
    QStringList sums{};
};

/// A statistics statement: `fields` over the entries of `entryTable` (alias a), each joined to
/// the sums of its bills in force over the range of `conditions`, matched by name with case
/// ignored, and the entries narrowed by `where`.
ReportStatement NameStatement(const QString& fields, const QString& entryTable,
                              const QVector<NameSums>& joins, const ReportConditions& conditions,
                              const SqlCondition& where);

/// The entries listed: in use ("a.useflag=0"), with `extra` when given, and narrowed to the
/// picked name of the conditions when there is one.
SqlCondition EntriesInUse(const ReportConditions& conditions, const QString& extra = QString());

/// The condition that a table's name column equals the picked name of the conditions, case
/// ignored: " and lcase(<column>)=lcase(?)"; empty when no name is picked.
SqlCondition PickedNameCondition(const QString& column, const ReportConditions& conditions);

/// The key that matches a bill's name column to a listed name: the text folded to lower case,
/// so that names differing only in case meet (as the program compares names everywhere).
QString NameKey(const QString& column);

/// The whole statement as it runs, in the order given.
QString StatisticsStatementText(const ReportStatement& statement, const QString& order);
/// Runs a statistics statement into `rows` in the order given (see RunReportQuery).
ReportQueryResult RunStatisticsStatement(const ReportStatement& statement, const QString& order,
                                         MemTable& rows);

/// The order of names in Chinese (pinyin) order.
inline const char* const NameOrder = "a.name collate ZH asc";

} // namespace arap

#pragma once
#include "platform/memtable/MemTable.h"

#include <QString>
#include <QVariantList>

#include <functional>

namespace arap {

/// Totals of one select: rows in the result and pages (1 when there is any row).
struct SelectTotals {
    int recordTotal = 0;
    int pageCount = 0;
};

/// The statement SelectIntoMemTable runs: "select F from T where C order by O" ("where 1=1"
/// for an empty condition).
QString BuildSelectText(const QString& table, const QString& condition, const QString& order,
                        const QString& fields, bool withOrder = true);

/// Runs a select on a private connection of the business data file (or `definition`) and
/// replaces the target's structure and rows with its result. Values of the condition are
/// `?` placeholders bound from `params`. A failure is logged ("A_10000", message: error text,
/// "(", statement, ")") and leaves the target closed and empty; it is not raised. Sets the
/// thread's RecordTotal and PageCount, and returns them.
SelectTotals SelectIntoMemTable(const QString& table, MemTable& target, const QString& condition,
                                const QString& order, const QString& fields,
                                const QVariantList& params = {},
                                const QString& definition = QString());

/// Runs the select SelectIntoMemTable runs, on the same kind of connection, and hands its
/// statement, bound and not yet stepped, to `read`: for a reader that takes a few of many
/// columns straight from the rows. The rows are read through a mapping of the file
/// (db::MappedReads), gone once this returns. A failure is raised, not logged.
void SelectEachRow(const QString& table, const QString& condition, const QString& order,
                   const QString& fields, const QVariantList& params,
                   const std::function<void(db::Statement&)>& read);

/// Mode 0: as SelectIntoMemTable. Mode 2: no "order by" (aggregates), totals stay 0.
SelectTotals SelectWithMode(int mode, MemTable& target, const QString& condition,
                            const QString& order, const QString& fields, const QString& table,
                            const QVariantList& params = {}, const QString& definition = QString());

/// Doubles every single quote. Only for texts that must appear inside SQL literals written by
/// the program itself (the data files' own scripts); values from users are bound instead.
QString QuoteSqlText(const QString& text);

/// A condition with `?` placeholders and the values bound to them, in order.
struct SqlCondition {
    QString text;
    QVariantList params;
};

/// What can answer a search box over a list of bills without reading every bill: the list
/// shows the bills' table under `alias` with the partner table aa_company under `partnerAlias`,
/// joined on the bills' companyid; the trigram index of the bill numbers is the table
/// `<table>_code_search`, keyed by the bills' key. Empty fields (the default) leave every search a
/// plain scan.
struct SearchIndexes {
    QString alias;        ///< "a"
    QString table;        ///< "ss_sale"
    QString key;          ///< "saleid"
    QString codeColumn;   ///< the bill number, "billcode"
    QString partnerAlias; ///< "b": a column "b.x" is the column x of aa_company
};

/// The condition of a search box: a row matches when one of `columns` contains the typed text.
/// The text is bound inside "%…%" and keeps its meaning as a LIKE pattern ("%" any run of
/// characters, "_" any one character, Latin letters without regard to case); it is not trimmed
/// and can never leave its literal. The empty text gives "1=1". Column names come from the
/// program's own code.
///
/// When `indexes` covers every column, the condition finds the same rows through them: partner
/// columns through the partner table, the bill number through its trigram index, narrowed by the
/// same LIKE. A bill-number search without three characters in a row free of wildcards stays a
/// plain scan, as does every search over another column.
SqlCondition searchCondition(const QStringList& columns, const QString& text,
                             const SearchIndexes& indexes = {});

} // namespace arap

#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

namespace arap::db {
class Connection;
}

namespace arap {

/// The statements of a page read key first: the page's keys are found with the condition and
/// the order (on the base table alone when they name only its columns), and the view's columns
/// are then computed for those rows only.
struct KeyFirstPage {
    bool usable = false;
    QString count; ///< "select count(1) as iCnt from …": the base table when the condition allows;
                   ///< a whole side's kept count (xt_billcount) when it tests the side alone
    bool countKept = false; ///< `count` reads the kept count: one row, not the rows counted
    QString keys; ///< the page's keys in order; binds the condition's values, then limit, offset
    QString rows; ///< the page's rows; binds one JSON array of the keys
};

/// Plans a key-first page of `fields` from `source` for `condition` (with `?` placeholders)
/// and `order`. Usable when the source is a base table under an alias with one or more left
/// joins on the joined tables' keys (so a join never adds or drops a row) and the order names only
/// columns of the base table, or of the joined tables qualified by their aliases (the keys are
/// then found over the joins); ties of the order fall to the base table's key. Otherwise `usable`
/// is false and the caller reads the page in one statement. Names are checked against the schema of
/// `connection`.
KeyFirstPage PlanKeyFirstPage(db::Connection& connection, const QString& source,
                              const QString& fields, const QString& order,
                              const QString& condition);

/// The count of a page read in one statement: `plainCount`, or where `condition` is none (or
/// "1=1") and the data file keeps the count of the table `source` names (a column of
/// xt_rowcount, kept by the table's triggers: the operation log's), the statement that reads
/// it, which binds nothing.
QString PlainPageCount(db::Connection& connection, const QString& source,
                       const QString& condition, const QString& plainCount);

/// A read of every row in parts, each a range of the table's key read on a connection of its
/// own, side by side (MemTable::fillFrom): a million rows of the operation log read whole, as
/// the pager's 全部 does, otherwise take one core for SQLite's steps and the copies of the
/// values while the others wait for its batches.
struct KeyRangeParts {
    QStringList statements; ///< one a part, in the order of the result; empty: read in one
    QVector<QVariantList> bounds; ///< each part's lowest and highest key, bound after the
                                  ///< condition's values
};

/// The key span from which a read of every row goes in parts: below it, the connections and the
/// threads of the parts cost more than they save.
constexpr qint64 kKeysReadInParts = 100000;

/// Plans `parts` key ranges of `fields` from `source` for `condition` (with `?` placeholders)
/// and `order`. Usable when the source is one table, or a table under an alias left-joined to
/// others on their keys (as PlanKeyFirstPage's), whose one-column integer key orders the result
/// alone ("key", "alias.key", either "desc"), the one statement would scan the whole base table
/// in that order and find each joined row by its key (no index of the condition's is better, no
/// sort), and the key spans at least kKeysReadInParts values; each part then reads its range by
/// the key.
KeyRangeParts PlanKeyRangeParts(db::Connection& connection, const QString& source,
                                const QString& fields, const QString& order,
                                const QString& condition, int parts);

} // namespace arap

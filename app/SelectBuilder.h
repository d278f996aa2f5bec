#pragma once
#include "platform/memtable/MemTable.h"

#include <QString>
#include <QVariantList>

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

/// The condition of a search box: a row matches when one of `columns` contains the typed text.
/// The text is bound inside "%…%" and keeps its meaning as a LIKE pattern ("%" any run of
/// characters, "_" any one character, Latin letters without regard to case); it is not trimmed
/// and can never leave its literal. The empty text gives "1=1". Column names come from the
/// program's own code.
SqlCondition searchCondition(const QStringList& columns, const QString& text);

} // namespace arap

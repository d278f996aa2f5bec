#pragma once
// Makes the reads of a table fail, for tests of what a failed read logs and shows.
#include <QString>
#include <QVector>

namespace arap::test {

/// One way a read of a table fails: the script that forces it and the database's text of it.
struct ReadFailure {
    QString forcing;
    QString reason;
};

/// The two ways every read of `table` fails, in turn: as its statement is prepared (the table
/// renamed away), then as it runs (a view of the table's name whose condition overflows at the
/// first step). The second forcing follows the first; both leave the rows under `table`_kept.
inline QVector<ReadFailure> FailingReadsOf(const QString& table) {
    const QString kept = table + QStringLiteral("_kept");
    return {{QStringLiteral("alter table %1 rename to %2").arg(table, kept),
             QStringLiteral("no such table: ") + table},
            {QStringLiteral("create view %1 as select * from %2 where "
                            "abs(-9223372036854775807-1)>0")
                 .arg(table, kept),
             QStringLiteral("integer overflow")}};
}

} // namespace arap::test

#pragma once
// The steps of a statement's query plan that read one table, as SQLite reports them.
#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

namespace arap::test {

/// The plan lines of `sql` on `connection` that name `table` ("SEARCH ss_sale USING …").
inline QStringList PlanStepsOn(db::Connection& connection, const QString& sql,
                               const QString& table) {
    QStringList steps;
    db::Statement plan = connection.prepare("explain query plan " + sql);
    while (plan.step()) {
        const QString step = plan.value(3).toString();
        if (step.contains(table))
            steps << step;
    }
    return steps;
}

} // namespace arap::test

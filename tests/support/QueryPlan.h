#pragma once
// The steps of a statement's query plan that read one table, as SQLite reports them.
#include "platform/db/Database.h"

#include <QString>
#include <QStringList>
#include <sqlite3.h>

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

/// Notes the text of every statement `connection` runs while it lives, and the steps of the
/// virtual machine they took (which grow with the rows a statement reads).
class StatementTrace {
public:
    explicit StatementTrace(db::Connection& connection) : connection_(connection) {
        sqlite3_trace_v2(connection_.handle(), SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE,
                         &StatementTrace::noted, this);
    }
    ~StatementTrace() { sqlite3_trace_v2(connection_.handle(), 0, nullptr, nullptr); }
    StatementTrace(const StatementTrace&) = delete;
    StatementTrace& operator=(const StatementTrace&) = delete;
    QStringList statements;
    qint64 machineSteps = 0;

private:
    static int noted(unsigned event, void* context, void* statement, void*) {
        auto* self = static_cast<StatementTrace*>(context);
        auto* stmt = static_cast<sqlite3_stmt*>(statement);
        if (event == SQLITE_TRACE_PROFILE)
            self->machineSteps += sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_VM_STEP, 1);
        else if (const char* sql = sqlite3_sql(stmt))
            self->statements << QString::fromUtf8(sql);
        return 0;
    }
    db::Connection& connection_;
};

} // namespace arap::test

#pragma once
// Records the statements the program runs on pooled connections and reads how SQLite answers
// the ones that compare ignoring letter case ("collate nocase"): such a test must seek an
// index in NOCASE order, never read a table or an index from end to end.
#include "platform/db/Database.h"

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <set>
#include <sqlite3.h>
#include <utility>
#include <vector>

namespace arap::test {

/// Records every statement run on the pooled connections of one definition while it lives. It
/// opens as many pooled connections at once as the pool keeps idle (taking the idle ones there
/// are), traces each and hands them back, so the operations that follow (which take idle
/// pooled connections) run on traced ones. They stay open until it ends; it then closes every
/// idle connection.
class PooledStatementTrace {
public:
    explicit PooledStatementTrace(const QString& definition, int connections = 8) {
        std::vector<std::unique_ptr<db::Connection>> taken;
        for (int i = 0; i < connections; ++i) {
            taken.push_back(std::make_unique<db::Connection>(definition));
            sqlite3_trace_v2(taken.back()->handle(), SQLITE_TRACE_STMT | SQLITE_TRACE_CLOSE,
                             &PooledStatementTrace::traced, this);
            open_.insert(taken.back()->handle());
        }
    }
    ~PooledStatementTrace() { db::ConnectionDefs::releaseIdle(); }
    PooledStatementTrace(const PooledStatementTrace&) = delete;
    PooledStatementTrace& operator=(const PooledStatementTrace&) = delete;

    /// One statement that compared ignoring letter case, with the lines of its query plan.
    struct CaseFreeStatement {
        QString sql;
        QStringList plan;
    };

    /// The distinct statements recorded so far whose text compares ignoring letter case, each
    /// with its plan read on the connection that ran it (where the program's own SQL functions
    /// are registered).
    std::vector<CaseFreeStatement> caseFreeStatements() {
        std::vector<CaseFreeStatement> out;
        QSet<QString> seen;
        reading_ = true;
        for (const auto& [connection, sql] : statements_) {
            if (!sql.contains(QStringLiteral("collate nocase"), Qt::CaseInsensitive) ||
                seen.contains(sql))
                continue;
            seen.insert(sql);
            out.push_back({sql, open_.count(connection)
                                    ? planOf(connection, sql)
                                    : QStringList{QStringLiteral("connection closed")}});
        }
        reading_ = false;
        return out;
    }

private:
    static int traced(unsigned event, void* context, void* p, void*) {
        auto* self = static_cast<PooledStatementTrace*>(context);
        if (event == SQLITE_TRACE_CLOSE) {
            self->open_.erase(static_cast<sqlite3*>(p));
        } else if (!self->reading_) {
            auto* statement = static_cast<sqlite3_stmt*>(p);
            self->statements_.emplace_back(sqlite3_db_handle(statement),
                                           QString::fromUtf8(sqlite3_sql(statement)));
        }
        return 0;
    }

    static QStringList planOf(sqlite3* connection, const QString& sql) {
        sqlite3_stmt* explain = nullptr;
        const QByteArray text = ("EXPLAIN QUERY PLAN " + sql).toUtf8();
        if (sqlite3_prepare_v2(connection, text.constData(), -1, &explain, nullptr) != SQLITE_OK)
            return {QStringLiteral("no plan: ") + QString::fromUtf8(sqlite3_errmsg(connection))};
        QStringList lines;
        while (sqlite3_step(explain) == SQLITE_ROW)
            lines << QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(explain, 3)));
        sqlite3_finalize(explain);
        return lines;
    }

    std::vector<std::pair<sqlite3*, QString>> statements_;
    std::set<sqlite3*> open_;
    bool reading_ = false;
};

/// What is wrong with the plan of a statement that compares ignoring letter case, empty when
/// nothing: every table it reads is searched through an index in NOCASE order (named
/// "…_nocase", on a column or an expression), with "=" for an equality test and a range only for
/// a prefix test (a statement with ">=", or ">:prefix" beside an equality) and for a seek of the
/// next entry from a value (">:from" or ">=:from", one row: "limit 1"), whose range is open at
/// its top (after equalities of the index's leading columns, as a bill kind); no table is
/// scanned.
inline QString CaseFreePlanFault(const PooledStatementTrace::CaseFreeStatement& statement) {
    static const QRegularExpression equality(QStringLiteral(R"(_nocase \((\w+|<expr>)=\?)"));
    static const QRegularExpression range(
        QStringLiteral(R"(_nocase \((\w+|<expr>)>\? AND \1<\?\))"));
    static const QRegularExpression fromValue(QStringLiteral(R"(>=?:from )"));
    static const QRegularExpression openRange(
        QStringLiteral(R"(_nocase \((\w+=\? AND )*(\w+|<expr>)>\?\)$)"));
    const bool nextEntry =
        statement.sql.contains(fromValue) && statement.sql.endsWith(QStringLiteral(" limit 1"));
    const bool prefixTest = statement.sql.contains(QStringLiteral(">="));
    const bool headTest = statement.sql.contains(QStringLiteral(">:prefix"));
    bool searched = false;
    for (const QString& line : statement.plan) {
        // A select of values alone ("select max(…, …)" of its subqueries) reads no table.
        if (line == QLatin1String("SCAN CONSTANT ROW"))
            continue;
        if (line.startsWith(QStringLiteral("SCAN ")) || line.startsWith(QStringLiteral("no plan")))
            return QStringLiteral("reads it whole: ") + line;
        if (line.startsWith(QStringLiteral("SEARCH "))) {
            const bool matches = nextEntry    ? openRange.match(line).hasMatch()
                                 : prefixTest ? range.match(line).hasMatch()
                                              : equality.match(line).hasMatch() ||
                                                    (headTest && range.match(line).hasMatch());
            if (!matches)
                return QStringLiteral("searches otherwise: ") + line;
            searched = true;
        }
    }
    return searched ? QString() : QStringLiteral("searches nothing: ") + statement.plan.join('/');
}

/// The tables the plan lines search ("SEARCH aa_goods USING …" gives aa_goods).
inline QSet<QString> SearchedTables(const std::vector<PooledStatementTrace::CaseFreeStatement>& all) {
    static const QRegularExpression search(QStringLiteral(R"(^SEARCH (\w+) )"));
    QSet<QString> tables;
    for (const auto& statement : all)
        for (const QString& line : statement.plan)
            if (const auto m = search.match(line); m.hasMatch())
                tables.insert(m.captured(1));
    return tables;
}

} // namespace arap::test

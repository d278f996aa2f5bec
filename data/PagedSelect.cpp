#include "data/PagedSelect.h"

#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "data/PageByKey.h"
#include "platform/db/Database.h"
#include "platform/sys/OfferedWork.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <sched.h>
#include <vector>

namespace arap {

PagedStatements BuildPagedStatements(int mode, const QString& source, const QString& fields,
                                     const QString& order, const QString& condition) {
    PagedStatements s;
    s.page = BuildSelectText(source, condition, order, fields, mode != 2);
    if (mode == 1) {
        const QString where = condition.isEmpty() ? QStringLiteral("where 1=1")
                                                  : QStringLiteral("where ") + condition;
        s.count = QStringLiteral("select count(1) as iCnt from ") + source + ' ' + where;
    }
    return s;
}

int PartsOfAWholeRead() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    const int count = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 1;
    return std::clamp(count, 1, 4);
}

namespace {

/// A read transaction on `connection` from its construction to its end, begun by a read.
class ReadTransaction {
public:
    explicit ReadTransaction(db::Connection& connection) : connection_(connection) {
        connection_.executeScript(QStringLiteral("BEGIN"));
        try {
            connection_.scalar(QStringLiteral("select count(1) from sqlite_schema"));
        } catch (...) {
            end();
            throw;
        }
    }
    ~ReadTransaction() { end(); }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    void end() {
        // It wrote nothing: its end cannot lose a change.
        try {
            connection_.executeScript(QStringLiteral("ROLLBACK"));
        } catch (const db::DbError&) {
        }
    }
    db::Connection& connection_;
};

/// Reads every row of `fields` from `source` into `target` in key ranges side by side on
/// connections of their own, the first `connection`, where PlanKeyRangeParts allows and every
/// part begins on the same state of the data file: a read transaction each, begun while no
/// other connection committed (the file's data version, watched on one more connection,
/// unchanged across their beginnings). False, the target untouched, where not.
bool ReadInParts(MemTable& target, db::Connection& connection, const QString& definition,
                 const QString& source, const QString& fields, const QString& order,
                 const QString& condition, const QVariantList& params) {
    const int parts = PartsOfAWholeRead();
    if (parts < 2)
        return false;
    const KeyRangeParts plan =
        PlanKeyRangeParts(connection, source, fields, order, condition, parts);
    if (plan.statements.isEmpty())
        return false;
    std::vector<std::unique_ptr<db::Connection>> more;
    std::vector<db::Connection*> on{&connection};
    for (int p = 1; p < parts; ++p)
        on.push_back(more.emplace_back(std::make_unique<db::Connection>(definition)).get());
    std::vector<std::unique_ptr<db::OnePassReads>> onePass;
    for (db::Connection* c : on)
        onePass.push_back(std::make_unique<db::OnePassReads>(*c));
    db::Connection watch(definition);
    const QString version = QStringLiteral("PRAGMA data_version");
    const qint64 before = watch.scalar(version).toLongLong();
    std::vector<std::unique_ptr<ReadTransaction>> reads;
    for (db::Connection* c : on)
        reads.push_back(std::make_unique<ReadTransaction>(*c));
    if (watch.scalar(version).toLongLong() != before)
        return false;
    // Ended before the transactions they read in.
    std::vector<db::Statement> statements;
    std::vector<db::Statement*> partsRead;
    statements.reserve(on.size());
    for (std::size_t p = 0; p < on.size(); ++p) {
        db::Statement& st = statements.emplace_back(on[p]->prepare(plan.statements[int(p)]));
        st.bindAll(params);
        st.bind(int(params.size()) + 1, plan.bounds[int(p)][0]);
        st.bind(int(params.size()) + 2, plan.bounds[int(p)][1]);
        partsRead.push_back(&st);
    }
    target.fillFrom(partsRead);
    return true;
}

} // namespace

int PageCountOf(int records, int pageSize) {
    if (records <= 0)
        return 0;
    return records / pageSize + (records % pageSize != 0 ? 1 : 0);
}

SelectTotals PagedSelect(MemTable& target, int mode, const QString& source, const QString& fields,
                         const QString& order, int page, int pageSize, const QString& condition,
                         const QVariantList& params, const QString& definition) {
    target.close();
    SelectTotals totals;
    RecordTotal = 0;
    PageCount = 0;
    const PagedStatements statements = BuildPagedStatements(mode, source, fields, order, condition);
    try {
        db::Connection connection(definition.isEmpty() ? PoolDataDef : definition);
        if (mode == 1) {
            // A size below 1 would divide by zero; settings never store one, but a damaged row
            // must not bring the lists down.
            pageSize = std::max(1, pageSize);
            const KeyFirstPage byKey =
                PlanKeyFirstPage(connection, source, fields, order, condition);
            const QString countText =
                byKey.usable ? byKey.count
                             : PlainPageCount(connection, source, condition, statements.count);
            // A count the data file keeps is one row, read after the page on its connection.
            const bool kept = byKey.usable ? byKey.countKept : countText != statements.count;
            const auto readCount = [&](db::Connection& on) {
                db::Statement count = on.prepare(countText);
                count.bindAll(params);
                return count.step() ? count.value(0).toInt() : 0;
            };
            // A count that reads every matching row, as the page does, runs beside the page on
            // a second connection when a thread begins it before the page is read, else after
            // the page on this thread (OfferedWork). That connection is opened here, on the
            // calling thread, which holds the data file's gate already, so a replacement waiting
            // for the gate cannot keep the count from starting while this thread waits for it.
            std::unique_ptr<db::Connection> counting;
            std::optional<OfferedWork> counted;
            if (!kept) {
                counting = std::make_unique<db::Connection>(definition.isEmpty() ? PoolDataDef
                                                                                 : definition);
                counted.emplace([&] { totals.recordTotal = readCount(*counting); });
            }
            // A failed page still leaves the count, which has run beside it.
            std::exception_ptr pageFailure;
            try {
                // A page number below 1 (a "prior" from the first page) reads the first page.
                const qint64 skip = qint64(std::max(page, 1) - 1) * pageSize;
                db::Statement rows =
                    connection.prepare(byKey.usable ? byKey.keys
                                                    : statements.page +
                                                          QStringLiteral(" limit ? offset ?"));
                rows.bindAll(params);
                rows.bind(int(params.size()) + 1, pageSize);
                rows.bind(int(params.size()) + 2, skip);
                if (byKey.usable) {
                    QStringList keys;
                    while (rows.step())
                        keys << QString::number(rows.value(0).toLongLong());
                    db::Statement pageRows = connection.prepare(byKey.rows);
                    pageRows.bind(1, '[' + keys.join(',') + ']');
                    target.fillFrom(pageRows);
                } else {
                    target.fillFrom(rows);
                }
            } catch (const db::DbError&) {
                pageFailure = std::current_exception();
            }
            if (kept) {
                try {
                    totals.recordTotal = readCount(connection);
                } catch (const db::DbError&) {
                    if (!pageFailure)
                        pageFailure = std::current_exception();
                }
            } else {
                counted->done();
            }
            totals.pageCount = PageCountOf(totals.recordTotal, pageSize);
            if (pageFailure)
                std::rethrow_exception(pageFailure);
        } else {
            if (mode == 2 || !ReadInParts(target, connection,
                                          definition.isEmpty() ? PoolDataDef : definition, source,
                                          fields, order, condition, params)) {
                db::Statement rows = connection.prepare(statements.page);
                rows.bindAll(params);
                target.fillFrom(rows);
            }
            if (mode == 0) {
                totals.recordTotal = target.rowCount();
                totals.pageCount = totals.recordTotal > 0 ? 1 : 0;
            }
        }
    } catch (const db::DbError& e) {
        target.close();
        WriteErrorLog(QStringLiteral("A_10000"), ErrorLogMessage(e, statements.page));
    }
    RecordTotal = totals.recordTotal;
    PageCount = totals.pageCount;
    return totals;
}

} // namespace arap

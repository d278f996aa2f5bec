#pragma once
// What the benchmarks share: the data file opened raw, a statement run straight through sqlite3,
// a median time, and the report line with its ratio.
#include "bench/BenchGoal.h"
#include "data/Globals.h"
#include "data/PageByKey.h"
#include "data/PagedSelect.h"
#include "platform/db/AccessFunctions.h"
#include "platform/db/AmountSum.h"
#include "platform/db/Database.h"
#include "platform/memtable/MemTable.h"

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sqlite3.h>
#include <thread>
#include <vector>

namespace arap::bench {

/// The data file opened straight through sqlite3, with the program's SQL functions registered.
inline sqlite3* OpenRaw(const QString& file) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    db::registerAccessFunctions(raw);
    db::registerAmountSum(raw);
    return raw;
}

/// Fetches every column of the row `st` stands on as the program's reads take them: each value's
/// type, then its integer, real, or text or blob and its length. Stepping alone leaves the
/// values where the row's decoding put them, which no read of the program stops at. Each value
/// is taken once as the column's sqlite3_value (db::PackedRows' way): every sqlite3_column_*
/// call takes and leaves the connection's mutex, which made a raw read of 200,000 rows of the
/// bill view's 59 columns a third slower than the program's read of the same statement.
inline void fetchRowRaw(sqlite3_stmt* st) {
    const int columns = sqlite3_column_count(st);
    for (int i = 0; i < columns; ++i) {
        sqlite3_value* v = sqlite3_column_value(st, i);
        switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            static_cast<void>(sqlite3_value_int64(v));
            break;
        case SQLITE_FLOAT:
            static_cast<void>(sqlite3_value_double(v));
            break;
        case SQLITE_TEXT:
            static_cast<void>(sqlite3_value_text(v));
            static_cast<void>(sqlite3_value_bytes(v));
            break;
        case SQLITE_BLOB:
            static_cast<void>(sqlite3_value_blob(v));
            static_cast<void>(sqlite3_value_bytes(v));
            break;
        default:
            break;
        }
    }
}

/// Runs one statement to its end directly through sqlite3, fetching every column's value
/// (fetchRowRaw); the first column's values as text into `firstColumn` when given.
inline void runRaw(sqlite3* db, const QString& sql, const QVariantList& params = {},
                   QStringList* firstColumn = nullptr) {
    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sqlite3_errmsg(db), text.constData());
        std::exit(1);
    }
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params.at(i);
        if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
            sqlite3_bind_int64(st, i + 1, v.toLongLong());
        else {
            const QByteArray b = v.toString().toUtf8();
            sqlite3_bind_text(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        }
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        fetchRowRaw(st);
        if (firstColumn)
            *firstColumn << QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
}

/// A read of every row that PagedSelect makes in key ranges side by side where PlanKeyRangeParts
/// allows (PartsOfAWholeRead parts), run raw in the two forms an anchor of it is the faster of:
/// the ranges one after another on one connection, and side by side on connections of their own
/// as the program reads them; where the plan leaves the read whole, its one statement `whole`.
class RawWholeRead {
public:
    RawWholeRead(const QString& file, const QString& source, const QString& fields,
                 const QString& order, const QString& condition, const QVariantList& params,
                 const QString& whole)
        : params_(params), whole_(whole) {
        {
            db::Connection c(PoolDataDef);
            parts_ = PlanKeyRangeParts(c, source, fields, order, condition, PartsOfAWholeRead());
        }
        for (int p = 1; p < parts_.statements.size(); ++p)
            more_.push_back(OpenRaw(file));
    }
    ~RawWholeRead() {
        for (sqlite3* c : more_)
            sqlite3_close(c);
    }
    RawWholeRead(const RawWholeRead&) = delete;
    RawWholeRead& operator=(const RawWholeRead&) = delete;

    int parts() const { return std::max<int>(1, int(parts_.statements.size())); }

    void oneAfterAnother(sqlite3* raw) const {
        if (parts_.statements.isEmpty())
            runRaw(raw, whole_, params_);
        for (int p = 0; p < parts_.statements.size(); ++p)
            runRaw(raw, parts_.statements[p], partParams(p));
    }

    /// The first part on `raw`, each other on a connection of its own on a thread, and
    /// `meanwhile` (what else the program reads at the same time) on one more thread.
    void sideBySide(sqlite3* raw, const std::function<void()>& meanwhile = {}) const {
        std::vector<std::thread> readers;
        if (meanwhile)
            readers.emplace_back(meanwhile);
        for (int p = 1; p < parts_.statements.size(); ++p)
            readers.emplace_back([this, p] {
                runRaw(more_[size_t(p - 1)], parts_.statements[p], partParams(p));
            });
        if (parts_.statements.isEmpty())
            runRaw(raw, whole_, params_);
        else
            runRaw(raw, parts_.statements[0], partParams(0));
        for (std::thread& r : readers)
            r.join();
    }

private:
    QVariantList partParams(int p) const { return params_ + parts_.bounds[p]; }

    QVariantList params_;
    QString whole_;
    KeyRangeParts parts_;
    std::vector<sqlite3*> more_;
};

/// The statements of a page (mode 1) as PagedSelect plans them on the program's data file.
struct PageStatements {
    KeyFirstPage byKey;    ///< used when usable
    PagedStatements plain; ///< the one page statement and its count otherwise
};

/// Plans a page of `fields` from `source` in `order` for `condition` as PagedSelect does.
inline PageStatements PlanPageAsTheProgram(const QString& source, const QString& fields,
                                           const QString& order, const QString& condition) {
    db::Connection c(PoolDataDef);
    PageStatements s{PlanKeyFirstPage(c, source, fields, order, condition),
                     BuildPagedStatements(1, source, fields, order, condition)};
    s.plain.count = PlainPageCount(c, source, condition, s.plain.count);
    return s;
}

/// A page run raw as PagedSelect reads it: the count, then key first (the page's keys, then its
/// rows) where usable, else the one page statement.
inline void runPageRaw(sqlite3* db, const PageStatements& s, const QVariantList& params, int page,
                       int pageSize) {
    const QVariantList window{pageSize, (page - 1) * pageSize};
    runRaw(db, s.byKey.usable ? s.byKey.count : s.plain.count, params);
    if (!s.byKey.usable) {
        runRaw(db, s.plain.page + QStringLiteral(" limit ? offset ?"), params + window);
        return;
    }
    QStringList keys;
    runRaw(db, s.byKey.keys, params + window, &keys);
    runRaw(db, s.byKey.rows, {'[' + keys.join(',') + ']'});
}

/// Median time in ms of `repeats` runs.
inline double timeMs(int repeats, const std::function<void()>& work) {
    std::vector<double> times;
    for (int r = 0; r < repeats; ++r) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

/// The times of two pieces of work run in turns, in ms.
struct TurnTimes {
    double oursMin = 0, oursMedian = 0;
    double rawMin = 0, rawMedian = 0;
};

/// The least and the median time of one piece of work run in turns, and its slowest turn, in ms.
struct LeastAndMedian {
    double min = 0, median = 0;
    double max = 0;
};

/// Runs every piece of `works` in turns, `repeats` times each, so that what else the machine
/// does meanwhile weighs on all alike; answers the least and the median time of each, in the
/// order given (and the slowest turn of each). Each answers the ms of its own timed part, so that what it sets up before and
/// puts back after stays out of the figures. Every other turn takes the works in the reverse
/// order, the first turn in the order given: no work always runs right after the same other
/// one, on the caches and the pages it leaves.
inline std::vector<LeastAndMedian>
timeEachInTurns(int repeats, const std::vector<std::function<double()>>& works) {
    std::vector<std::vector<double>> times(works.size());
    for (int r = 0; r < repeats; ++r)
        for (size_t i = 0; i < works.size(); ++i) {
            const size_t w = r % 2 == 0 ? i : works.size() - 1 - i;
            times[w].push_back(works[w]());
        }
    std::vector<LeastAndMedian> out;
    for (std::vector<double>& t : times) {
        std::sort(t.begin(), t.end());
        out.push_back({t.front(), t[t.size() / 2], t.back()});
    }
    return out;
}

/// The times of `ours` (the first of two works timed in turns) against `raw` (the second).
inline TurnTimes turnTimesOf(const LeastAndMedian& ours, const LeastAndMedian& raw) {
    return {ours.min, ours.median, raw.min, raw.median};
}

/// Runs `ours` and `raw` in turns, `repeats` times each (timeEachInTurns); answers the least and
/// the median time of each.
inline TurnTimes timeMeasuredInTurns(int repeats, const std::function<double()>& ours,
                                     const std::function<double()>& raw) {
    const std::vector<LeastAndMedian> t = timeEachInTurns(repeats, {ours, raw});
    return turnTimesOf(t[0], t[1]);
}

/// As timeMeasuredInTurns, each piece of work timed whole.
inline TurnTimes timeInTurns(int repeats, const std::function<void()>& ours,
                             const std::function<void()>& raw) {
    return timeMeasuredInTurns(
        repeats, [&] { return timeMs(1, ours); }, [&] { return timeMs(1, raw); });
}

/// The fastest raw form of a statement the program reads many rows with through a memory map of
/// the file (db::MappedReads): `statement` run on `raw` as it is and through a map of the same
/// size, timed in turns with `ours`, `repeats` times each; answers `ours` against the faster of
/// the two, whose name goes to `anchorName`, and prints both.
inline TurnTimes timeAgainstFasterRaw(int repeats, const std::function<double()>& ours,
                                      sqlite3* raw, const QString& statement,
                                      const QVariantList& params, const char** anchorName) {
    const auto copied = [&] { return timeMs(1, [&] { runRaw(raw, statement, params); }); };
    const auto mapped = [&] {
        sqlite3_exec(raw, "PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr);
        const double ms = timeMs(1, [&] { runRaw(raw, statement, params); });
        sqlite3_exec(raw, "PRAGMA mmap_size=0", nullptr, nullptr, nullptr);
        return ms;
    };
    const std::vector<LeastAndMedian> t = timeEachInTurns(repeats, {ours, copied, mapped});
    std::printf("  its statement raw: min %.2f ms, median %.2f ms; through a map of the file: "
                "min %.2f ms, median %.2f ms\n",
                t[1].min, t[1].median, t[2].min, t[2].median);
    const bool map = t[2].median < t[1].median;
    *anchorName = map ? "its statement raw through a map of the file" : "its statement raw";
    return turnTimesOf(t[0], t[map ? 2 : 1]);
}

/// Prints the least times of a goal's turns and its goal line, of the median times.
inline bool ReportGoalInTurns(const char* what, const TurnTimes& t, const char* anchorName,
                              GoalKind kind, double bound) {
    std::printf("  %s: min %.2f ms, median %.2f ms; %s min %.2f ms, median %.2f ms\n", what,
                t.oursMin, t.oursMedian, anchorName, t.rawMin, t.rawMedian);
    return ReportGoal(what, t.oursMedian, t.rawMedian, anchorName, kind, bound);
}

inline void report(const char* what, double ours, double reference, const char* referenceName) {
    std::printf("%-46s %9.2f ms   %-14s %9.2f ms   ratio %.2f\n", what, ours, referenceName,
                reference, ours / reference);
}

/// Times `ours` against `statement` with `params` run raw, in turns, and prints both medians,
/// their ratio and the rows `ours` left in `rows`.
inline void MeasureAgainstRaw(const char* what, int repeats, sqlite3* raw,
                              const std::function<void()>& ours, const QString& statement,
                              const QVariantList& params, const MemTable& rows) {
    const TurnTimes t = timeInTurns(repeats, ours, [&] { runRaw(raw, statement, params); });
    report(what, t.oursMedian, t.rawMedian, "raw sqlite3");
    std::printf("  %d rows\n", rows.rowCount());
}

} // namespace arap::bench

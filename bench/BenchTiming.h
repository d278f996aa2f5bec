#pragma once
// What the benchmarks share: the data file opened raw, a statement run straight through sqlite3,
// a median time, and the report line with its ratio.
#include "platform/db/AccessFunctions.h"
#include "platform/memtable/MemTable.h"

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QVariantList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace arap::bench {

/// The data file opened straight through sqlite3, with the program's SQL functions registered.
inline sqlite3* OpenRaw(const QString& file) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    db::registerAccessFunctions(raw);
    return raw;
}

/// Runs one statement to its end directly through sqlite3, reading every column.
inline void runRaw(sqlite3* db, const QString& sql, const QVariantList& params = {}) {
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
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            sqlite3_column_value(st, i);
    sqlite3_finalize(st);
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

inline void report(const char* what, double ours, double reference, const char* referenceName) {
    std::printf("%-46s %9.2f ms   %-14s %9.2f ms   ratio %.2f\n", what, ours, referenceName,
                reference, ours / reference);
}

/// Times `ours` against `statement` with `params` run raw, and prints both, their ratio and the
/// rows `ours` left in `rows`.
inline void MeasureAgainstRaw(const char* what, int repeats, sqlite3* raw,
                              const std::function<void()>& ours, const QString& statement,
                              const QVariantList& params, const MemTable& rows) {
    const double oursMs = timeMs(repeats, ours);
    const double reference = timeMs(repeats, [&] { runRaw(raw, statement, params); });
    report(what, oursMs, reference, "raw sqlite3");
    std::printf("  %d rows\n", rows.rowCount());
}

} // namespace arap::bench

#pragma once
// What the report benchmarks share: the data file opened raw beside the program's own
// connections, and one report query step timed against its statement run raw.
#include "bench/BenchTiming.h"
#include "platform/db/AccessFunctions.h"
#include "platform/memtable/MemTable.h"
#include "reports/ReportFrameModel.h"
#include "reports/StatisticsReportKinds.h"

#include <QFile>
#include <cstdio>
#include <sqlite3.h>

namespace arap::bench {

/// The data file opened straight through sqlite3, with the program's SQL functions registered.
inline sqlite3* OpenRaw(const QString& file) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    db::registerAccessFunctions(raw);
    return raw;
}

/// Times a kind's query step against the same statement and values run raw, and prints both,
/// their ratio and the rows.
inline void MeasureReportQuery(const char* what, sqlite3* raw, const ReportKind& kind,
                               const ReportStatement& s, const QString& order,
                               const ReportConditions& conditions, const QDate& today) {
    MemTable rows;
    const double ours = timeMs(3, [&] { RunReportQuery(kind, conditions, today, rows); });
    const double reference =
        timeMs(3, [&] { runRaw(raw, StatisticsStatementText(s, order), s.params); });
    report(what, ours, reference, "raw sqlite3");
    std::printf("  %d rows\n", rows.rowCount());
}

} // namespace arap::bench

#pragma once
// What the report benchmarks share: one report query step timed against its statement run raw.
#include "bench/BenchTiming.h"
#include "reports/ReportFrameModel.h"
#include "reports/StatisticsReportKinds.h"

namespace arap::bench {

/// Times a kind's query step against the same statement and values run raw, and prints both,
/// their ratio and the rows.
inline void MeasureReportQuery(const char* what, sqlite3* raw, const ReportKind& kind,
                               const ReportStatement& s, const QString& order,
                               const ReportConditions& conditions, const QDate& today) {
    MemTable rows;
    MeasureAgainstRaw(
        what, 3, raw, [&] { RunReportQuery(kind, conditions, today, rows); },
        StatisticsStatementText(s, order), s.params, rows);
}

} // namespace arap::bench

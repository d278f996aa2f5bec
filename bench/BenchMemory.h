#pragma once
// The benchmarks' figures of this process's memory and the goals on them.
#include "bench/BenchGoal.h"
#include "platform/memtable/MemTable.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace arap::bench {

/// A figure of this process's memory in /proc/self/status (`field`: "VmHWM:" the peak resident
/// memory so far, "VmRSS:" the resident memory now), in MB.
inline double ResidentMb(const char* field = "VmHWM:") {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray name(field);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

/// Starts the peak resident memory afresh at the resident memory now.
inline void RestartPeakMemory() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

/// The bytes of the values of every row of `rows` as SQLite returns them: a text's UTF-8 bytes
/// (sqlite3_column_bytes), a blob's bytes, 8 for an integer or a real (its sqlite3_int64 or
/// double), nothing for a null.
inline double SqliteValueBytes(const MemTable& rows) {
    double bytes = 0;
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int f = 0; f < rows.fieldCount(); ++f) {
            const QVariant v = rows.value(r, f);
            switch (v.typeId()) {
            case QMetaType::QString:
                bytes += static_cast<const QString*>(v.constData())->toUtf8().size();
                break;
            case QMetaType::QByteArray:
                bytes += static_cast<const QByteArray*>(v.constData())->size();
                break;
            case QMetaType::UnknownType:
                break;
            default:
                bytes += 8;
            }
        }
    return bytes;
}

/// The bound on the memory a large list takes, against the bytes of its rows' values.
inline constexpr double kListMemoryRatio = 2.5;

/// The goal of the peak memory a list's load took (`growthMb`, the peak resident memory above
/// where it was before the load) against the bytes of its rows' values (SqliteValueBytes).
inline bool ReportListMemoryGoal(const char* what, double growthMb, double valueBytes) {
    return ReportGoal(what, growthMb, valueBytes / double(1 << 20), "its rows' values in SQLite",
                      GoalKind::Ratio, kListMemoryRatio, "MB");
}

} // namespace arap::bench

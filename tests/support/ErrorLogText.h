#pragma once
// Reads the error log, for tests that check what was logged.
#include "data/ErrorLog.h"
#include "platform/sys/Clock.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>

namespace arap::test {

/// The lines of a day's error log after its byte-order mark; empty when there is no log.
inline QString ErrorLogText(const QDate& day) {
    QFile f(ErrorLogPath(day));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    auto decode = QStringDecoder(QStringDecoder::Utf16LE);
    return decode(f.readAll().mid(2));
}

/// The lines of today's error log (by the pinned clock), without their line ends; empty when
/// nothing was logged.
inline QStringList ErrorLogLines() {
    QStringList lines = ErrorLogText(Clock::today()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace arap::test

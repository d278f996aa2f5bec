#pragma once
// Reads the error log of the pinned day, for tests that check what was logged.
#include "app/ErrorLog.h"
#include "platform/sys/Clock.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>

namespace arap::test {

/// The lines of today's error log (without the byte-order mark and line ends); empty when
/// nothing was logged.
inline QStringList ErrorLogLines() {
    QFile file(ErrorLogPath(Clock::today()));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    auto decode = QStringDecoder(QStringDecoder::Utf16LE);
    QString text = decode(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace arap::test

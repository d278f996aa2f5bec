#pragma once
#include "app/ErrorLog.h"

#include <QFile>
#include <QStringDecoder>

namespace arap::test {

/// The lines of a day's error log after its byte-order mark; empty when there is no log.
inline QString ErrorLogText(const QDate& day) {
    QFile f(ErrorLogPath(day));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    auto decode = QStringDecoder(QStringDecoder::Utf16LE);
    return decode(f.readAll().mid(2));
}

} // namespace arap::test

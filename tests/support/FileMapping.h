#pragma once
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

namespace arap::test {

/// Whether this process has the file `path` mapped into its memory now: a line of
/// /proc/self/maps naming it.
inline bool FileMappedHere(const QString& path) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    const QByteArray name = ' ' + QFile::encodeName(QFileInfo(path).canonicalFilePath());
    for (const QByteArray& line : maps.readAll().split('\n'))
        if (line.endsWith(name))
            return true;
    return false;
}

} // namespace arap::test

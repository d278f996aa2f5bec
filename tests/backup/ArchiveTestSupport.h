#pragma once
// Reading and forging ZIP archives in the backup and restore tests.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtEndian>
#include <gtest/gtest.h>
#include <list>
#include <zip.h>

namespace arap::test {

/// One entry of an archive's central directory as stored.
struct StoredEntry {
    QString name;
    quint16 flags = 0;
    quint16 method = 0;
};

/// The central directory of an archive, read from its bytes.
inline QList<StoredEntry> CentralDirectory(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    QList<StoredEntry> out;
    for (qsizetype at = bytes.indexOf("PK\x01\x02"); at >= 0 && at + 46 <= bytes.size();
         at = bytes.indexOf("PK\x01\x02", at + 4)) {
        const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + at);
        StoredEntry e;
        e.flags = qFromLittleEndian<quint16>(p + 8);
        e.method = qFromLittleEndian<quint16>(p + 10);
        const quint16 nameLength = qFromLittleEndian<quint16>(p + 28);
        e.name = QString::fromUtf8(bytes.mid(at + 46, nameLength));
        out << e;
    }
    return out;
}

inline QStringList EntryNames(const QString& path) {
    QStringList names;
    for (const StoredEntry& e : CentralDirectory(path))
        names << e.name;
    return names;
}

/// An entry to forge: its name, content, and for a link its target (content ignored).
struct ForgedEntry {
    QByteArray name;
    QByteArray content;
    bool link = false;
};

/// Writes an archive with exactly the given entries (names unchecked, as a hostile archive
/// would carry them).
inline void ForgeArchive(const QString& path, const QList<ForgedEntry>& entries) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    // libzip reads the contents at zip_close: they must live until then.
    std::list<QByteArray> kept;
    for (const ForgedEntry& e : entries) {
        const QByteArray& copy = kept.emplace_back(e.content);
        zip_source_t* s = zip_source_buffer(z, copy.constData(), zip_uint64_t(copy.size()), 0);
        const zip_int64_t i = zip_file_add(z, e.name.constData(), s, ZIP_FL_ENC_RAW);
        ASSERT_GE(i, 0) << e.name.constData();
        if (e.link)
            zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX,
                                             (0120777u) << 16);
    }
    ASSERT_EQ(zip_close(z), 0);
}

} // namespace arap::test

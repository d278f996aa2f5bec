#include "platform/sys/MountTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mutex>

namespace arap::paths {

namespace {

/// The variable through which a test's mount table reaches the second programs it starts.
constexpr char kMountTableVariable[] = "ARAP_MOUNT_TABLE";

/// A field of the table with the kernel's escapes (a backslash and three octal digits) decoded.
QString unescaped(const QByteArray& field) {
    QByteArray bytes;
    bytes.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = digits.size() == 3;
            for (const char d : digits)
                ok = ok && d >= '0' && d <= '7';
            if (ok) {
                bytes += char(digits.toInt(nullptr, 8));
                i += 3;
                continue;
            }
        }
        bytes += c;
    }
    return QFile::decodeName(bytes);
}

/// Whether `folder` (clean, absolute) is `path` or holds it.
bool holds(const QString& folder, const QString& path) {
    if (folder == QLatin1String("/"))
        return path.startsWith('/');
    return path == folder || path.startsWith(folder + '/');
}

} // namespace

QVector<MountEntry> ParseMountTable(const QByteArray& text) {
    QVector<MountEntry> entries;
    for (const QByteArray& line : text.split('\n')) {
        // "<id> <parent> <major:minor> <root> <mount point> <options> [<optional fields>] -
        // <kind> <source> <file system options>": the optional fields end at a lone "-".
        const QList<QByteArray> fields = line.simplified().split(' ');
        const qsizetype separator = fields.indexOf("-", 6);
        if (fields.size() < 6 || separator < 0 || separator + 2 >= fields.size())
            continue;
        QString options = unescaped(fields[5]);
        if (separator + 3 < fields.size())
            options += ',' + unescaped(fields[separator + 3]);
        entries.append({unescaped(fields[separator + 2]), unescaped(fields[4]),
                        unescaped(fields[separator + 1]), options});
    }
    return entries;
}

std::optional<MountEntry> MountOf(const QString& path, const QVector<MountEntry>& table) {
    QFileInfo at(path);
    // A file not made yet is made in its folder.
    while (!at.exists() && at.absolutePath() != at.absoluteFilePath())
        at = QFileInfo(at.absolutePath());
    QString where = at.canonicalFilePath();
    if (where.isEmpty())
        where = QDir::cleanPath(at.absoluteFilePath());
    std::optional<MountEntry> found;
    for (const MountEntry& entry : table) {
        const QString folder = QDir::cleanPath(entry.mountPoint);
        if (!holds(folder, where))
            continue;
        // A longer folder is nearer; of two equal ones, the later mount hides the earlier.
        if (!found || folder.size() >= QDir::cleanPath(found->mountPoint).size())
            found = entry;
    }
    return found;
}

const QStringList& LocalLocksFuseKinds() {
    static const QStringList kinds = {
        QStringLiteral("sshfs"),      QStringLiteral("rclone"),
        QStringLiteral("s3fs"),       QStringLiteral("gcsfuse"),
        QStringLiteral("goofys"),     QStringLiteral("curlftpfs"),
        QStringLiteral("httpdirfs"),  QStringLiteral("davfs2"),
        QStringLiteral("gvfsd-fuse"), QStringLiteral("gvfs-fuse-daemon"),
    };
    return kinds;
}

QString LocalLocksFileSystem(const MountEntry& entry) {
    QString name;
    if (entry.kind.startsWith(QLatin1String("fuse.")) ||
        entry.kind.startsWith(QLatin1String("fuseblk.")))
        name = entry.kind.section('.', 1);
    else if (entry.kind == QLatin1String("fuse") || entry.kind == QLatin1String("fuseblk")) {
        // davfs2 names no file system of its own: the kernel lists its mounts as plain FUSE ones
        // of the server's address.
        if (entry.source.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
            entry.source.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
            return QStringLiteral("davfs2");
        // Mounts of older FUSE tools name the file system before a "#" of their source.
        name = entry.source.contains('#') ? entry.source.section('#', 0, 0) : entry.source;
    }
    for (const QString& kind : LocalLocksFuseKinds())
        if (name.compare(kind, Qt::CaseInsensitive) == 0)
            return kind;
    return QString();
}

namespace {
std::mutex tableMutex;
QString& testTable() {
    static QString file = qEnvironmentVariable(kMountTableVariable);
    return file;
}
} // namespace

QString MountTableFile() {
    std::lock_guard lock(tableMutex);
    return testTable().isEmpty() ? QStringLiteral("/proc/self/mountinfo") : testTable();
}

void SetMountTableForTests(const QString& file) {
    std::lock_guard lock(tableMutex);
    testTable() = file;
    if (file.isEmpty())
        qunsetenv(kMountTableVariable);
    else
        qputenv(kMountTableVariable, QFile::encodeName(file));
}

} // namespace arap::paths

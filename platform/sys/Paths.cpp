/*
 * Works out the program's folders from environment variables, checks and joins names, and creates
 * folders and files with owner-only modes. The environment lookups return text and create nothing
 * on the disk. File creation goes down one chain: copyToNewOwnerOnlyFile opens its target through
 * openOwnerOnly, which gets a descriptor from openOwnerOnlyFd and hands it to a QFile. Callers
 * read the cause of a failed open or write from errno, so clean-up in the chain saves it and puts
 * it back where later calls could overwrite it.
 */
#include "platform/sys/Paths.h"

#include "platform/sys/FileBytes.h"
#include "platform/sys/LiveDataFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace arap::paths {

namespace {
// A variable that is set but empty counts as unset, so the fallback applies to both.
QString envOr(const char* name, const QString& fallback) {
    const QByteArray value = qgetenv(name);
    return value.isEmpty() ? fallback : QString::fromLocal8Bit(value);
}
QString stripTrailing(QString p) {
    // The length test keeps a lone "/" as the root instead of turning it into an empty path.
    while (p.size() > 1 && (p.endsWith('/') || p.endsWith('\\')))
        p.chop(1);
    return p;
}
} // namespace

QString resolveProgramFolder() {
    const QByteArray home = qgetenv("ARAP_HOME");
    // ARAP_HOME names the program folder itself; "/arap" is added just to the XDG data folder
    // below.
    if (!home.isEmpty())
        return stripTrailing(QDir::cleanPath(QString::fromLocal8Bit(home)));
    const QString data = envOr("XDG_DATA_HOME", QDir::homePath() + "/.local/share");
    return stripTrailing(QDir::cleanPath(data + "/arap"));
}

QString configFolder() {
    const QString cfg = envOr("XDG_CONFIG_HOME", QDir::homePath() + "/.config");
    return QDir::cleanPath(cfg + "/arap");
}

QString runtimeFolder() {
    return stripTrailing(envOr("XDG_RUNTIME_DIR", QStringLiteral("/tmp")));
}

bool isSafeFileName(const QString& name) {
    if (name.isEmpty() || name == "." || name == "..")
        return false;
    for (QChar c : name) {
        if (c == '/' || c == '\\' || c.unicode() < 0x20)
            return false;
    }
    return true;
}

QString sanitizeFileName(const QString& name) {
    QString out;
    out.reserve(name.size());
    for (QChar c : name)
        out += (c == '/' || c == '\\' || c.unicode() < 0x20) ? QChar('_') : c;
    // Runs after the separators are replaced: "a/../b" is "a_.._b" here and becomes "a____b".
    out.replace(QStringLiteral(".."), QStringLiteral("__"));
    if (out.isEmpty() || out == ".")
        out = QStringLiteral("_");
    return out;
}

bool makeOwnerOnlyFolder(const QString& path) {
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(clean).isDir())
        return true;
    const QString parent = QFileInfo(clean).path();
    // mkdir makes a single level, so missing parents are made first, each with the same owner-only
    // mode. The recursion stops at the first folder that exists, or at the root, which is its own
    // parent.
    if (parent != clean && !makeOwnerOnlyFolder(parent))
        return false;
    const QByteArray native = QFile::encodeName(clean);
    if (::mkdir(native.constData(), S_IRWXU) != 0)
        return errno == EEXIST && QFileInfo(clean).isDir(); // made meanwhile by another
    // mkdir applies the umask; an odd one could take the owner's own bits away.
    struct stat st {};
    return (::stat(native.constData(), &st) == 0 && (st.st_mode & 0777) == S_IRWXU) ||
           ::chmod(native.constData(), S_IRWXU) == 0;
}

int openOwnerOnlyFd(const QString& path, int flags, bool newOnly, bool executable) {
    const mode_t mode = executable ? S_IRWXU : S_IRUSR | S_IWUSR;
    const QByteArray native = QFile::encodeName(path);
    // O_CREAT is taken out of the caller's flags so that the second open below cannot create a
    // file: if the existing one vanishes in between, that open fails instead of making a file
    // without the chosen mode.
    flags = (flags & ~(O_CREAT | O_EXCL)) | O_CLOEXEC;
    // Created exclusively first, so that only a file made here has its mode set.
    int fd = ::open(native.constData(), flags | O_CREAT | O_EXCL, mode);
    if (fd < 0) {
        if (errno != EEXIST || newOnly)
            return -1;
        if (IsLiveDataFile(path)) {
            errno = LiveDataFileError;
            return -1;
        }
        // Opened as it is, keeping its permissions.
        return ::open(native.constData(), flags);
    }
    // The umask may have taken the owner's own bits away; nobody else ever had any. A file made
    // with its mode keeps it untouched.
    struct stat st {};
    if ((::fstat(fd, &st) != 0 || (st.st_mode & 0777) != mode) && ::fchmod(fd, mode) != 0) {
        // close and unlink may change errno, so the fchmod error is kept for the caller.
        const int error = errno;
        ::close(fd);
        ::unlink(native.constData());
        errno = error;
        return -1;
    }
    return fd;
}

bool openOwnerOnly(QFile& file, QIODevice::OpenMode mode) {
    if (!(mode & QIODevice::WriteOnly))
        return false;
    int flags = (mode & QIODevice::ReadOnly) ? O_RDWR : O_WRONLY;
    // As with QFile, writing alone empties the file, while Append or reading and writing together
    // keeps its content unless Truncate is given.
    if (mode & QIODevice::Append)
        flags |= O_APPEND;
    else if ((mode & QIODevice::Truncate) || !(mode & QIODevice::ReadOnly))
        flags |= O_TRUNC;
    int fd = -1;
    if (!(mode & QIODevice::ExistingOnly))
        fd = openOwnerOnlyFd(file.fileName(), flags, bool(mode & QIODevice::NewOnly));
    else if (IsLiveDataFile(file.fileName()))
        errno = LiveDataFileError;
    else
        fd = ::open(QFile::encodeName(file.fileName()).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Creation and truncation were already settled when the descriptor was opened, so those flags
    // are dropped here. From success on, the QFile owns the descriptor and closes it; on failure
    // it is closed here.
    if (!file.open(fd, mode & ~(QIODevice::NewOnly | QIODevice::ExistingOnly | QIODevice::Truncate),
                   QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool copyToNewOwnerOnlyFile(const QString& source, const QString& target, QString* readFailure) {
    QFile in(source);
    if (!OpenForReading(in, readFailure))
        return false;
    QFile out(target);
    // NewOnly guarantees that the target was made by this call, which is what lets the failure
    // path below remove it without touching another writer's file.
    if (!openOwnerOnly(out, QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    // A file of gigabytes never sits in memory.
    QByteArray block(1 << 20, Qt::Uninitialized);
    bool whole = true;
    // The write's own error is what the caller tells (a full disk), whatever the clean-up does.
    int writeError = 0;
    for (;;) {
        const qint64 n = in.read(block.data(), block.size());
        if (n <= 0) {
            // Zero is the end of the source and a negative count a read error, so an empty source
            // gives an empty target and true.
            whole = n == 0;
            if (!whole && readFailure)
                *readFailure = FileReadFailureReason(EIO, true);
            break;
        }
        if (out.write(block.constData(), n) != n) {
            writeError = errno;
            whole = false;
            break;
        }
    }
    // QFile buffers writes, so a full disk may show up only at this flush. An error already found
    // in the loop is kept.
    if (!out.flush() && whole) {
        writeError = errno;
        whole = false;
    }
    out.close();
    if (!whole)
        QFile::remove(target);
    if (writeError != 0)
        errno = writeError;
    return whole;
}

QString join(const QString& folder, const QString& relative) {
    QString f = folder;
    while (f.endsWith('/') || f.endsWith('\\'))
        f.chop(1);
    QString r = relative;
    r.replace('\\', '/');
    while (r.startsWith('/'))
        r.remove(0, 1);
    // Both sides have lost their separators at the seam, so "/a/" and "\b\c" give "/a/b/c", and a
    // folder of "/" still gives "/b".
    return r.isEmpty() ? f : f + '/' + r;
}

} // namespace arap::paths

#include "platform/sys/HeldFolder.h"

#include "platform/sys/FileLock.h"
#include "platform/sys/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <cerrno>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace arap {

namespace {

const QString kLockSuffix = QStringLiteral(".lock");

QString lockFileOfFolder(const QString& folder) {
    return folder + kLockSuffix;
}

/// Takes the lock of the open lock file `fd` without waiting; two holders in one process
/// exclude each other as two processes do.
paths::LockResult lockWithoutWaiting(int fd) {
    return paths::LockWholeFile(fd, paths::LockKind::Exclusive, false);
}

/// Whether the name `path` still stands for the open file `fd`: a remover takes the lock
/// before it unlinks the file, so a lock taken on a file that lost its name holds nothing.
bool stillNamed(int fd, const QString& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(QFile::encodeName(path).constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

/// Removes a file or a link as such, or a folder with everything in it (links inside removed
/// as links, never followed).
void removeEntry(const QString& path) {
    const QFileInfo entry(path);
    if (entry.isDir() && !entry.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

} // namespace

HeldFolder::HeldFolder(const QString& parent, const QString& use) {
    if (!paths::makeOwnerOnlyFolder(parent))
        throw std::runtime_error(("无法创建目录：" + parent).toStdString());
    // Held through a file system whose locks stay on this computer, another computer's start
    // would empty the folder under this run.
    if (const QString refusal = paths::LocksStayLocalRefusal(parent); !refusal.isEmpty())
        throw std::runtime_error(refusal.toStdString());
    const QString base = QDir::cleanPath(QDir(parent).absolutePath()) + '/' + use + '-';
    // A new name each time: a name whose lock file a remover took in the instant between its
    // making and its lock is given up.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString folder = base + QUuid::createUuid().toString(QUuid::Id128);
        const QString lockFile = lockFileOfFolder(folder);
        const int fd = paths::openOwnerOnlyFd(lockFile, O_RDWR | O_NOFOLLOW, true);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            throw std::runtime_error(("无法创建锁文件：" + lockFile).toStdString());
        }
        const paths::LockResult locked = lockWithoutWaiting(fd);
        if (locked == paths::LockResult::NotWorking) {
            ::close(fd);
            ::unlink(QFile::encodeName(lockFile).constData());
            // Unlocked, another program's start would empty the folder under this run.
            throw std::runtime_error(paths::LocksNotWorkingText(parent).toStdString());
        }
        if (locked != paths::LockResult::Taken || !stillNamed(fd, lockFile)) {
            ::close(fd);
            continue;
        }
        // The lock file comes before the folder and goes after it: a folder of a held name
        // without its lock file is never in use.
        if (!paths::makeOwnerOnlyFolder(folder)) {
            ::unlink(QFile::encodeName(lockFile).constData());
            ::close(fd);
            throw std::runtime_error(("无法创建目录：" + folder).toStdString());
        }
        path_ = folder;
        lockFile_ = fd;
        return;
    }
    throw std::runtime_error(("无法创建目录：" + base).toStdString());
}

HeldFolder::~HeldFolder() {
    removeEntry(path_);
    ::unlink(QFile::encodeName(lockFileOfFolder(path_)).constData());
    ::close(lockFile_);
}

bool HeldFolder::IsHeldFolderName(const QString& fileName) {
    static const QRegularExpression name(QStringLiteral("^[a-z]+-[0-9a-f]{32}(\\.lock)?$"));
    return name.match(fileName).hasMatch();
}

void HeldFolder::RemoveUnheld(const QString& parent) {
    if (!QFileInfo(parent).isDir() || QFileInfo(parent).isSymLink())
        return;
    const QDir dir(parent);
    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!IsHeldFolderName(name))
            continue;
        const QString entry = dir.filePath(name);
        if (!name.endsWith(kLockSuffix)) {
            // A folder whose lock file is gone was left by a removal that failed half-way.
            const QString lockFile = lockFileOfFolder(entry);
            if (!QFileInfo::exists(lockFile) && !QFileInfo(lockFile).isSymLink())
                removeEntry(entry);
            continue;
        }
        const int fd =
            ::open(QFile::encodeName(entry).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        if (lockWithoutWaiting(fd) == paths::LockResult::Taken && stillNamed(fd, entry)) {
            removeEntry(entry.chopped(kLockSuffix.size()));
            ::unlink(QFile::encodeName(entry).constData());
        }
        ::close(fd);
    }
}

} // namespace arap

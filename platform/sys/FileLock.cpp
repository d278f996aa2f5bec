/*
 * Locks whole files through fcntl and words the refusals for folders where such locks fail or do
 * not reach other computers. LocksStayLocalRefusal judges a folder by its mount table entry,
 * without trying a lock.
 */
#include "platform/sys/FileLock.h"

#include "platform/sys/MountTable.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <cerrno>

#include <fcntl.h>

namespace arap::paths {

namespace {
std::atomic_bool locksNotWorking{false};
} // namespace

LockResult LockWholeFile(int fd, LockKind kind, bool wait) {
    if (locksNotWorking) {
        errno = ENOLCK;
        return LockResult::NotWorking;
    }
    // Zeroed start and length with SEEK_SET cover the file from byte 0 to its end, however far it
    // grows; open file description locks also require l_pid to be 0.
    struct flock lock {};
    lock.l_type = kind == LockKind::Exclusive ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    for (;;) {
        if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0)
            return LockResult::Taken;
        if (errno == EINTR)
            continue;
        // A conflicting lock gives EAGAIN or EACCES when not waiting. Other errors, such as EBADF
        // for an exclusive lock on a read-only descriptor, count as NotWorking.
        return errno == EAGAIN || errno == EACCES ? LockResult::HeldElsewhere
                                                  : LockResult::NotWorking;
    }
}

QString LocksNotWorkingText(const QString& folder) {
    return QStringLiteral("程序文件夹所在的网络共享不支持文件锁，多台电脑同时使用会损坏数据，"
                          "请把程序文件夹放在支持文件锁的共享上：") +
           QDir::toNativeSeparators(folder);
}

QString LocksStayLocalText(const QString& folder, const QString& fileSystem) {
    // The folder is appended after arg(), so a "%1" in its name is not replaced.
    return QStringLiteral("程序文件夹位于%1文件系统上，它的文件锁只在本电脑有效，其他电脑上的程序"
                          "仍可同时写入数据文件，数据会丢失，不能在这里使用程序文件夹。请把程序"
                          "文件夹放在本机磁盘或支持文件锁的网络共享（NFS、SMB）上：")
               .arg(fileSystem) +
           QDir::toNativeSeparators(folder);
}

// Empty also when the table cannot be read or no mount matches, so it does not prove that locks
// work.
QString LocksStayLocalRefusal(const QString& folder) {
    QFile table(MountTableFile());
    // The kernel's table reads as empty files do: its size is 0 until it is read.
    if (!table.open(QIODevice::ReadOnly))
        return QString();
    const std::optional<MountEntry> mount = MountOf(folder, ParseMountTable(table.readAll()));
    if (!mount)
        return QString();
    const QString fileSystem = LocalLocksFileSystem(*mount);
    return fileSystem.isEmpty() ? QString() : LocksStayLocalText(folder, fileSystem);
}

void SetLocksNotWorkingForTests(bool notWorking) {
    locksNotWorking = notWorking;
}

} // namespace arap::paths

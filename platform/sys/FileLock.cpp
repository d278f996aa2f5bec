#include "platform/sys/FileLock.h"

#include <QDir>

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
    struct flock lock {};
    lock.l_type = kind == LockKind::Exclusive ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    for (;;) {
        if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0)
            return LockResult::Taken;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EACCES ? LockResult::HeldElsewhere
                                                  : LockResult::NotWorking;
    }
}

QString LocksNotWorkingText(const QString& folder) {
    return QStringLiteral("程序文件夹所在的网络共享不支持文件锁，多台电脑同时使用会损坏数据，"
                          "请把程序文件夹放在支持文件锁的共享上：") +
           QDir::toNativeSeparators(folder);
}

void SetLocksNotWorkingForTests(bool notWorking) {
    locksNotWorking = notWorking;
}

} // namespace arap::paths

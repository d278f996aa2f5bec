/*
 * Ends a transfer's network waits from another thread by shutting down its registered sockets; one
 * mutex guards both the flag and the set.
 */
#include "backup/TransferCancel.h"

#include <sys/socket.h>

namespace arap {

void TransferCancel::cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    // Shut down, not closed: the transfer's own thread still owns the numbers and closes them.
    for (const int fd : sockets_)
        ::shutdown(fd, SHUT_RDWR);
}

bool TransferCancel::cancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

void TransferCancel::watch(int fd) {
    std::lock_guard lock(mutex_);
    sockets_.insert(fd);
    // The flag is read under the lock that inserts the socket, so a cancel either finds it in the
    // set or is seen here; no socket slips between the two.
    if (cancelled_)
        ::shutdown(fd, SHUT_RDWR);
}

void TransferCancel::unwatch(int fd) {
    std::lock_guard lock(mutex_);
    sockets_.erase(fd);
}

int TransferCancel::watchedSockets() const {
    std::lock_guard lock(mutex_);
    return int(sockets_.size());
}

QString TransferCancelledText(CancellableChannel channel, int mode) {
    if (mode == 0)
        return QStringLiteral("验证已取消。");
    return channel == CancellableChannel::Mail ? QStringLiteral("邮件发送已取消。")
                                               : QStringLiteral("FTP上传已取消。");
}

} // namespace arap

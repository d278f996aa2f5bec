#include "platform/sys/SingleInstance.h"

#include "platform/sys/Paths.h"

#include <QCryptographicHash>
#include <QFile>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace arap {
namespace {
int heldFd = -1;
}

QString SingleInstance::lockPath(const QString& name) {
    // The title holds Chinese text and a dot: name the file by its digest.
    const QByteArray digest =
        QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return paths::runtimeFolder() + "/arap-" + QString::fromLatin1(digest) + ".lock";
}

bool SingleInstance::acquire(const QString& name) {
    const QByteArray path = QFile::encodeName(lockPath(name));
    const int fd = paths::openOwnerOnlyFd(QFile::decodeName(path), O_RDWR, false);
    if (fd < 0)
        return true; // no runtime folder to lock in: do not keep the program from starting
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    if (heldFd >= 0)
        ::close(heldFd);
    heldFd = fd;
    return true;
}

void SingleInstance::release() {
    if (heldFd >= 0) {
        ::close(heldFd);
        heldFd = -1;
    }
}

} // namespace arap

#include "platform/sys/FileBytes.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace arap {

FileReadError::FileReadError(int errorNumber, bool reading)
    : std::runtime_error(FileReadFailureReason(errorNumber, reading).toStdString()),
      errorNumber_(errorNumber) {}

bool FileReadError::missing() const {
    return errorNumber_ == ENOENT || errorNumber_ == ENOTDIR || errorNumber_ == EISDIR;
}

QString FileReadFailureReason(int errorNumber, bool reading) {
    switch (errorNumber) {
    case EACCES:
    case EPERM:
        return QStringLiteral("没有读取它的权限");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("文件不存在");
    case EISDIR:
        return QStringLiteral("它是一个文件夹");
    case ENOMEM:
    case EMFILE:
    case ENFILE:
        return QStringLiteral("系统资源不足");
    default:
        return reading ? QStringLiteral("读取时出错") : QStringLiteral("文件打不开");
    }
}

QByteArray ReadFileBytes(const QString& path, qint64 limit) {
    int fd;
    do
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw FileReadError(errno, false);
    QByteArray bytes;
    char chunk[65536];
    while (limit < 0 || bytes.size() < limit) {
        const qint64 wanted =
            limit < 0 ? qint64(sizeof chunk) : std::min<qint64>(sizeof chunk, limit - bytes.size());
        const ssize_t got = ::read(fd, chunk, size_t(wanted));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            throw FileReadError(error, true);
        }
        if (got == 0)
            break;
        bytes.append(chunk, qsizetype(got));
    }
    ::close(fd);
    return bytes;
}

} // namespace arap

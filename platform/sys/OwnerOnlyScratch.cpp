#include "platform/sys/OwnerOnlyScratch.h"

#include "platform/sys/LiveDataFiles.h"
#include "platform/sys/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace arap::paths {

namespace {

[[noreturn]] void failWith(int error, const QString& path) {
    throw std::runtime_error(
        (QString::fromLocal8Bit(std::strerror(error)) + QStringLiteral(" (") + path + ')')
            .toStdString());
}

/// Enough names for every run that could ever share one stamp.
constexpr int kMaxCandidates = 10000;

/// Gives the whole file `from` the name `to` only where no file is: 0, or the error (EEXIST
/// when the name is taken, whose file stays as it was).
int placeWithoutReplacing(const QString& fromPath, const QString& toPath) {
    const QByteArray from = QFile::encodeName(fromPath);
    const QByteArray to = QFile::encodeName(toPath);
    // Atomic where the file system can: the name appears with the whole file or not at all.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    // A second name for the file, which a taken name refuses.
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return 0;
    }
    if (errno == EEXIST)
        return EEXIST;
    // A file system without links either: the name is claimed by creating it exclusively; only
    // then does the file take it, replacing nothing but the empty file made here.
    const int claim = openOwnerOnlyFd(toPath, O_WRONLY, true);
    if (claim < 0)
        return errno;
    ::close(claim);
    if (::rename(from.constData(), to.constData()) != 0) {
        const int error = errno;
        ::unlink(to.constData());
        return error;
    }
    return 0;
}

/// PlaceOnAFreeName of a file already on the disk.
QString placeOnAFreeName(const QString& path, const QString& target) {
    for (int n = 1; n <= kMaxCandidates; ++n) {
        const QString name = FreeNameCandidate(target, n);
        const int error = placeWithoutReplacing(path, name);
        if (error == 0)
            return name;
        if (error != EEXIST)
            failWith(error, name);
    }
    failWith(EEXIST, target);
}

} // namespace

QString PlaceOnAFreeName(const QString& path, const QString& target) {
    RefuseLiveDataFile(path);
    // On the disk before it is named, as a scratch file is: a name means a whole file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        failWith(errno, path);
    const int synced = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (synced != 0)
        failWith(error, path);
    return placeOnAFreeName(path, target);
}

OwnerOnlyScratch::OwnerOnlyScratch(const QString& target, const ScratchKind& kind)
    : target_(target) {
    // Made exclusively with its mode: nobody else can open it at any moment.
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; fd_ < 0; ++attempt) {
        QString unique;
        for (int i = 0; i < 6; ++i)
            unique += QLatin1Char(letters[QRandomGenerator::global()->bounded(62)]);
        path_ = target + kind.mark + unique;
        fd_ = openOwnerOnlyFd(path_, O_RDWR, true, kind.executable);
        if (const int error = errno; fd_ < 0 && (error != EEXIST || attempt >= 100)) {
            path_.clear();
            failWith(error, QFileInfo(target).absolutePath());
        }
    }
}

OwnerOnlyScratch::~OwnerOnlyScratch() {
    if (fd_ >= 0)
        ::close(fd_);
    if (!placed_ && !path_.isEmpty())
        ::unlink(QFile::encodeName(path_).constData());
}

void OwnerOnlyScratch::write(const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            failWith(n < 0 ? errno : ENOSPC, path_);
        data += n;
        left -= n;
    }
}

QString OwnerOnlyScratch::place(Placing placing) {
    // The program's connections would keep a data file replaced under their feet.
    if (placing == Placing::Replacing)
        RefuseLiveDataFile(target_);
    if (::fsync(fd_) != 0)
        failWith(errno, path_);
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0)
        failWith(errno, path_);
    const QByteArray from = QFile::encodeName(path_);
    if (placing == Placing::Replacing) {
        if (::rename(from.constData(), QFile::encodeName(target_).constData()) != 0)
            failWith(errno, target_);
        placed_ = true;
        return target_;
    }
    if (placing == Placing::IfFree) {
        if (const int error = placeWithoutReplacing(path_, target_); error != 0)
            failWith(error, target_);
        placed_ = true;
        return target_;
    }
    const QString name = placeOnAFreeName(path_, target_);
    placed_ = true;
    return name;
}

void WriteOwnerOnlyFile(const QString& target, const QByteArray& bytes) {
    OwnerOnlyScratch scratch(target);
    scratch.write(bytes);
    scratch.place(Placing::Replacing);
}

QString FreeNameCandidate(const QString& target, int n) {
    if (n <= 1)
        return target;
    const qsizetype separator = target.lastIndexOf('/');
    const qsizetype dot = target.lastIndexOf('.');
    // A dot that starts the file name (a hidden file) is no extension.
    const qsizetype at = dot > separator + 1 ? dot : target.size();
    return target.left(at) + '_' + QString::number(n) + target.mid(at);
}

} // namespace arap::paths

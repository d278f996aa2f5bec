#include "platform/sys/OwnerOnlyScratch.h"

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

} // namespace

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
        const QByteArray to = QFile::encodeName(target_);
        // Atomic where the file system can: the name appears with the whole file or not at all.
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) ==
            0) {
            placed_ = true;
            return target_;
        }
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
            failWith(errno, target_);
        // A second name for the file, which a taken name refuses.
        if (::link(from.constData(), to.constData()) != 0)
            failWith(errno, target_);
        ::unlink(from.constData());
        placed_ = true;
        return target_;
    }
    for (int n = 1; n <= kMaxCandidates; ++n) {
        const QString name = FreeNameCandidate(target_, n);
        const QByteArray to = QFile::encodeName(name);
        // The name is claimed by creating it exclusively; only then does the finished file
        // take it, replacing nothing but the empty file made here.
        const int claim = openOwnerOnlyFd(name, O_WRONLY, true);
        if (claim < 0) {
            if (errno == EEXIST)
                continue;
            failWith(errno, name);
        }
        ::close(claim);
        if (::rename(from.constData(), to.constData()) != 0) {
            const int error = errno;
            ::unlink(to.constData());
            failWith(error, name);
        }
        placed_ = true;
        return name;
    }
    failWith(EEXIST, target_);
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

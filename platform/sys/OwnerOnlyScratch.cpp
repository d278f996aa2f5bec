#include "platform/sys/OwnerOnlyScratch.h"

#include <QFile>
#include <QFileInfo>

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

OwnerOnlyScratch::OwnerOnlyScratch(const QString& target) : target_(target) {
    QByteArray name = QFile::encodeName(target + QStringLiteral(".XXXXXX"));
    // mkostemp creates the file exclusively with rw------- (less only if the umask takes the
    // owner's own bits, which fchmod gives back): nobody else can open it at any moment.
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0)
        failWith(errno, QFileInfo(target).absolutePath());
    path_ = QFile::decodeName(name);
    if (::fchmod(fd_, S_IRUSR | S_IWUSR) != 0) {
        const int error = errno;
        ::close(fd_);
        ::unlink(name.constData());
        fd_ = -1;
        failWith(error, path_);
    }
}

OwnerOnlyScratch::~OwnerOnlyScratch() {
    if (fd_ >= 0)
        ::close(fd_);
    if (!placed_ && !path_.isEmpty())
        ::unlink(QFile::encodeName(path_).constData());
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
    for (int n = 1; n <= kMaxCandidates; ++n) {
        const QString name = FreeNameCandidate(target_, n);
        const QByteArray to = QFile::encodeName(name);
        // The name is claimed by creating it exclusively; only then does the finished file
        // take it, replacing nothing but the empty file made here.
        const int claim =
            ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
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

#include "platform/sys/OwnerOnlyScratch.h"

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

/// The umask may have taken the owner's own bits from `mode`; nobody else ever had any. A
/// file made with its mode keeps it untouched.
void giveOwnersBitsBack(int& fd, mode_t mode, const QString& path) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && (st.st_mode & 0777) == mode)
        return;
    if (::fchmod(fd, mode) != 0) {
        const int error = errno;
        ::close(fd);
        fd = -1;
        ::unlink(QFile::encodeName(path).constData());
        failWith(error, path);
    }
}

} // namespace

OwnerOnlyScratch::OwnerOnlyScratch(const QString& target, const ScratchKind& kind)
    : target_(target) {
    const mode_t mode = kind.executable ? S_IRWXU : S_IRUSR | S_IWUSR;
    // Made exclusively with its mode: nobody else can open it at any moment.
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name;
    for (int attempt = 0; fd_ < 0; ++attempt) {
        QString unique;
        for (int i = 0; i < 6; ++i)
            unique += QLatin1Char(letters[QRandomGenerator::global()->bounded(62)]);
        name = QFile::encodeName(target + kind.mark + unique);
        fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (const int error = errno; fd_ < 0 && (error != EEXIST || attempt >= 100))
            failWith(error, QFileInfo(target).absolutePath());
    }
    path_ = QFile::decodeName(name);
    giveOwnersBitsBack(fd_, mode, path_);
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

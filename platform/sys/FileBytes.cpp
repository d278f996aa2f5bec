/*
 * Reads files through plain descriptors, so that errno survives to be put into words by
 * FileReadFailureReason. FileReader and OpenForReading both open through openToRead, which refuses
 * live data files; NotAPlainFile makes its checks without opening anything. FileReader throws its
 * failures, while the other two hand them back as a value or a text.
 */
#include "platform/sys/FileBytes.h"

#include "platform/sys/LiveDataFiles.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace arap {

FileReadError::FileReadError(int errorNumber, bool reading)
    : std::runtime_error(FileReadFailureReason(errorNumber, reading).toStdString()),
      errorNumber_(errorNumber) {}

// ENOTDIR means that something on the way is not a folder, as in "a.txt/b" where a.txt is a file.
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
    // Shares the switch with the errno values, so it must differ from each one listed above.
    case paths::LiveDataFileError:
        return QStringLiteral("不能使用程序正在使用的数据文件");
    default:
        return reading ? QStringLiteral("读取时出错") : QStringLiteral("文件打不开");
    }
}

namespace {

// The live-file check comes first, so such a file is refused without a descriptor to it being
// opened. An open interrupted by a signal is tried again.
int openToRead(const QString& path) {
    if (paths::IsLiveDataFile(path))
        throw FileReadError(paths::LiveDataFileError, false);
    int fd;
    do
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw FileReadError(errno, false);
    return fd;
}

} // namespace

// When openToRead throws, the object was never constructed and its destructor does not run, so
// there is no descriptor to close.
FileReader::FileReader(const QString& path) : fd_(openToRead(path)) {}

FileReader::~FileReader() {
    ::close(fd_);
}

qint64 FileReader::size() const {
    // Asks the descriptor, not the path, so the answer is for the opened file even if its name now
    // leads to another.
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        throw FileReadError(errno, true);
    return qint64(st.st_size);
}

QByteArray FileReader::read(qint64 limit) {
    QByteArray bytes;
    char chunk[65536];
    // One read may return less than asked, hence the loop. A limit of 100000 asks for 65536 bytes,
    // then, if all came, for 34464; a limit of 0 reads nothing.
    while (limit < 0 || bytes.size() < limit) {
        const qint64 wanted =
            limit < 0 ? qint64(sizeof chunk) : std::min<qint64>(sizeof chunk, limit - bytes.size());
        const ssize_t got = ::read(fd_, chunk, size_t(wanted));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw FileReadError(errno, true);
        if (got == 0)
            break;
        bytes.append(chunk, qsizetype(got));
    }
    return bytes;
}

void FileReader::seek(qint64 offset) {
    if (::lseek(fd_, off_t(offset), SEEK_SET) < 0)
        throw FileReadError(errno, true);
}

QByteArray ReadFileBytes(const QString& path, qint64 limit) {
    return FileReader(path).read(limit);
}

std::optional<FileReadError> NotAPlainFile(const QString& path) {
    // The program's own resources are not in the file system.
    if (path.startsWith(QLatin1Char(':')))
        return QFileInfo(path).isFile() ? std::nullopt
                                        : std::optional<FileReadError>(FileReadError(ENOENT, false));
    struct stat st {};
    // stat instead of open, because opening a pipe for reading can itself wait for a writer.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return FileReadError(errno, false);
    if (S_ISDIR(st.st_mode))
        return FileReadError(EISDIR, false);
    // ENODEV has no case of its own in FileReadFailureReason, so devices and pipes get the general
    // "文件打不开".
    if (!S_ISREG(st.st_mode))
        return FileReadError(ENODEV, false);
    if (paths::IsLiveDataFile(path))
        return FileReadError(paths::LiveDataFileError, false);
    return std::nullopt;
}

bool OpenForReading(QFile& file, QString* failure) {
    // Stands for a resource that does not open; the other branch replaces it with its own error.
    int error = ENOENT;
    if (file.fileName().startsWith(QLatin1Char(':'))) {
        if (file.open(QIODevice::ReadOnly))
            return true;
    } else {
        try {
            const int fd = openToRead(file.fileName());
            // On success `file` owns the descriptor and closes it; on failure it is closed here,
            // and EBADF yields the general text.
            if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
                return true;
            ::close(fd);
            error = EBADF;
        } catch (const FileReadError& e) {
            error = e.errorNumber();
        }
    }
    if (failure)
        *failure = FileReadFailureReason(error, false);
    return false;
}

} // namespace arap

#pragma once
// Reading a file, whole or in pieces, with the system's reason when it cannot be read, in the
// program's words: Qt's file error says only "cannot open" for a refused open, so the reason
// comes from errno.
#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>

class QFile;

namespace arap {

/// A file that could not be read; what() is FileReadFailureReason, without the file's name, so
/// that the caller names the file once in its own words.
class FileReadError : public std::runtime_error {
public:
    FileReadError(int errorNumber, bool reading);
    /// The system's error number (`errno`).
    int errorNumber() const { return errorNumber_; }
    /// Nothing is there to read: no such file, or a folder in its place.
    bool missing() const;

private:
    int errorNumber_;
};

/// Why a file could not be read, in Chinese, from the system's error number (`errno`) of the
/// open, or of a read when `reading`: "没有读取它的权限" (the rights of whoever runs the program,
/// root's included), "文件不存在", "它是一个文件夹", "系统资源不足",
/// "不能使用程序正在使用的数据文件" (paths::LiveDataFileError, platform/sys/LiveDataFiles.h),
/// "读取时出错" (a failing disk or any other error of a read), else "文件打不开".
QString FileReadFailureReason(int errorNumber, bool reading);

/// A file open for reading, read in pieces from its start on; closed on leaving. Every failure
/// throws FileReadError. These readers never open a live data file of the process
/// (paths::IsLiveDataFile): it fails as unreadable, for paths::LiveDataFileError.
class FileReader {
public:
    explicit FileReader(const QString& path);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    /// Its size as it is now.
    qint64 size() const;
    /// The next bytes, `limit` of them (all that are left when `limit` is negative), fewer
    /// only at the end; empty at the end.
    QByteArray read(qint64 limit);
    /// Goes on reading at `offset` from the start.
    void seek(qint64 offset);

private:
    int fd_;
};

/// The file at `path`, its first `limit` bytes when `limit` is not negative. Throws
/// FileReadError when it cannot be opened or read.
QByteArray ReadFileBytes(const QString& path, qint64 limit = -1);

/// Why `path` cannot be read as a plain file, or nothing when it can be tried: a name a folder
/// on its way keeps from being looked at (its reason, not "missing"), no such file, a folder, a
/// device or pipe, which a read could wait on for ever, or a live data file of the process.
/// Links are followed; a resource of the program (":/…") is a plain file when it is there.
std::optional<FileReadError> NotAPlainFile(const QString& path);

/// Opens `file` (its name set: a file, or a resource of the program) for reading, for a reader
/// that takes a device. False when it cannot be opened, with FileReadFailureReason in `*failure`
/// when given. A failing read later is the device's own error, said as
/// FileReadFailureReason(EIO, true).
bool OpenForReading(QFile& file, QString* failure = nullptr);

} // namespace arap

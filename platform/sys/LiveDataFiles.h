#pragma once
// The data files SQLite has open in this process, which no routine of the program opens itself.
// SQLite's locks on a file are POSIX advisory locks, and a process loses every one of them on a
// file when it closes any descriptor of that file: a copy, a read or a write of the data file by
// a path (a link to it, a second name of it, or the file the operator picked) would leave the
// program's connections unlocked, and the next sqlite3 session that ends would take itself for
// the file's last user and remove the write-ahead log the program still writes into. Every
// routine that opens a file by a path the operator or the data names therefore asks here first
// (the readers of platform/sys/FileBytes.h and the owner-only family of platform/sys/Paths.h do
// it themselves); SQLite itself keeps the locks of its own descriptors.
#include <QString>

#include <cerrno>
#include <stdexcept>

namespace arap::paths {

/// The error number (`errno`, FileReadError) a live data file is refused with by the routines
/// that report one; no open of a plain file gives it otherwise.
inline constexpr int LiveDataFileError = EBUSY;

/// A database file SQLite has open in this process, noted for as long as the object lives: the
/// database layer (platform/db) makes one for every connection it opens and drops it once the
/// connection has closed. `sqliteName` is the file's name as SQLite gives it
/// (sqlite3_db_filename), which its -wal, -shm and -journal files extend; the file itself is
/// looked at (stat), never opened. Any thread.
class LiveDataFile {
public:
    explicit LiveDataFile(const QString& sqliteName);
    ~LiveDataFile();
    LiveDataFile(const LiveDataFile&) = delete;
    LiveDataFile& operator=(const LiveDataFile&) = delete;

private:
    quint64 id_ = 0;
};

/// Whether `path` is a live data file of this process: the file of an open connection, or its
/// -wal, -shm or -journal as they are now, by device and inode, so that a link to one and a
/// second name of one are one too. A name where no file is is none. Looks, never opens.
bool IsLiveDataFile(const QString& path);

/// What a live data file is refused with: "不能使用程序正在使用的数据文件：<path>", the path
/// as the caller was given it.
QString LiveDataFileText(const QString& path);

/// LiveDataFileText of `path` when it is a live data file (IsLiveDataFile), else empty.
QString LiveDataFileRefusal(const QString& path);

/// The refusal of a live data file, for the routines that throw; what() is LiveDataFileText.
class LiveDataFileRefused : public std::runtime_error {
public:
    explicit LiveDataFileRefused(const QString& path);
    QString text() const { return QString::fromUtf8(what()); }
};

/// Throws LiveDataFileRefused when `path` is a live data file.
void RefuseLiveDataFile(const QString& path);

} // namespace arap::paths

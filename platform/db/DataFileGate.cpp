#include "platform/db/DataFileGate.h"

#include "platform/db/Database.h"
#include "platform/sys/Paths.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

namespace arap::db {

namespace {
std::mutex gateMutex;
std::condition_variable gateChanged;
int sharedHolds = 0;
bool exclusiveHeld = false;
bool exclusiveWaiting = false;
thread_local int threadHolds = 0;

std::mutex folderMutex;
/// The lock files this process holds shared, by folder, with the number of open connections.
struct SharedFolderHold {
    std::unique_ptr<QFile> file;
    int holds = 0;
};
std::map<QString, SharedFolderHold>& sharedFolders() {
    static std::map<QString, SharedFolderHold> holds;
    return holds;
}

QString lockFileOf(const QString& dataFile) {
    return QFileInfo(dataFile).absolutePath() + QStringLiteral("/.datafiles.lock");
}

/// Sets an open-file-description lock on the whole file: held by this open file (not the
/// process), so two holds of one process conflict as those of two processes do.
bool setFileLock(QFile& file, short type, bool wait) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    for (;;) {
        if (::fcntl(file.handle(), wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

std::unique_ptr<QFile> openLockFile(const QString& dataFile) {
    auto file = std::make_unique<QFile>(lockFileOf(dataFile));
    if (!paths::openOwnerOnly(*file, QIODevice::ReadWrite))
        return nullptr;
    return file;
}

/// Holds the folder's lock file exclusively for one replacement.
class ExclusiveFolderHold {
public:
    explicit ExclusiveFolderHold(const QString& dataFile) : file_(openLockFile(dataFile)) {
        if (!file_)
            throw DbError(QStringLiteral("无法创建锁文件：") + lockFileOf(dataFile));
        if (!setFileLock(*file_, F_WRLCK, false))
            throw DataFilesInUse();
    }
    // Closing the file releases its lock.

private:
    std::unique_ptr<QFile> file_;
};

void syncPath(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void checkpoint(const QString& path) {
    sqlite3* db = nullptr;
    const QByteArray file = QFile::encodeName(path);
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close_v2(db);
        throw DbError(message + " (" + path + ")");
    }
    sqlite3_busy_timeout(db, 5000);
    int logFrames = -1;
    int moved = -1;
    const int rc =
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &moved);
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    // Closing the last connection of a WAL file removes its log and shared-memory files.
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK)
        throw DbError(message + " (" + path + ")");
}
} // namespace

QString DataFilesInUseText() {
    return QStringLiteral("其他程序正在使用数据文件，请先退出其他程序！");
}

DataFilesInUse::DataFilesInUse() : DbError(DataFilesInUseText()) {}

void DataFolderLock::holdShared(const QString& dataFile) {
    const QString folder = QFileInfo(dataFile).absolutePath();
    {
        std::lock_guard lock(folderMutex);
        auto it = sharedFolders().find(folder);
        if (it != sharedFolders().end()) {
            ++it->second.holds;
            return;
        }
    }
    // Waited for outside the mutex: a replacement in another process takes a while, and
    // connections to other folders need not wait for it.
    std::unique_ptr<QFile> file = openLockFile(dataFile);
    if (file && !setFileLock(*file, F_RDLCK, true))
        file.reset();
    std::lock_guard lock(folderMutex);
    SharedFolderHold& hold = sharedFolders()[folder];
    if (!hold.file)
        hold.file = std::move(file);
    ++hold.holds;
}

void DataFolderLock::releaseShared(const QString& dataFile) {
    const QString folder = QFileInfo(dataFile).absolutePath();
    std::lock_guard lock(folderMutex);
    auto it = sharedFolders().find(folder);
    if (it != sharedFolders().end() && --it->second.holds <= 0)
        sharedFolders().erase(it);
}

void DataFileGate::enterShared() {
    std::unique_lock lock(gateMutex);
    if (threadHolds == 0)
        gateChanged.wait(lock, [] { return !exclusiveHeld && !exclusiveWaiting; });
    ++sharedHolds;
    ++threadHolds;
}

void DataFileGate::leaveShared() {
    {
        std::lock_guard lock(gateMutex);
        --sharedHolds;
        --threadHolds;
    }
    gateChanged.notify_all();
}

bool DataFileGate::enterExclusive(std::chrono::milliseconds timeout) {
    std::unique_lock lock(gateMutex);
    if (!gateChanged.wait_for(lock, timeout, [] { return !exclusiveHeld && !exclusiveWaiting; }))
        return false;
    exclusiveWaiting = true;
    const bool free = gateChanged.wait_for(lock, timeout, [] { return sharedHolds == 0; });
    exclusiveWaiting = false;
    if (!free) {
        lock.unlock();
        gateChanged.notify_all();
        return false;
    }
    exclusiveHeld = true;
    return true;
}

void DataFileGate::leaveExclusive() {
    {
        std::lock_guard lock(gateMutex);
        exclusiveHeld = false;
    }
    gateChanged.notify_all();
}

void ReplaceDataFile(const QString& definition, const QString& verifiedCopy,
                     std::chrono::milliseconds waitForConnections, const ReplaceStepProbe& probe) {
    const QString target = ConnectionDefs::filePath(definition);
    if (QFileInfo(verifiedCopy).absolutePath() != QFileInfo(target).absolutePath())
        throw DbError(QStringLiteral("替换文件不在数据文件的目录中：") + verifiedCopy);
    if (!DataFileGate::enterExclusive(waitForConnections))
        throw DbError(QStringLiteral("数据文件正在使用，请稍后再试！"));
    struct Release {
        ~Release() { DataFileGate::leaveExclusive(); }
    } release;
    auto step = [&](const char* name) {
        if (probe)
            probe(name);
    };

    // Idle pooled connections keep the file open; they close now and no open one returns.
    ConnectionDefs::releaseIdle();
    // Another program with the file open would go on writing into the replaced file.
    const ExclusiveFolderHold folderHold(target);
    step("checkpoint");
    checkpoint(target);
    // A log left beside the new file would be replayed into it: after a full checkpoint it
    // holds nothing of the old file's, so it goes before the new file comes.
    for (const char* suffix : {"-wal", "-shm"}) {
        const QString side = target + QString::fromLatin1(suffix);
        if (QFileInfo::exists(side) && !QFile::remove(side))
            throw DbError(QStringLiteral("无法删除：") + side);
    }
    step("rename");
    // Synced only now, right before the rename: whatever the steps before wrote into the copy
    // is on the disk before its name takes the data file's place.
    syncPath(verifiedCopy);
    if (::rename(QFile::encodeName(verifiedCopy).constData(),
                 QFile::encodeName(target).constData()) != 0)
        throw DbError(QStringLiteral("无法替换数据文件：") + target);
    syncPath(QFileInfo(target).absolutePath());
    step("definitions");
    ConnectionDefs::add(definition, target);
}

} // namespace arap::db

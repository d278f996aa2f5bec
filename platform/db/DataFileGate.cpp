#include "platform/db/DataFileGate.h"

#include "platform/db/Database.h"
#include "platform/sys/FileLock.h"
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
/// The lock file this process holds for a folder, with the number of holds: shared ones (open
/// connections, a logged-in operator) and exclusive ones together, and of them the exclusive.
struct FolderHold {
    std::unique_ptr<QFile> file;
    int holds = 0;
    int exclusive = 0;
};
std::map<QString, FolderHold>& folderHolds() {
    static std::map<QString, FolderHold> holds;
    return holds;
}

QString lockFileOf(const QString& dataFile) {
    return QFileInfo(dataFile).absolutePath() + QStringLiteral("/.datafiles.lock");
}

/// Locks the whole lock file for this opening of it, so two holds of one process conflict as
/// those of two processes do: true when taken, false when another program holds it. A folder
/// whose file system takes no locks is refused rather than used unlocked.
bool setFileLock(QFile& file, paths::LockKind kind, bool wait, const QString& dataFile) {
    switch (paths::LockWholeFile(file.handle(), kind, wait)) {
    case paths::LockResult::Taken:
        return true;
    case paths::LockResult::HeldElsewhere:
        return false;
    case paths::LockResult::NotWorking:
        break;
    }
    throw NotSafeToShare(paths::LocksNotWorkingText(QFileInfo(dataFile).absolutePath()));
}

/// The folder's lock file, opened: none when it cannot be made. A folder whose file system keeps
/// its locks on this computer is refused before: a lock taken there would bind no other.
std::unique_ptr<QFile> openLockFile(const QString& dataFile) {
    if (const QString refusal = paths::LocksStayLocalRefusal(QFileInfo(dataFile).absolutePath());
        !refusal.isEmpty())
        throw NotSafeToShare(refusal);
    auto file = std::make_unique<QFile>(lockFileOf(dataFile));
    if (!paths::openOwnerOnly(*file, QIODevice::ReadWrite))
        return nullptr;
    return file;
}

void syncPath(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

qint64 logSize(const QString& dataFile) {
    const QFileInfo log(dataFile + QStringLiteral("-wal"));
    return log.exists() ? log.size() : 0;
}

/// Writes the log of the data file `path` into it and empties the log; throws DbError with
/// DataLogNotEmptyText() when the log is not empty afterwards. A handle finds the log only once
/// it has read the file (before that a checkpoint copies nothing and still answers success), so
/// the file is read first; that read also rebuilds the log's index when the program that wrote
/// the log was killed.
void checkpoint(const QString& path) {
    sqlite3* db = OpenBareHandle(path);
    sqlite3_busy_timeout(db, 5000);
    int logFrames = -1;
    int moved = -1;
    int rc = sqlite3_exec(db, "select count(*) from sqlite_schema", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &moved);
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    // Closing the last connection of a WAL file removes its log and shared-memory files.
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK)
        throw DbError(DataLogNotEmptyText() + message + " (" + path + ")");
    // A truncating checkpoint leaves no frame (-1: the file keeps no log); the size tells what
    // the file system holds, whatever the counts say.
    if (logFrames > 0 || logSize(path) > 0)
        throw DbError(DataLogNotEmptyText() + path);
}

/// Removes the empty log and the shared-memory file of the data file `path`. A log that holds
/// anything stays: throws DbError with DataLogNotEmptyText().
void dropEmptyLog(const QString& path) {
    if (logSize(path) > 0)
        throw DbError(DataLogNotEmptyText() + path);
    for (const char* suffix : {"-wal", "-shm"}) {
        const QString side = path + QString::fromLatin1(suffix);
        if (QFileInfo::exists(side) && !QFile::remove(side))
            throw DbError(QStringLiteral("无法删除：") + side);
    }
}
} // namespace

QString DataFilesInUseText() {
    return QStringLiteral("其他程序正在使用数据文件，请先退出其他程序！");
}

QString DataLogNotEmptyText() {
    return QStringLiteral("数据文件的日志未能写入数据文件，数据文件未作改动：");
}

DataFilesInUse::DataFilesInUse() : DbError(DataFilesInUseText()) {}

void DataFolderLock::holdShared(const QString& dataFile) {
    const QString folder = QFileInfo(dataFile).absolutePath();
    {
        std::lock_guard lock(folderMutex);
        auto it = folderHolds().find(folder);
        if (it != folderHolds().end()) {
            ++it->second.holds;
            return;
        }
    }
    // Waited for outside the mutex: a replacement in another process takes a while, and
    // connections to other folders need not wait for it.
    std::unique_ptr<QFile> file = openLockFile(dataFile);
    if (file && !setFileLock(*file, paths::LockKind::Shared, true, dataFile))
        file.reset();
    std::lock_guard lock(folderMutex);
    FolderHold& hold = folderHolds()[folder];
    if (!hold.file)
        hold.file = std::move(file);
    ++hold.holds;
}

void DataFolderLock::releaseShared(const QString& dataFile) {
    const QString folder = QFileInfo(dataFile).absolutePath();
    std::lock_guard lock(folderMutex);
    auto it = folderHolds().find(folder);
    if (it != folderHolds().end() && --it->second.holds <= 0)
        folderHolds().erase(it);
}

void DataFolderLock::holdExclusive(const QString& dataFile) {
    const QString folder = QFileInfo(dataFile).absolutePath();
    std::lock_guard lock(folderMutex);
    auto it = folderHolds().find(folder);
    if (it == folderHolds().end()) {
        std::unique_ptr<QFile> file = openLockFile(dataFile);
        if (!file)
            throw DbError(QStringLiteral("无法创建锁文件：") + lockFileOf(dataFile));
        if (!setFileLock(*file, paths::LockKind::Exclusive, false, dataFile))
            throw DataFilesInUse();
        FolderHold& hold = folderHolds()[folder];
        hold.file = std::move(file);
        hold.holds = hold.exclusive = 1;
        return;
    }
    FolderHold& hold = it->second;
    if (!hold.file)
        throw DbError(QStringLiteral("无法创建锁文件：") + lockFileOf(dataFile));
    // The process's own shared lock turns exclusive; another program's shared lock forbids it.
    if (hold.exclusive == 0 &&
        !setFileLock(*hold.file, paths::LockKind::Exclusive, false, dataFile))
        throw DataFilesInUse();
    ++hold.exclusive;
    ++hold.holds;
}

void DataFolderLock::releaseExclusive(const QString& dataFile) {
    const QString folder = QFileInfo(dataFile).absolutePath();
    std::lock_guard lock(folderMutex);
    auto it = folderHolds().find(folder);
    if (it == folderHolds().end())
        return;
    FolderHold& hold = it->second;
    if (--hold.holds <= 0) {
        // Closing the file releases its lock.
        folderHolds().erase(it);
        return;
    }
    // Turning one's own exclusive lock shared never waits, and the file system took it before.
    if (--hold.exclusive == 0)
        paths::LockWholeFile(hold.file->handle(), paths::LockKind::Shared, false);
}

bool DataFolderLock::heldByAnotherProgram(const QString& dataFile) {
    try {
        holdExclusive(dataFile);
    } catch (const DataFilesInUse&) {
        return true;
    } catch (const NotSafeToShare&) {
        throw;
    } catch (const DbError&) {
        return false;
    }
    releaseExclusive(dataFile);
    return false;
}

DataFolderHold::DataFolderHold(const QString& dataFile, Kind kind)
    : dataFile_(dataFile), kind_(kind) {
    if (kind_ == Kind::Exclusive)
        DataFolderLock::holdExclusive(dataFile_);
    else
        DataFolderLock::holdShared(dataFile_);
}

DataFolderHold::~DataFolderHold() {
    if (kind_ == Kind::Exclusive)
        DataFolderLock::releaseExclusive(dataFile_);
    else
        DataFolderLock::releaseShared(dataFile_);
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
    const DataFolderHold folderHold(target, DataFolderHold::Kind::Exclusive);
    step("checkpoint");
    checkpoint(target);
    // A log left beside the new file would be replayed into it: emptied into the old file, it
    // goes before the new file comes.
    dropEmptyLog(target);
    step("rename");
    // The step may have opened the old file again (the compaction reads it): what it left must
    // be empty as well.
    dropEmptyLog(target);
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

#include "platform/db/DataFileGate.h"

#include "platform/db/Database.h"
#include "platform/sys/FileLock.h"
#include "platform/sys/Paths.h"

#include <QFile>
#include <QFileInfo>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <sqlite3.h>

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
// Never destroyed: the checkpoint thread (WalCheckpoints) may hold a folder until it is
// stopped, late in the process's exit.
std::map<QString, FolderHold>& folderHolds() {
    static auto* holds = new std::map<QString, FolderHold>;
    return *holds;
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

/// Opens the data file and takes SQLite's own exclusive lock on it, kept by exclusive locking
/// until the connection closes: throws DataFilesInUse while another process holds a lock on it.
/// The lock is the one proof SQLite gives that no other connection is inside a transaction of
/// the file (in WAL mode, that none has it open and read at all: each holds a shared lock as
/// long as it is open). A process may still keep the file open without any lock (a tool's idle
/// session in the rollback journal); that is why a replacement writes into this same file
/// through SQLite rather than putting another file in its place: such a session finds the new
/// content at its next statement, as after any other program's write, and its later writes
/// stay in the file everyone reads. The file is read before the lock, so a log that a killed
/// program left is found and part of what the replacement holds.
std::unique_ptr<Connection> holdAlone(const QString& path) {
    std::unique_ptr<Connection> connection = Connection::openFile(path);
    sqlite3* db = connection->handle();
    sqlite3_busy_timeout(db, kWaitForOtherProcessesMs);
    int rc = sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "BEGIN EXCLUSIVE; COMMIT", nullptr, nullptr, nullptr);
    if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED)
        throw DataFilesInUse();
    if (rc != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db)) + " (" + path + ")");
    return connection;
}

/// Gives the database `copy` the page size of the held file `held`: SQLite writes pages into a
/// file in WAL mode only in that file's own size, and a backup made by another build of SQLite
/// may have another.
void matchPageSize(const QString& copy, Connection& held) {
    const qint64 size = held.scalar(QStringLiteral("pragma page_size")).toLongLong();
    const std::unique_ptr<Connection> source = Connection::openFile(copy);
    if (source->scalar(QStringLiteral("pragma page_size")).toLongLong() == size)
        return;
    // The page size of a file in WAL mode stays: it changes in the rollback journal only.
    const QString mode = source->scalar(QStringLiteral("pragma journal_mode")).toString();
    source->scalar(QStringLiteral("pragma journal_mode=delete"));
    source->executeScript(QStringLiteral("pragma page_size=%1; vacuum").arg(size));
    source->scalar(QStringLiteral("pragma journal_mode=") + mode);
}

/// Writes every page of the database `copy` into the held file `held`, in one transaction of
/// its journal (a failure leaves its content as it was). Throws DbError.
void writeContentOf(const QString& copy, Connection& held) {
    matchPageSize(copy, held);
    sqlite3* source = OpenBareHandle(copy);
    sqlite3_backup* backup = sqlite3_backup_init(held.handle(), "main", source, "main");
    int rc = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(held.handle());
    if (backup) {
        const int finished = sqlite3_backup_finish(backup);
        if (rc == SQLITE_DONE)
            rc = finished;
    }
    const DbError failure(QString::fromUtf8(sqlite3_errmsg(held.handle())), QString(), rc);
    sqlite3_close_v2(source);
    // The copy was read whole when it was checked: what fails here is the data file's write.
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        throw DbError(DbError::Kind::DataFileNotWritten, held.filePath(), &failure);
}
} // namespace

DataFilesInUse::DataFilesInUse() : DbError(Kind::DataFilesInUse, QString()) {}

namespace {
bool holdFolderShared(const QString& dataFile, bool wait) {
    const QString folder = QFileInfo(dataFile).absolutePath();
    {
        std::lock_guard lock(folderMutex);
        auto it = folderHolds().find(folder);
        if (it != folderHolds().end()) {
            ++it->second.holds;
            return true;
        }
    }
    // Waited for outside the mutex: a replacement in another process takes a while, and
    // connections to other folders need not wait for it.
    std::unique_ptr<QFile> file = openLockFile(dataFile);
    if (file && !setFileLock(*file, paths::LockKind::Shared, wait, dataFile)) {
        if (!wait)
            return false;
        file.reset();
    }
    std::lock_guard lock(folderMutex);
    FolderHold& hold = folderHolds()[folder];
    if (!hold.file)
        hold.file = std::move(file);
    ++hold.holds;
    return true;
}
} // namespace

void DataFolderLock::holdShared(const QString& dataFile) {
    holdFolderShared(dataFile, true);
}

bool DataFolderLock::tryHoldShared(const QString& dataFile) {
    return holdFolderShared(dataFile, false);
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
            throw DbError(DbError::Kind::LockFileNotMade, lockFileOf(dataFile));
        if (!setFileLock(*file, paths::LockKind::Exclusive, false, dataFile))
            throw DataFilesInUse();
        FolderHold& hold = folderHolds()[folder];
        hold.file = std::move(file);
        hold.holds = hold.exclusive = 1;
        return;
    }
    FolderHold& hold = it->second;
    if (!hold.file)
        throw DbError(DbError::Kind::LockFileNotMade, lockFileOf(dataFile));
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

namespace {
bool enterGateShared(bool wait) {
    std::unique_lock lock(gateMutex);
    const auto open = [] { return !exclusiveHeld && !exclusiveWaiting; };
    if (threadHolds == 0 && !open()) {
        if (!wait)
            return false;
        gateChanged.wait(lock, open);
    }
    ++sharedHolds;
    ++threadHolds;
    return true;
}
} // namespace

void DataFileGate::enterShared() {
    enterGateShared(true);
}

bool DataFileGate::tryEnterShared() {
    return enterGateShared(false);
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

void HeldDataFile::copyTo(const QString& path) const {
    // VACUUM INTO takes an empty file: made owner-only before SQLite writes into it, which gives
    // any log of the copy the same mode.
    {
        QFile copy(path);
        if (!paths::openOwnerOnly(copy, QIODevice::WriteOnly | QIODevice::NewOnly))
            throw DbError(DbError::Kind::FileNotMade, path);
    }
    // What it made it takes back, its log included: a name that was taken is refused above,
    // before anything.
    try {
        connection_.execute(QStringLiteral("vacuum into ?"), {path});
    } catch (const DbError& e) {
        RemoveDatabaseFile(path);
        throw DbError(DbError::Kind::FileNotWritten, path, &e);
    } catch (...) {
        RemoveDatabaseFile(path);
        throw;
    }
}

void RemoveDatabaseFile(const QString& path) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QString::fromLatin1(suffix));
}

void ReplaceDataFile(const QString& definition, const QString& verifiedCopy,
                     std::chrono::milliseconds waitForConnections, const ReplaceStepProbe& probe) {
    const QString target = ConnectionDefs::filePath(definition);
    if (!DataFileGate::enterExclusive(waitForConnections))
        throw DbError(DbError::Kind::ConnectionsStayOpen, target);
    struct Release {
        ~Release() { DataFileGate::leaveExclusive(); }
    } release;

    // Idle pooled connections keep the file open; they close now and no open one returns.
    ConnectionDefs::releaseIdle();
    // Another instance of the program is refused by the folder's lock before SQLite's lock is
    // asked for: it may keep its connections open between saves for as long as it runs.
    const DataFolderHold folderHold(target, DataFolderHold::Kind::Exclusive);
    {
        const std::unique_ptr<Connection> held = holdAlone(target);
        const HeldDataFile file(*held);
        auto step = [&](const char* name) {
            if (probe)
                probe(name, file);
        };
        step("hold");
        step("write");
        writeContentOf(verifiedCopy, *held);
        step("definitions");
        // Closing the connection gives the lock back; in WAL mode, as the last connection of the
        // file, it also writes the log into the file and removes it.
    }
    // The copy was read whole; one left over would only be removed by the next run.
    RemoveDatabaseFile(verifiedCopy);
    ConnectionDefs::add(definition, target);
}

} // namespace arap::db

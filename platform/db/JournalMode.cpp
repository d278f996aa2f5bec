#include "platform/db/JournalMode.h"

#include "platform/db/Database.h"
#include "platform/sys/NetworkFileSystem.h"

#include <QFile>

#include <chrono>
#include <cstring>
#include <sqlite3.h>
#include <thread>

#include <unistd.h>

namespace arap::db {

namespace {

/// How long a program waits for the others to close a WAL file before it refuses it.
constexpr auto kWaitForWalUsers = std::chrono::seconds(15);

/// The write version of the file's header: 1 for the rollback journal, 2 for WAL; 0 when the
/// file is missing or no database. Read through SQLite, whose own descriptor does not take the
/// locks of this process's connections on the file with it when it closes; a descriptor of
/// ours would.
int headerJournal(const QString& path) {
    sqlite3* db = nullptr;
    unsigned char header[20] = {};
    bool read = false;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        NoteLiveDataFile(db);
        sqlite3_file* file = nullptr;
        read = sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK &&
               file && file->pMethods &&
               file->pMethods->xRead(file, header, sizeof header, 0) == SQLITE_OK;
    }
    sqlite3_close_v2(db);
    if (!read || std::memcmp(header, "SQLite format 3", 16) != 0)
        return 0;
    return header[18];
}

/// One attempt: true once the file is in the rollback journal, false when another program holds
/// it. Exclusive locking set before the first read keeps SQLite from WAL's shared memory: the
/// log is read into this connection's own and written into the file.
bool leaveWalOnce(const QString& path) {
    sqlite3* db = OpenBareHandle(path);
    sqlite3_extended_result_codes(db, 1);
    QString mode;
    int rc = sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=DELETE", -1, &statement, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(statement);
            if (rc == SQLITE_ROW) {
                mode = QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(statement);
    }
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_close_v2(db);
    if ((rc & 0xFF) == SQLITE_BUSY || (rc == SQLITE_OK && mode != QLatin1String("delete")))
        return false;
    if (rc != SQLITE_OK)
        throw DbError(message, path);
    return true;
}

} // namespace

QString JournalModeFor(const QString& path) {
    return paths::OnNetworkFileSystem(path) || headerJournal(path) == 1 ? QStringLiteral("delete")
                                                                        : QStringLiteral("wal");
}

bool LeavesWalOnNetworkShare(const QString& path) {
    return paths::OnNetworkFileSystem(path) && headerJournal(path) == 2;
}

void LeaveWalOnNetworkShare(const QString& path) {
    if (!paths::OnNetworkFileSystem(path))
        return;
    const auto deadline = std::chrono::steady_clock::now() + kWaitForWalUsers;
    // Another program may put it in the rollback journal meanwhile.
    while (headerJournal(path) == 2) {
        if (leaveWalOnce(path)) {
            // WAL's shared memory of the program that used it last; in the rollback journal
            // nobody reads it again.
            ::unlink(QFile::encodeName(path + QStringLiteral("-shm")).constData());
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            throw NotSafeToShare(DbError::Kind::WalKeptOnShare, path);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

} // namespace arap::db

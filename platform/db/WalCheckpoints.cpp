#include "platform/db/WalCheckpoints.h"

#include "platform/db/DataFileGate.h"
#include "platform/db/Database.h"
#include "platform/sys/ForkSafeState.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <sqlite3.h>
#include <thread>

#include <unistd.h>

namespace arap::db {

namespace {

/// How long the thread waits before it tries again a checkpoint the gate held back.
constexpr auto kRetryAfter = std::chrono::milliseconds(20);

/// How long after a checkpoint that left the log's file over its limit (a reader held the log,
/// another writer was in) the thread tries again to write the log into the file and cut it
/// back, doubling after each try, and how many tries it makes before it leaves the log to the
/// next commit past the threshold.
constexpr auto kCutBackFirstRetry = std::chrono::milliseconds(100);
constexpr int kCutBackTries = 8;

/// A log's file the thread is to cut back again.
struct CutBack {
    std::chrono::steady_clock::time_point due;
    bool definitionFile = false;
    int tries = 0;
};

/// What the checkpoint thread shares with the connections (ForkSafeState: connections may close
/// during the process's exit, after the thread was stopped; a forked child starts the thread
/// when it asks).
struct Checkpoints {
    std::mutex mutex;
    std::condition_variable changed;
    /// Files asked for, each with whether it is a connection definition's file.
    std::map<QString, bool> pending;
    /// The file whose checkpoint the thread runs now; empty when none does.
    QString running;
    /// Files a commit checkpoints itself now, one commit of a file at a time.
    std::set<QString> checkpointedByCommits;
    /// Files a connection of which is closing or waits to close, with the number of such
    /// closes: the thread starts no checkpoint of them meanwhile.
    std::map<QString, int> closing;
    /// The pages in each file's log after the process's last commit past kCheckpointPages; 0
    /// once a checkpoint has written the whole log, which the next write then starts afresh.
    std::map<QString, int> logPages;
    /// Files whose log's file a checkpoint left over its limit, to be tried again when due.
    std::map<QString, CutBack> cutBacks;
    CheckpointProbe probe;
    bool stopping = false;
    std::thread thread;
};

Checkpoints& checkpoints() {
    return ForkSafeState<Checkpoints>();
}

bool logExists(const QString& file) {
    return ::access(QFile::encodeName(file + QStringLiteral("-wal")).constData(), F_OK) == 0;
}

/// Notes what a checkpoint of `file` that answered `rc`, `logged` (the log's pages when it
/// began) and `written` left, under the state's mutex: a log written whole, with no commit of
/// the process past it since, is started afresh by the next write. Answers whether it was.
bool noteCheckpointed(Checkpoints& c, const QString& file, int rc, int logged, int written) {
    if (rc != SQLITE_OK || logged < 0 || logged != written)
        return false;
    const auto pages = c.logPages.find(file);
    if (pages != c.logPages.end()) {
        if (pages->second > logged)
            return false;
        pages->second = 0;
    }
    return true;
}

/// Whether a checkpoint of the thread ran, left the log's file over its limit, or has to wait
/// while a replacement holds the gate.
enum class Outcome { Done, LogLeftLarge, GateHeldByReplacement };

/// The bytes of `file`'s log's file; 0 when there is none.
qint64 logFileBytes(const QString& file) {
    return QFileInfo(file + QStringLiteral("-wal")).size();
}

/// The page size of the file `handle` has open; 0 when it cannot be read.
qint64 pageSizeOf(sqlite3* handle) {
    sqlite3_stmt* statement = nullptr;
    qint64 pageSize = 0;
    if (sqlite3_prepare_v2(handle, "PRAGMA page_size", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        pageSize = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return pageSize;
}

/// The bytes journal_size_limit keeps the log's file to on `handle` (LimitLogFile); 0 when the
/// page size cannot be read.
qint64 logLimitBytes(sqlite3* handle) {
    return qint64(kLogPageLimit) * pageSizeOf(handle);
}

/// The bytes of the log's file above which the thread cuts it back itself; 0 when the page size
/// cannot be read. The log of a run of commits restarts once it holds kLogPageLimit pages, with
/// the commits that found it there beyond them and a header beside every page, and SQLite cuts
/// that file back to the limit at its next commit, keeping the rest for the log's next round;
/// cut to nothing, every page of that round would be written into file space the system
/// allocates anew. A checkpoint's threshold of pages more is past what such a run leaves.
qint64 cutBackBytes(sqlite3* handle) {
    return qint64(kLogPageLimit + kCheckpointPages) * pageSizeOf(handle);
}

/// One PASSIVE checkpoint of `file` on a connection of its own, closed again at once. Where it
/// wrote the whole log and the log's file is larger than a run of commits leaves it
/// (cutBackBytes: a large save's pages), a
/// TRUNCATE checkpoint after it starts the log afresh and cuts its file to nothing at once,
/// rather than at the next write, which an idle program may not make for hours. The handle has
/// no busy handler, so that checkpoint waits for nobody: it writes the log's last pages and
/// restarts it only while no reader holds the log and no writer is in, taking the write lock for
/// that moment alone, and is BUSY otherwise (LogLeftLarge: tried again soon after).
Outcome checkpointOnce(Checkpoints& c, const QString& file, bool definitionFile) {
    if (!logExists(file))
        return Outcome::Done;
    if (!DataFileGate::tryEnterShared())
        return Outcome::GateHeldByReplacement;
    struct LeaveGate {
        ~LeaveGate() { DataFileGate::leaveShared(); }
    } leaveGate;
    bool folderHeld = false;
    if (definitionFile) {
        try {
            folderHeld = DataFolderLock::tryHoldShared(file);
        } catch (...) {
            // A folder where no lock works holds no WAL file of the program's (JournalModeFor).
        }
        if (!folderHeld)
            return Outcome::Done;
    }
    CheckpointProbe probe;
    {
        std::lock_guard lock(c.mutex);
        probe = c.probe;
    }
    bool leftLarge = false;
    try {
        // Read and write, never create: the file and its logs keep the mode they were made with,
        // SQLite making a missing log with the file's own.
        sqlite3* handle = OpenBareHandle(file);
        // A connection's close reaches for the file's lock to write the log in when it is the
        // last, and for that moment a tool that waits for no lock (a sqlite3 session) cannot
        // even open the file. This one leaves that to the program's last close, which waits for
        // it (CloseBesideCheckpoints) and removes the log.
        sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        LimitLogFile(handle);
        // A connection takes the file for one in WAL mode only once it has read it. The header's
        // counter is that read without the schema: parsing the schema's hundreds of tables and
        // triggers on every checkpoint takes SQLite's allocator, which every connection of the
        // process shares, from the saves beside it. A checkpoint that copies less than the whole
        // log (BUSY) is asked for again by the next commit past the threshold.
        if (sqlite3_exec(handle, "PRAGMA schema_version", nullptr, nullptr, nullptr) == SQLITE_OK) {
            int logged = -1;
            int written = -1;
            const int rc = sqlite3_wal_checkpoint_v2(handle, nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                                     &logged, &written);
            {
                std::lock_guard lock(c.mutex);
                noteCheckpointed(c, file, rc, logged, written);
            }
            const qint64 cutBack = cutBackBytes(handle);
            if (cutBack > 0 && logFileBytes(file) > cutBack) {
                const int cut = sqlite3_wal_checkpoint_v2(
                    handle, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logged, &written);
                std::lock_guard lock(c.mutex);
                if (cut == SQLITE_OK) {
                    auto pages = c.logPages.find(file);
                    if (pages != c.logPages.end())
                        pages->second = 0;
                }
                leftLarge = logFileBytes(file) > cutBack;
            }
        }
        if (probe)
            probe(CheckpointStep::Written, file);
        sqlite3_close_v2(handle);
    } catch (const DbError&) {
        // The file went away meanwhile, or is no database now: nothing to write back.
    }
    if (folderHeld)
        DataFolderLock::releaseShared(file);
    return leftLarge ? Outcome::LogLeftLarge : Outcome::Done;
}

/// Runs the checkpoints asked for, one at a time, until the process's exit; then those still
/// asked for, but for the files a replacement holds, a close closes or a commit checkpoints.
void runCheckpoints(Checkpoints& c) {
    std::unique_lock lock(c.mutex);
    for (;;) {
        // The cut-backs that are due are asked for as any checkpoint is.
        const auto now = std::chrono::steady_clock::now();
        auto earliest = std::chrono::steady_clock::time_point::max();
        for (const auto& [file, cutBack] : c.cutBacks) {
            if (c.stopping)
                break;
            if (cutBack.due <= now) {
                bool& asked = c.pending[file];
                asked = asked || cutBack.definitionFile;
            } else {
                earliest = std::min(earliest, cutBack.due);
            }
        }
        auto next = c.pending.begin();
        while (next != c.pending.end() &&
               (c.closing.count(next->first) || c.checkpointedByCommits.count(next->first)))
            ++next;
        if (next == c.pending.end()) {
            if (c.stopping)
                return;
            if (!c.pending.empty())
                c.changed.wait_for(lock, kRetryAfter);
            else if (earliest != std::chrono::steady_clock::time_point::max())
                c.changed.wait_until(lock, earliest);
            else
                c.changed.wait(lock);
            continue;
        }
        const QString file = next->first;
        const bool definitionFile = next->second;
        c.pending.erase(next);
        c.running = file;
        lock.unlock();
        const Outcome outcome = checkpointOnce(c, file, definitionFile);
        lock.lock();
        c.running.clear();
        if (outcome == Outcome::LogLeftLarge) {
            CutBack& cutBack = c.cutBacks[file];
            cutBack.definitionFile = cutBack.definitionFile || definitionFile;
            cutBack.due = std::chrono::steady_clock::now() + kCutBackFirstRetry * (1 << cutBack.tries);
            if (++cutBack.tries > kCutBackTries)
                c.cutBacks.erase(file);
        } else if (outcome == Outcome::Done) {
            c.cutBacks.erase(file);
        }
        c.changed.notify_all();
        // At the exit the replacement is left to write the log into its file.
        if (outcome == Outcome::GateHeldByReplacement && !c.stopping) {
            c.pending.emplace(file, definitionFile);
            c.changed.wait_for(lock, kRetryAfter, [&] { return c.stopping; });
        }
    }
}

/// Stops the thread at the process's exit, once it has run the checkpoints asked for.
struct StopAtExit {
    ~StopAtExit() {
        Checkpoints& c = checkpoints();
        {
            std::lock_guard lock(c.mutex);
            c.stopping = true;
        }
        c.changed.notify_all();
        if (c.thread.joinable())
            c.thread.join();
    }
};

/// Asks the thread for a checkpoint of `file`, under the state's mutex; false once the process
/// exits.
bool askThread(Checkpoints& c, const QString& file, bool definitionFile) {
    if (c.stopping)
        return false;
    bool& asked = c.pending[file];
    asked = asked || definitionFile;
    if (!c.thread.joinable()) {
        static StopAtExit stop;
        c.thread = std::thread(runCheckpoints, std::ref(c));
    }
    return true;
}

} // namespace

void LimitLogFile(sqlite3* handle) {
    const qint64 bytes = logLimitBytes(handle);
    if (bytes <= 0)
        return;
    const QByteArray limit = "PRAGMA journal_size_limit=" + QByteArray::number(bytes);
    sqlite3_exec(handle, limit.constData(), nullptr, nullptr, nullptr);
}

void CheckpointAfterCommit(sqlite3* connection, const char* schema, const QString& file,
                           bool definitionFile, int pages) {
    if (pages < kCheckpointPages)
        return;
    Checkpoints& c = checkpoints();
    {
        std::unique_lock lock(c.mutex);
        int& last = c.logPages[file];
        // A log shorter than the last commit left it was started afresh since.
        const int found = last <= pages ? last : 0;
        last = pages;
        if (found < kLogPageLimit) {
            const bool asked = askThread(c, file, definitionFile);
            lock.unlock();
            if (asked)
                c.changed.notify_all();
            return;
        }
        // The thread's checkpoint would keep this one from the log (BUSY), and this one is what
        // lets the next write start it afresh.
        c.changed.wait(lock,
                       [&] { return c.running != file && !c.checkpointedByCommits.count(file); });
        c.checkpointedByCommits.insert(file);
    }
    int logged = -1;
    int written = -1;
    const int rc =
        sqlite3_wal_checkpoint_v2(connection, schema, SQLITE_CHECKPOINT_PASSIVE, &logged, &written);
    {
        std::lock_guard lock(c.mutex);
        c.checkpointedByCommits.erase(file);
        if (noteCheckpointed(c, file, rc, logged, written))
            c.pending.erase(file);
    }
    c.changed.notify_all();
}

void CloseBesideCheckpoints(const QString& file, const std::function<void()>& close) {
    Checkpoints& c = checkpoints();
    {
        std::unique_lock lock(c.mutex);
        ++c.closing[file];
        if (c.running == file) {
            if (c.probe)
                c.probe(CheckpointStep::CloseWaits, file);
            c.changed.wait(lock, [&] { return c.running != file; });
        }
    }
    struct Closed {
        Checkpoints& c;
        const QString& file;
        ~Closed() {
            {
                std::lock_guard lock(c.mutex);
                if (--c.closing[file] == 0)
                    c.closing.erase(file);
                if (!logExists(file)) {
                    c.pending.erase(file);
                    c.cutBacks.erase(file);
                }
            }
            c.changed.notify_all();
        }
    } closed{c, file};
    close();
}

void WaitForCheckpoints() {
    Checkpoints& c = checkpoints();
    std::unique_lock lock(c.mutex);
    c.changed.wait(lock, [&] {
        return c.stopping ||
               (c.pending.empty() && c.running.isEmpty() && c.checkpointedByCommits.empty());
    });
}

void SetCheckpointProbeForTests(CheckpointProbe probe) {
    Checkpoints& c = checkpoints();
    std::lock_guard lock(c.mutex);
    c.probe = std::move(probe);
}

} // namespace arap::db

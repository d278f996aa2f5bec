#include "platform/db/WalCheckpoints.h"

#include "platform/db/DataFileGate.h"
#include "platform/db/Database.h"

#include <QFile>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <sqlite3.h>
#include <thread>

#include <pthread.h>
#include <unistd.h>

namespace arap::db {

namespace {

/// How long the thread waits before it tries again a checkpoint the gate held back.
constexpr auto kRetryAfter = std::chrono::milliseconds(20);

/// What the checkpoint thread shares with the connections. Never destroyed: connections may
/// close during the process's exit, after the thread was stopped. A child forked from the
/// process gets a state of its own, without the thread, which it starts when it asks.
struct Checkpoints {
    std::mutex mutex;
    std::condition_variable changed;
    /// Files asked for, each with whether it is a connection definition's file.
    std::map<QString, bool> pending;
    /// The file whose checkpoint runs now; empty when none does.
    QString running;
    /// Files a connection of which is closing now, with the number of such closes.
    std::map<QString, int> closing;
    bool stopping = false;
    std::thread thread;
};

Checkpoints* shared = nullptr;

Checkpoints& checkpoints() {
    static const bool made = [] {
        shared = new Checkpoints;
        // The parent's state may be locked by its thread, which the child does not have.
        pthread_atfork(nullptr, nullptr, [] { shared = new Checkpoints; });
        return true;
    }();
    (void)made;
    return *shared;
}

bool logExists(const QString& file) {
    return ::access(QFile::encodeName(file + QStringLiteral("-wal")).constData(), F_OK) == 0;
}

enum class Outcome { Done, Later };

/// One PASSIVE checkpoint of `file` on a connection of its own, closed again at once.
Outcome checkpointOnce(const QString& file, bool definitionFile) {
    if (!logExists(file))
        return Outcome::Done;
    if (!DataFileGate::tryEnterShared())
        return Outcome::Later;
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
    try {
        // Read and write, never create: the file and its logs keep the mode they were made with,
        // SQLite making a missing log with the file's own.
        sqlite3* handle = OpenBareHandle(file);
        // A connection takes the file for one in WAL mode only once it has read it. A checkpoint
        // that copies less than the whole log (BUSY) is asked for again by the next commit past
        // the threshold.
        if (sqlite3_exec(handle, "select count(*) from sqlite_master", nullptr, nullptr, nullptr) ==
            SQLITE_OK)
            sqlite3_wal_checkpoint_v2(handle, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        sqlite3_close_v2(handle);
    } catch (const DbError&) {
        // The file went away meanwhile, or is no database now: nothing to write back.
    }
    if (folderHeld)
        DataFolderLock::releaseShared(file);
    return Outcome::Done;
}

void runCheckpoints(Checkpoints& c) {
    std::unique_lock lock(c.mutex);
    while (!c.stopping) {
        auto next = c.pending.begin();
        while (next != c.pending.end() && c.closing.count(next->first))
            ++next;
        if (next == c.pending.end()) {
            if (c.pending.empty())
                c.changed.wait(lock);
            else
                c.changed.wait_for(lock, kRetryAfter);
            continue;
        }
        const QString file = next->first;
        const bool definitionFile = next->second;
        c.pending.erase(next);
        c.running = file;
        lock.unlock();
        const Outcome outcome = checkpointOnce(file, definitionFile);
        lock.lock();
        c.running.clear();
        c.changed.notify_all();
        if (outcome == Outcome::Later) {
            c.pending.emplace(file, definitionFile);
            c.changed.wait_for(lock, kRetryAfter, [&] { return c.stopping; });
        }
    }
}

/// Stops the thread at the process's exit: a checkpoint that runs ends first, those asked for
/// are left to the last connection's close.
struct StopAtExit {
    ~StopAtExit() {
        Checkpoints& c = checkpoints();
        {
            std::lock_guard lock(c.mutex);
            c.stopping = true;
            c.pending.clear();
        }
        c.changed.notify_all();
        if (c.thread.joinable())
            c.thread.join();
    }
};

} // namespace

void RequestCheckpoint(const QString& file, bool definitionFile) {
    Checkpoints& c = checkpoints();
    {
        std::lock_guard lock(c.mutex);
        if (c.stopping)
            return;
        bool& asked = c.pending[file];
        asked = asked || definitionFile;
        if (!c.thread.joinable()) {
            static StopAtExit stop;
            c.thread = std::thread(runCheckpoints, std::ref(c));
        }
    }
    c.changed.notify_all();
}

void CloseBesideCheckpoints(const QString& file, const std::function<void()>& close) {
    Checkpoints& c = checkpoints();
    {
        std::unique_lock lock(c.mutex);
        c.changed.wait(lock, [&] { return c.running != file; });
        ++c.closing[file];
    }
    struct Closed {
        Checkpoints& c;
        const QString& file;
        ~Closed() {
            {
                std::lock_guard lock(c.mutex);
                if (--c.closing[file] == 0)
                    c.closing.erase(file);
                if (!logExists(file))
                    c.pending.erase(file);
            }
            c.changed.notify_all();
        }
    } closed{c, file};
    close();
}

void WaitForCheckpoints() {
    Checkpoints& c = checkpoints();
    std::unique_lock lock(c.mutex);
    c.changed.wait(lock, [&] { return c.stopping || (c.pending.empty() && c.running.isEmpty()); });
}

} // namespace arap::db

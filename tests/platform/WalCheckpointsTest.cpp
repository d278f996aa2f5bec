#include "platform/db/WalCheckpoints.h"
#include "platform/db/DataFileGate.h"
#include "platform/db/Database.h"
#include "tests/support/SecondProgram.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

using namespace arap::db;

namespace {

/// What the write-ahead log's index (the "-shm" file, in SQLite's documented layout) says: the
/// frames in the log and how many of them a checkpoint has written into the file.
struct LogState {
    quint32 frames = 0;
    quint32 written = 0;
};

LogState logStateOf(const QString& file) {
    QFile index(file + "-shm");
    LogState state;
    if (!index.open(QIODevice::ReadOnly))
        return state;
    const QByteArray header = index.read(100);
    if (header.size() < 100)
        return state;
    std::memcpy(&state.frames, header.constData() + 16, 4);  // mxFrame of the index header
    std::memcpy(&state.written, header.constData() + 96, 4); // nBackfill of the checkpoint info
    return state;
}

/// Pages one commit writes: past the threshold, so that each asks for a checkpoint.
constexpr int kPagesPerCommit = kCheckpointPages + 100;

/// The largest `-wal` of a log of `frames` pages of `pageSize` bytes: its header and each
/// frame's.
qint64 logBytes(qint64 frames, qint64 pageSize) {
    return 32 + frames * (pageSize + 24);
}

/// A second program that commits about kPagesPerCommit pages into the data file it is given
/// while no checkpoint may run (the gate held as a replacement holds it), prints "committed",
/// and once it reads "quit" lets go of the gate and exits at once without closing its
/// connections, as a program does that ends without letting go of its pooled ones.
int commitAndExit(const QStringList& arguments) {
    const QString path = arguments.value(0);
    ConnectionDefs::add("W", path);
    { Connection("W").scalar("select count(*) from big"); } // stays open in the pool
    if (!DataFileGate::enterExclusive(std::chrono::minutes(1)))
        return 3;
    auto writer = Connection::openFile(path);
    {
        Transaction tx(*writer);
        const int pageSize = writer->scalar("pragma page_size").toInt();
        writer->execute("insert into big values(randomblob(?))", {kPagesPerCommit * pageSize});
        tx.commit();
    }
    (void)writer.release();
    std::printf("committed\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 4;
    DataFileGate::leaveExclusive();
    std::exit(0);
}

const bool exitingWriterRegistered =
    arap::test::RegisterSecondProgram("wal-commit-and-exit", &commitAndExit);

class WalCheckpointsTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.path() + "/t.db";
        other = dir.path() + "/other.db";
        for (const QString& file : {path, other})
            Connection::openFile(file, Connection::Mode::Create)
                ->executeScript("create table big(b blob)");
        ConnectionDefs::add("W", path);
    }
    void TearDown() override {
        WaitForCheckpoints();
        ConnectionDefs::clear();
    }
    /// One commit of about kPagesPerCommit pages, in place of the row the last one wrote.
    static void commitPages(Connection& c) {
        Transaction tx(c);
        const int pageSize = c.scalar("pragma page_size").toInt();
        c.execute("delete from big");
        c.execute("insert into big values(randomblob(?))", {kPagesPerCommit * pageSize});
        tx.commit();
    }
    QTemporaryDir dir;
    QString path, other;
};

} // namespace

// The commit returns with its log as it wrote it (SQLite's own checkpoint would have written it
// into the file inside the commit); the checkpoint comes after it, once the gate lets it in.
TEST_F(WalCheckpointsTest, TheCommitLeavesTheCheckpointToTheThreadAfterIt) {
    { Connection("W").scalar("select count(*) from big"); } // stays open in the pool
    auto writer = Connection::openFile(path);
    // While a replacement would hold the gate, no checkpoint runs: what the commit left is seen.
    ASSERT_TRUE(DataFileGate::enterExclusive(std::chrono::seconds(5)));
    commitPages(*writer);
    const LogState afterCommit = logStateOf(path);
    DataFileGate::leaveExclusive();
    EXPECT_GE(afterCommit.frames, quint32(kCheckpointPages));
    EXPECT_LT(afterCommit.written, afterCommit.frames);
    WaitForCheckpoints();
    const LogState afterwards = logStateOf(path);
    EXPECT_EQ(afterwards.frames, afterCommit.frames);
    EXPECT_EQ(afterwards.written, afterwards.frames);
}

// Every commit past the threshold is followed by a checkpoint, on a connection by definition
// and on one by path alike, so that the next commit starts the log afresh and it never grows
// past about one commit's pages.
TEST_F(WalCheckpointsTest, TheLogStaysBoundedAcrossManyCommits) {
    const struct {
        const char* what;
        std::function<std::unique_ptr<Connection>()> open;
    } cases[] = {
        {"by definition", [] { return std::make_unique<Connection>("W"); }},
        {"by path", [this] { return Connection::openFile(path); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto keepOpen = Connection::openFile(path);
        for (int commit = 0; commit < 12; ++commit) {
            commitPages(*c.open());
            WaitForCheckpoints();
            const LogState state = logStateOf(path);
            ASSERT_EQ(state.written, state.frames) << "commit " << commit;
            ASSERT_LT(state.frames, quint32(2 * kPagesPerCommit)) << "commit " << commit;
        }
        const qint64 pageSize = keepOpen->scalar("pragma page_size").toLongLong();
        EXPECT_LT(QFileInfo(path + "-wal").size(), 2 * kPagesPerCommit * (pageSize + 24));
    }
}

// A replacement of the data file is not held up by checkpoints asked for before it or while
// it holds the gate, and those of other files run once it is done; the replacement's content
// stays whole.
TEST_F(WalCheckpointsTest, AReplacementGoesAheadOfPendingCheckpoints) {
    commitPages(*std::make_unique<Connection>("W"));
    const QString copy = dir.path() + "/copy.db";
    {
        auto c = Connection::openFile(copy, Connection::Mode::Create);
        c->executeScript("create table big(b blob); create table marker(what text); "
                         "insert into marker values('the copy')");
    }
    const auto otherWriter = Connection::openFile(other);
    LogState otherWhileHeld;
    ReplaceDataFile("W", copy, std::chrono::seconds(10),
                    [&](const char* step, const HeldDataFile&) {
                        if (std::strcmp(step, "hold") != 0)
                            return;
                        commitPages(*otherWriter);
                        otherWhileHeld = logStateOf(other);
                    });
    EXPECT_LT(otherWhileHeld.written, otherWhileHeld.frames);
    EXPECT_EQ(Connection("W").scalar("select what from marker").toString(), QString("the copy"));
    WaitForCheckpoints();
    const LogState otherAfter = logStateOf(other);
    EXPECT_GE(otherAfter.frames, quint32(kCheckpointPages));
    EXPECT_EQ(otherAfter.written, otherAfter.frames);
}

// Commits that follow each other without a pause, on a connection of the pool each and on one
// kept for all of them: the checkpoints the thread runs after them never catch the log up
// before the next one writes, so the commit that finds it past its limit writes it into the
// file itself and the next one starts it afresh. The log never holds much more than the limit.
TEST_F(WalCheckpointsTest, CommitsBackToBackKeepTheLogWithinItsLimit) {
    const struct {
        const char* what;
        bool oneConnection;
    } cases[] = {{"a pooled connection each", false}, {"one connection for all", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            Connection setUp("W");
            setUp.executeScript("drop table if exists small; create table small(n integer)");
        }
        std::unique_ptr<Connection> kept;
        if (c.oneConnection)
            kept = std::make_unique<Connection>("W");
        for (int commit = 0; commit < 6000; ++commit) {
            if (kept) {
                kept->execute("insert into small values(?)", {commit});
            } else {
                Connection("W").execute("insert into small values(?)", {commit});
            }
        }
        const qint64 pageSize = Connection("W").scalar("pragma page_size").toLongLong();
        // One of these commits writes a few pages.
        EXPECT_LE(QFileInfo(path + "-wal").size(), logBytes(kLogPageLimit + 20, pageSize));
        EXPECT_EQ(Connection("W").scalar("select count(*) from small").toInt(), 6000);
        kept.reset();
        WaitForCheckpoints();
    }
}

// A reader that holds its snapshot keeps every checkpoint from restarting the log, which grows
// past its limit while the program saves; once the reader has let go, the next restart cuts the
// log's file back to the limit instead of leaving it at its largest until the program exits.
TEST_F(WalCheckpointsTest, AReaderThatLetTheLogGrowLeavesItsFileCutBackOnceTheLogRestarts) {
    Connection writer("W");
    writer.executeScript("create table small(n integer)");
    const qint64 limit = kLogPageLimit * writer.scalar("pragma page_size").toLongLong();
    sqlite3* reader = OpenBareHandle(path);
    ASSERT_EQ(sqlite3_exec(reader, "begin; select count(*) from big", nullptr, nullptr, nullptr),
              SQLITE_OK);
    for (int commit = 0; commit < 2 * kLogPageLimit / kPagesPerCommit + 1; ++commit)
        commitPages(writer);
    WaitForCheckpoints();
    ASSERT_GT(QFileInfo(path + "-wal").size(), 2 * limit) << "the reader kept the log";
    sqlite3_exec(reader, "commit", nullptr, nullptr, nullptr);
    sqlite3_close_v2(reader);
    // Saves go on as before; the log restarts within a few.
    qint64 size = 0;
    for (int save = 0; save < 50; ++save) {
        writer.execute("insert into small values(?)", {save});
        WaitForCheckpoints();
        size = QFileInfo(path + "-wal").size();
        if (size <= limit && logStateOf(path).frames < quint32(kCheckpointPages))
            break;
    }
    EXPECT_LT(logStateOf(path).frames, quint32(kCheckpointPages)) << "the log restarted";
    EXPECT_LE(size, limit);
    EXPECT_EQ(writer.scalar("select count(*) from big").toInt(), 1);
}

// A run of commits leaves the log's file a little past its limit: the log restarts once it
// holds kLogPageLimit pages, and each frame carries a header beside its page. The thread's
// checkpoint of such a log keeps the file for the log's next round, which the next commit
// starts at the file's beginning, SQLite cutting the file back to the limit: cut to nothing,
// every page of the next round would be written into file space allocated anew.
TEST_F(WalCheckpointsTest, ALogARunOfCommitsLeftPastItsLimitKeepsItsFileForTheNextRound) {
    // The pool keeps a connection open, so no close writes the log into the file.
    { Connection("W").scalar("select count(*) from big"); }
    // The thread's checkpoints wait while the commits fill the log.
    ASSERT_TRUE(DataFileGate::enterExclusive(std::chrono::minutes(1)));
    qint64 pageSize = 0;
    {
        auto writer = Connection::openFile(path);
        pageSize = writer->scalar("pragma page_size").toLongLong();
        for (int commit = 0; commit < 3; ++commit)
            commitPages(*writer);
        // Up to a few pages short of kLogPageLimit, so no commit checkpoints the log itself.
        const qint64 missing = kLogPageLimit - 10 - qint64(logStateOf(path).frames);
        ASSERT_GT(missing, 0);
        writer->execute("insert into big values(randomblob(?))", {missing * pageSize});
    }
    DataFileGate::leaveExclusive();
    const qint64 limit = kLogPageLimit * pageSize;
    ASSERT_LT(logStateOf(path).frames, quint32(kLogPageLimit));
    ASSERT_GT(QFileInfo(path + "-wal").size(), limit) << "the frames' headers";
    WaitForCheckpoints();
    EXPECT_EQ(logStateOf(path).written, logStateOf(path).frames) << "the log written whole";
    EXPECT_GT(QFileInfo(path + "-wal").size(), limit) << "the file kept";
    Connection("W").execute("insert into big values(1)");
    EXPECT_LT(logStateOf(path).frames, quint32(kCheckpointPages)) << "the log restarted";
    EXPECT_EQ(QFileInfo(path + "-wal").size(), limit);
}

// A tool that waits for no lock (a sqlite3 session without a timeout) writes beside the
// program while the thread checkpoints after its commits: the thread's connection closes
// without reaching for the file's lock, which would refuse the tool's writes meanwhile.
TEST_F(WalCheckpointsTest, AToolThatWaitsForNoLockWritesBesideTheCheckpoints) {
    {
        Connection setUp("W");
        setUp.executeScript("create table tool(n integer)");
    }
    std::mutex mutex;
    int written = 0;
    SetCheckpointProbeForTests([&](CheckpointStep step, const QString& file) {
        if (file != path || step != CheckpointStep::Written)
            return;
        std::lock_guard lock(mutex);
        ++written;
    });
    Connection kept("W");
    int refused = 0;
    int writes = 0;
    QString refusal;
    const auto toolWrites = [&] {
        sqlite3* tool = OpenBareHandle(path);
        char* error = nullptr;
        if (sqlite3_exec(tool, "insert into tool values(1)", nullptr, nullptr, &error) !=
            SQLITE_OK) {
            ++refused;
            refusal = QString::fromUtf8(error ? error : "");
        }
        ++writes;
        sqlite3_free(error);
        sqlite3_close_v2(tool);
    };
    for (int round = 0; round < 100; ++round) {
        commitPages(kept);
        // The tool opens the file and writes while the thread checkpoints and closes its
        // connection.
        const auto checkpointed = [&] {
            std::lock_guard lock(mutex);
            return written > round;
        };
        for (int write = 0; write < 1000 && !checkpointed(); ++write)
            toolWrites();
        for (int write = 0; write < 5; ++write)
            toolWrites();
    }
    SetCheckpointProbeForTests({});
    WaitForCheckpoints();
    EXPECT_GE(written, 25) << "checkpoints beside the tool";
    EXPECT_EQ(refused, 0) << refusal.toStdString();
    EXPECT_EQ(kept.scalar("select count(*) from tool").toInt(), writes - refused);
}

// A connection's close waits for the thread's checkpoint of its file, so that the last one
// still writes the log into the file and removes it: a checkpoint's connection left open beside
// it would keep the log.
TEST_F(WalCheckpointsTest, TheLastCloseWaitsForARunningCheckpointAndRemovesTheLog) {
    std::mutex mutex;
    std::condition_variable changed;
    bool written = false;
    bool closeWaits = false;
    bool closed = false;
    SetCheckpointProbeForTests([&](CheckpointStep step, const QString& file) {
        if (file != path)
            return;
        std::unique_lock lock(mutex);
        if (step == CheckpointStep::CloseWaits) {
            closeWaits = true;
        } else {
            written = true;
            changed.notify_all();
            // Held until the close waits for it, or has closed without waiting.
            changed.wait_for(lock, std::chrono::minutes(1), [&] { return closeWaits || closed; });
        }
        changed.notify_all();
    });
    auto writer = Connection::openFile(path);
    commitPages(*writer);
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::minutes(1), [&] { return written; }))
            << "the thread ran no checkpoint";
    }
    bool logLeftByTheClose = true;
    std::thread closer([&] {
        writer.reset();
        logLeftByTheClose = QFile::exists(path + "-wal");
        std::lock_guard lock(mutex);
        closed = true;
        changed.notify_all();
    });
    closer.join();
    SetCheckpointProbeForTests({});
    EXPECT_TRUE(closeWaits) << "the close did not wait for the running checkpoint";
    EXPECT_FALSE(logLeftByTheClose);
    EXPECT_FALSE(QFile::exists(path + "-wal"));
}

// A program that exits right after a commit that asked for a checkpoint, its connections still
// open, leaves its log written into the file: the thread runs what was asked for before it
// stops.
TEST_F(WalCheckpointsTest, CheckpointsAskedForJustBeforeTheExitAreRun) {
    arap::test::SecondProgram program("wal-commit-and-exit", {path});
    EXPECT_EQ(program.answer(), QString("committed"));
    ASSERT_TRUE(program.finish());
    const LogState state = logStateOf(path);
    EXPECT_GE(state.frames, quint32(kCheckpointPages));
    EXPECT_EQ(state.written, state.frames);
}

namespace {

/// Whether `condition` holds within a minute, looked at after each wait for the checkpoints.
bool holdsWithinAMinute(const std::function<bool()>& condition) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (;;) {
        WaitForCheckpoints();
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

// A save larger than the log's limit leaves the log's file cut back to at most the limit once
// its pages are written into the file, with no write after it: at once where no reader holds the
// log, and soon after a reader that held it through the save lets go.
TEST_F(WalCheckpointsTest, ALargeSaveLeavesTheLogsFileCutBackWithoutAnotherWrite) {
    const struct {
        const char* what;
        bool readerDuringTheSave;
    } cases[] = {{"no reader", false}, {"a reader through the save", true}};
    Connection writer("W");
    const qint64 pageSize = writer.scalar("pragma page_size").toLongLong();
    const qint64 limit = kLogPageLimit * pageSize;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sqlite3* reader = nullptr;
        if (c.readerDuringTheSave) {
            reader = OpenBareHandle(path);
            ASSERT_EQ(sqlite3_exec(reader, "begin; select count(*) from big", nullptr, nullptr,
                                   nullptr),
                      SQLITE_OK);
        }
        {
            Transaction tx(writer);
            writer.execute("delete from big");
            writer.execute("insert into big values(randomblob(?))", {2 * limit});
            tx.commit();
        }
        ASSERT_GT(QFileInfo(path + "-wal").size(), 2 * limit) << "the save's pages";
        if (reader) {
            WaitForCheckpoints();
            EXPECT_GT(QFileInfo(path + "-wal").size(), limit) << "the reader holds the log";
            sqlite3_exec(reader, "commit", nullptr, nullptr, nullptr);
            sqlite3_close_v2(reader);
        }
        EXPECT_TRUE(holdsWithinAMinute([&] { return QFileInfo(path + "-wal").size() <= limit; }))
            << QFileInfo(path + "-wal").size();
        EXPECT_EQ(writer.scalar("select length(b) from big").toLongLong(), 2 * limit);
    }
}

// Another connection that writes small commits with a busy timeout and the same limit of the
// log's file, as another program of ours does, beside large saves whose logs are cut back: none
// of its writes is refused or lost, the saves' rows stay, and the log is back within its limit
// after each save.
TEST_F(WalCheckpointsTest, AnotherProgramWritesBesideTheLogsCutBacks) {
    {
        Connection setUp("W");
        setUp.executeScript("create table other(n integer)");
    }
    std::atomic<bool> saving{true};
    int refused = 0;
    int written = 0;
    std::thread otherProgram([&] {
        sqlite3* other = OpenBareHandle(path);
        sqlite3_busy_timeout(other, 10000);
        LimitLogFile(other);
        while (saving) {
            if (sqlite3_exec(other, "insert into other values(1)", nullptr, nullptr, nullptr) ==
                SQLITE_OK)
                ++written;
            else
                ++refused;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        sqlite3_close_v2(other);
    });
    Connection writer("W");
    const qint64 limit = kLogPageLimit * writer.scalar("pragma page_size").toLongLong();
    int cutBack = 0;
    for (int save = 0; save < 6; ++save) {
        {
            Transaction tx(writer);
            writer.execute("delete from big");
            writer.execute("insert into big values(randomblob(?))", {limit + limit / 2});
            tx.commit();
        }
        cutBack += holdsWithinAMinute([&] { return QFileInfo(path + "-wal").size() <= limit; });
    }
    saving = false;
    otherProgram.join();
    EXPECT_EQ(refused, 0);
    EXPECT_GT(written, 0);
    EXPECT_EQ(cutBack, 6);
    EXPECT_EQ(writer.scalar("select count(*) from other").toInt(), written);
    EXPECT_EQ(writer.scalar("select length(b) from big").toLongLong(), limit + limit / 2);
}

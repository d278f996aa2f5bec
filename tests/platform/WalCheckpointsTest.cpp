#include "platform/db/WalCheckpoints.h"
#include "platform/db/DataFileGate.h"
#include "platform/db/Database.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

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

/*
 * Checks that keys drawn from the counters in xt_tablekey follow on without gaps, are never shared
 * and belong to the caller's transaction. The tests draw keys inside a db::Transaction and read
 * maxkey back, which holds the last key handed out, not the next one. Leaving a block without
 * commit() is how a rollback is brought about. The concurrent tests collect the keys of all
 * workers, sort them and compare them with an unbroken run from 1.
 */
#include "data/KeyAllocator.h"
#include "data/Globals.h"
#include "platform/db/Database.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/ProgramFolderFixture.h"

#include <QFile>
#include <algorithm>
#include <atomic>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace arap;

using KeyAllocatorTest = test::ProgramFolderTest;

TEST_F(KeyAllocatorTest, FirstKeysCountersAndRollback) {
    db::Connection c(PoolDataDef);
    {
        db::Transaction tx(c);
        EXPECT_EQ(GetNextKey(c, "aa_company"), 1);
        EXPECT_EQ(GetNextKey(c, "aa_company"), 2);
        tx.commit();
    }
    EXPECT_EQ(c.scalar("select maxkey from xt_tablekey where tablename='aa_company'").toInt(), 2);

    // Sets the counter by hand: the next key comes from the stored maxkey, so 41 gives 42.
    c.execute("update xt_tablekey set maxkey=41 where tablename='aa_company'");
    {
        db::Transaction tx(c);
        EXPECT_EQ(GetNextKey(c, "aa_company"), 42);
        // rolled back: the key is handed out again
    }
    {
        db::Transaction tx(c);
        EXPECT_EQ(GetNextKey(c, "aa_company"), 42);
        tx.commit();
    }
    EXPECT_EQ(c.scalar("select maxkey from xt_tablekey where tablename='aa_company'").toInt(), 42);
}

TEST_F(KeyAllocatorTest, RangesContinueTheCounterAndRollBack) {
    db::Connection c(PoolDataDef);
    {
        db::Transaction tx(c);
        EXPECT_EQ(GetNextKeys(c, "ss_saledetail", 20), 1); // keys 1..20
        EXPECT_EQ(GetNextKey(c, "ss_saledetail"), 21);
        EXPECT_EQ(GetNextKeys(c, "ss_saledetail", 3), 22); // keys 22..24
        tx.commit();
    }
    {
        // Ends without a commit, so keys 25..29 are given back and the counter reads 24 again.
        db::Transaction tx(c);
        EXPECT_EQ(GetNextKeys(c, "ss_saledetail", 5), 25);
    }
    EXPECT_EQ(c.scalar("select maxkey from xt_tablekey where tablename='ss_saledetail'").toInt(),
              24);
    // An empty range must end in an exception, since any number returned would be a key nobody
    // reserved.
    EXPECT_THROW(GetNextKeys(c, "ss_saledetail", 0), db::DbError);
}

TEST_F(KeyAllocatorTest, AFailureThrowsInsteadOfHandingOutAKey) {
    db::Connection c(PoolDataDef);
    // With its counter table gone the allocator has nothing to count from, and the caller must
    // hear of it by exception.
    c.execute("drop table xt_tablekey");
    EXPECT_THROW(GetNextKey(c, "aa_company"), db::DbError);
}

// A counter behind the keys its table holds (a tool stored rows without raising it) never hands
// out a stored key: it moves past the table's highest key, once, and says so in the error log. A
// counter whose next keys are free stays as it is, gaps below it or keys above them included.
TEST_F(KeyAllocatorTest, AKeyAlreadyStoredMovesTheCounterPastTheTablesKeys) {
    // In the case of a range over one stored key, counter 4 and count 5 would give 5..9, which
    // covers the stored 7. The range handed out is 10..14 instead, past the stored key and the
    // whole refused range. With 11 stored, 5..9 is free and is handed out as it is.
    const struct {
        const char* what;
        const char* table;
        QList<int> stored;
        int counter; // -1: no counter yet
        int count;
        int first; // the first key handed out
        int moved; // the error-log lines it wrote
    } cases[] = {
        {"a key below the stored ones", "aa_company", {1, 2, 3, 4, 5}, 2, 1, 6, 1},
        {"the first key of a table a tool filled", "aa_staff", {1, 2}, -1, 1, 3, 1},
        {"a range over one stored key", "ss_saledetail", {7}, 4, 5, 10, 1},
        {"a range that ends below a stored key", "ss_chargedetail", {11}, 4, 5, 5, 0},
        {"a counter past the stored keys, gaps below it", "aa_goods", {1, 3}, 10, 1, 11, 0},
        {"a name that is no table", "bench_keys", {}, 4, 1, 5, 0},
    };
    db::Connection c(PoolDataDef);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const QString key = KeyColumnOf(k.table);
        // Removes any counter row, so that -1 below really means a table without a counter.
        c.execute("delete from xt_tablekey where tablename=?", {k.table});
        if (k.counter >= 0)
            c.execute("insert into xt_tablekey(tablename,maxkey) values(?,?)",
                      {k.table, k.counter});
        // "bench_keys" has a counter but no table, so there is nothing to empty and its list of
        // stored keys is empty too.
        if (c.hasTable(k.table))
            c.execute(QString("delete from %1").arg(k.table));
        for (const int stored : k.stored)
            c.execute(QString("insert into %1(%2) values(?)").arg(k.table, key), {stored});
        // The log grows from case to case, so only lines past this mark belong to the current one.
        const int linesBefore = test::ErrorLogLines().size();
        db::Transaction tx(c);
        EXPECT_EQ(GetNextKeys(c, k.table, k.count), k.first);
        EXPECT_EQ(c.scalar("select maxkey from xt_tablekey where tablename=?", {k.table}).toInt(),
                  k.first + k.count - 1);
        // A further single key follows directly, 15 after 10..14. The log is read after this call,
        // so a second move of the counter would show up as an extra line.
        EXPECT_EQ(GetNextKey(c, k.table), k.first + k.count);
        const QStringList lines = test::ErrorLogLines().mid(linesBefore);
        // Stops the test on a mismatch, because lines[0] is read next.
        ASSERT_EQ(lines.size(), k.moved);
        if (k.moved) {
            EXPECT_TRUE(lines[0].contains("[GetNextKey_10000]") && lines[0].contains(k.table))
                << lines[0].toStdString();
        }
        tx.commit();
    }
}

TEST_F(KeyAllocatorTest, ConcurrentAllocatorsNeverShareAKey) {
    constexpr int kThreads = 8;
    constexpr int kKeys = 1000;
    // Each thread appends only to its own inner vector and the outer one is not resized while they
    // run, so no lock is needed.
    std::vector<std::vector<int>> keys(kThreads);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &keys, &failures] {
            try {
                db::Connection c(PoolDataDef);
                for (int i = 0; i < kKeys; ++i) {
                    // One transaction per key lets the threads interleave between any two keys.
                    db::Transaction tx(c);
                    keys[t].push_back(GetNextKey(c, "xt_log"));
                    tx.commit();
                }
            } catch (...) {
                // An exception that left the thread function would end the whole test program, so
                // it is counted and checked after the join.
                ++failures;
            }
        });
    for (auto& th : threads)
        th.join();
    ASSERT_EQ(failures.load(), 0);
    std::vector<int> all;
    for (const auto& k : keys)
        all.insert(all.end(), k.begin(), k.end());
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), size_t(kThreads * kKeys));
    // 8000 keys without a duplicate, the lowest 1 and the highest 8000, can only be the full run
    // 1..8000.
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    EXPECT_EQ(all.front(), 1);
    EXPECT_EQ(all.back(), kThreads * kKeys);
}

// Single keys and ranges from 8 threads of this process and from a second process at once:
// every key is handed out exactly once and the counter has stored every one of them.
TEST_F(KeyAllocatorTest, RangesFromThreadsAndProcessesNeverOverlap) {
    constexpr int kThreads = 8;
    constexpr int kSteps = 300;
    const QString file = ProgramFolder + '/' + DataFileName();
    const auto allocate = [](db::Connection& c, int step, std::vector<int>& out) {
        // Sizes cycle through 1..5, so five steps take 15 keys; size 1 goes through GetNextKey to
        // mix both calls on one counter.
        const int n = 1 + step % 5;
        db::Transaction tx(c);
        const int first =
            n == 1 ? GetNextKey(c, "ss_saledetail") : GetNextKeys(c, "ss_saledetail", n);
        tx.commit();
        // Keys are noted only after the commit, so a range that was rolled back is never counted
        // as handed out.
        for (int k = 0; k < n; ++k)
            out.push_back(first + k);
    };
    const QString childFile = ProgramFolder + "/child-keys.txt";
    // No connection may be open across the fork: the child opens its own.
    dm_->ReleaseConnections();
    // Forks before the threads start: a child gets only the calling thread, and a lock held by
    // another one would stay locked in it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Stays 1 until the keys are written, so an exception or a file that can't be opened
        // reaches the parent as a failed exit.
        int status = 1;
        try {
            auto c = db::Connection::openFile(file);
            std::vector<int> mine;
            for (int i = 0; i < kSteps * 4; ++i)
                allocate(*c, i, mine);
            // The child's memory is its own, so its keys travel back in a file, which is closed at
            // the end of the try block, before _exit.
            QFile out(childFile);
            if (out.open(QIODevice::WriteOnly)) {
                for (int k : mine)
                    out.write(QByteArray::number(k) + '\n');
                status = 0;
            }
        } catch (...) {
        }
        // Leaves at once, without returning into the test runner or tearing down the folder the
        // parent still uses.
        _exit(status);
    }
    std::vector<std::vector<int>> keys(kThreads);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            try {
                db::Connection c(PoolDataDef);
                for (int i = 0; i < kSteps; ++i)
                    allocate(c, i + t, keys[t]);
            } catch (...) {
                ++failures;
            }
        });
    for (auto& th : threads)
        th.join();
    int status = -1;
    // Waits only after the parent's own threads are done, so both processes allocate at the same
    // time.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(failures.load(), 0);
    std::vector<int> all;
    for (const auto& k : keys)
        all.insert(all.end(), k.begin(), k.end());
    QFile in(childFile);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = in.readAll().split('\n');
    for (const QByteArray& line : lines)
        if (!line.isEmpty())
            all.push_back(line.toInt());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    EXPECT_EQ(all.front(), 1);
    // The threads take 8 * 900 keys and the child 3600, so 10800 distinct keys must end at 10800.
    EXPECT_EQ(all.back(), int(all.size()));
    db::Connection c(PoolDataDef);
    EXPECT_EQ(c.scalar("select maxkey from xt_tablekey where tablename='ss_saledetail'").toInt(),
              int(all.size()));
}

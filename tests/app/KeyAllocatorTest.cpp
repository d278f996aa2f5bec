/*
 * Checks that GetNextKey hands out consecutive keys per table name from the counters in
 * xt_tablekey, inside the caller's transaction. A commit keeps the counter's step and a rollback
 * takes it back, a database failure throws, and parallel connections never receive the same key.
 */
#include "app/KeyAllocator.h"
#include "app/Globals.h"
#include "platform/db/Database.h"
#include "tests/support/ProgramFolderFixture.h"

#include <algorithm>
#include <atomic>
#include <thread>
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
    // maxkey holds the last key handed out, not the next one: after keys 1 and 2 it is 2.
    EXPECT_EQ(c.scalar("select maxkey from xt_tablekey where tablename='aa_company'").toInt(), 2);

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

TEST_F(KeyAllocatorTest, AFailureThrowsInsteadOfHandingOutAKey) {
    db::Connection c(PoolDataDef);
    c.execute("drop table xt_tablekey");
    EXPECT_THROW(GetNextKey(c, "aa_company"), db::DbError);
}

TEST_F(KeyAllocatorTest, ConcurrentAllocatorsNeverShareAKey) {
    constexpr int kThreads = 8;
    constexpr int kKeys = 1000;
    std::vector<std::vector<int>> keys(kThreads);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    // The outer vector has its full size before the threads start, so each thread appends to its
    // own inner vector without a lock. The index t is captured by value because the loop goes on
    // changing it.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &keys, &failures] {
            // An exception leaving a thread's function would end the whole process, so it is
            // counted here and checked after the join.
            try {
                db::Connection c(PoolDataDef);
                for (int i = 0; i < kKeys; ++i) {
                    db::Transaction tx(c);
                    keys[t].push_back(GetNextKey(c, "xt_log"));
                    tx.commit();
                }
            } catch (...) {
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
    // With 8000 keys, no two equal, the lowest 1 and the highest 8000, there can be no gap either.
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    EXPECT_EQ(all.front(), 1);
    EXPECT_EQ(all.back(), kThreads * kKeys);
}

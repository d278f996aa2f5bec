#include "platform/sys/OfferedWork.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <thread>

using namespace arap;

namespace {

/// A flag one thread raises and another waits for, a minute at most.
class Flag {
public:
    void raise() {
        std::lock_guard lock(mutex_);
        up_ = true;
        changed_.notify_all();
    }
    bool waitUp() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::minutes(1), [&] { return up_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool up_ = false;
};

} // namespace

// The thread that takes offers is kept busy by a first offer, so a second one is done by its
// caller at done(), at once and once, its failure raised there; the first, begun on the
// thread, is waited for and its own failure raised too. With the thread free an offer runs
// there.
TEST(OfferedWork, ACallerDoesWhatNoThreadHasBegunAndWaitsOnlyForWorkUnderWay) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        Flag busyBegun, release;
        std::thread::id busyOn;
        OfferedWork busy([&] {
            busyOn = std::this_thread::get_id();
            busyBegun.raise();
            ASSERT_TRUE(release.waitUp());
            if (fails)
                throw std::runtime_error("busy");
        });
        ASSERT_TRUE(busyBegun.waitUp()) << "the offer was never begun by a thread";

        int runs = 0;
        std::thread::id ranOn;
        OfferedWork second([&] {
            ++runs;
            ranOn = std::this_thread::get_id();
            if (fails)
                throw std::runtime_error("second");
        });
        if (fails)
            EXPECT_THROW(second.done(), std::runtime_error);
        else
            EXPECT_NO_THROW(second.done());
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(ranOn, std::this_thread::get_id());

        release.raise();
        if (fails)
            EXPECT_THROW(busy.done(), std::runtime_error);
        else
            EXPECT_NO_THROW(busy.done());
        EXPECT_NE(busyOn, std::this_thread::get_id());
        // done() once more neither runs the work again nor raises again.
        EXPECT_NO_THROW(second.done());
        EXPECT_EQ(runs, 1);
    }
}

// An offer left without done() is still done, once, before it goes: what it reaches may go
// with the caller.
TEST(OfferedWork, AnOfferLeftWithoutDoneIsDoneBeforeItGoes) {
    for (int i = 0; i < 50; ++i) {
        int runs = 0;
        { OfferedWork offer([&] { ++runs; }); }
        EXPECT_EQ(runs, 1);
    }
}

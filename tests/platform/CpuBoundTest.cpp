// The sweeps' bound of CPU time an input: what the reading thread spends is weighed while it
// reads, so a reading that would never end is named; time spent waiting, or by other threads,
// is not the reading's.
#include "tests/support/Mutations.h"

#include <gtest/gtest-spi.h>

#include <atomic>

namespace arap {
namespace {

/// Spins the calling thread until `done` or it has spent `seconds` of CPU.
void spinCpu(double seconds, const std::atomic<bool>& done) {
    clockid_t clock{};
    pthread_getcpuclockid(pthread_self(), &clock);
    const double until = test::CpuSecondsOf(clock) + seconds;
    volatile std::uint64_t work = 0;
    while (!done && test::CpuSecondsOf(clock) < until)
        for (int i = 0; i < 10000; ++i)
            work = work + std::uint64_t(i);
}

// An input that spins past the bound is named while it still reads, and fails the test when it
// ends; one within the bound passes.
TEST(CpuBound, AnInputPastTheBoundIsNamedWhileItReads) {
    std::atomic<bool> named{false};
    QString input;
    test::CpuBound bound(0.2, [&](const QString& what, double seconds) {
        input = what;
        EXPECT_GT(seconds, 0.2);
        named = true;
    });
    EXPECT_TRUE(bound.weigh(QStringLiteral("copy 6"), [] {}));
    bound.begin(QStringLiteral("copy 7 (3 bits flipped)"));
    spinCpu(60, named); // a reading that never ends, but for the watcher
    EXPECT_TRUE(named);
    EXPECT_EQ(input, QStringLiteral("copy 7 (3 bits flipped)"));
    EXPECT_NONFATAL_FAILURE(bound.end(), "copy 7 (3 bits flipped) took");
    EXPECT_TRUE(bound.weigh(QStringLiteral("copy 8"), [] {}));
}

// Waiting (for a server, a disk, another thread) and other threads' work cost the reading
// nothing: a busy machine does not fail a sweep.
TEST(CpuBound, WaitingAndOtherThreadsCostTheReadingNothing) {
    std::atomic<bool> named{false};
    test::CpuBound bound(0.2, [&](const QString&, double) { named = true; });
    EXPECT_TRUE(bound.weigh(QStringLiteral("copy 1"), [] {
        std::atomic<bool> never{false};
        std::thread other([&] { spinCpu(0.6, never); });
        other.join();
    }));
    EXPECT_FALSE(named);
}

} // namespace
} // namespace arap

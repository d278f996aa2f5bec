#include "data/LatestLoadQueue.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace arap;

// Loads asked for while one runs wait; of those waiting only the latest runs, after the running
// one has finished; a finish with nothing waiting leaves the queue idle.
TEST(LatestLoadQueue, OneAtATimeLatestWaitingRunsNext) {
    LatestLoadQueue queue;
    QStringList started;
    const auto load = [&](const char* name) { return [&started, name] { started << name; }; };
    queue.request(load("A"));
    queue.request(load("B"));
    queue.request(load("C"));
    EXPECT_EQ(started, QStringList{"A"});
    queue.finished();
    EXPECT_EQ(started, (QStringList{"A", "C"}));
    EXPECT_TRUE(queue.running());
    queue.finished();
    EXPECT_FALSE(queue.running());
    queue.request(load("D"));
    EXPECT_EQ(started, (QStringList{"A", "C", "D"}));
}

/*
 * Serves the time from a pinned moment while a valid one is set, otherwise from the system; the
 * mutex guards that moment.
 */
#include "platform/sys/Clock.h"

#include <atomic>
#include <mutex>

namespace arap {
namespace {
std::mutex clockMutex;
QDateTime fixedMoment;
// Atomic, so generation() needs no lock.
std::atomic<quint64> clockGeneration{1};
} // namespace

QDateTime Clock::now() {
    {
        std::lock_guard lock(clockMutex);
        if (fixedMoment.isValid())
            return fixedMoment;
    }
    return QDateTime::currentDateTime();
}

void Clock::setFixed(const QDateTime& moment) {
    std::lock_guard lock(clockMutex);
    fixedMoment = moment;
    ++clockGeneration;
}

void Clock::advanceFixed(qint64 msecs) {
    std::lock_guard lock(clockMutex);
    if (fixedMoment.isValid())
        fixedMoment = fixedMoment.addMSecs(msecs);
    // Rises even when nothing is pinned and the time has not moved; a cache is then merely
    // rebuilt.
    ++clockGeneration;
}

quint64 Clock::generation() {
    return clockGeneration.load();
}

bool Clock::isFixed() {
    std::lock_guard lock(clockMutex);
    return fixedMoment.isValid();
}

} // namespace arap

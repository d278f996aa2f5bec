/*
 * Shifts the real-time clock by reading it, adding a signed millisecond offset and writing the sum
 * back; on platforms other than Linux it refuses.
 */
#include "platform/sys/SystemClockSetter.h"

#include <ctime>

namespace arap {

namespace {

class PosixClockSetter final : public SystemClockSetter {
public:
    bool adjustBy(qint64 offsetMs) override {
#if defined(Q_OS_LINUX)
        timespec now{};
        if (clock_gettime(CLOCK_REALTIME, &now) != 0)
            return false;
        qint64 ns = qint64(now.tv_nsec) + (offsetMs % 1000) * 1000000;
        qint64 seconds = qint64(now.tv_sec) + offsetMs / 1000;
        // Division truncates toward zero, so -1500 ms adds -1 s and -500000000 ns. One borrow or
        // carry brings the nanoseconds back to 0..999999999, the range clock_settime accepts.
        if (ns < 0) {
            ns += 1000000000;
            --seconds;
        } else if (ns >= 1000000000) {
            ns -= 1000000000;
            ++seconds;
        }
        const timespec target{time_t(seconds), long(ns)};
        // The kernel refuses (EPERM) unless the process holds CAP_SYS_TIME.
        return clock_settime(CLOCK_REALTIME, &target) == 0;
#else
        Q_UNUSED(offsetMs);
        return false;
#endif
    }
};

} // namespace

SystemClockSetter& DefaultSystemClockSetter() {
    static PosixClockSetter setter;
    return setter;
}

} // namespace arap

#pragma once
#include <QtGlobal>

namespace arap {

/// Moves the computer's clock. Behind an interface so that tests never touch the real clock.
class SystemClockSetter {
public:
    virtual ~SystemClockSetter() = default;
    /// Moves the clock forward by `offsetMs` (backward when negative). Returns false when the
    /// change is not permitted or fails; the clock is then unchanged.
    virtual bool adjustBy(qint64 offsetMs) = 0;
};

/// The real clock. On Linux only a process with the capability to set the time (CAP_SYS_TIME,
/// normally not a desktop user's program) may change it; everywhere else it refuses.
SystemClockSetter& DefaultSystemClockSetter();

} // namespace arap

#pragma once
#include <QDateTime>

namespace arap {

/// The one clock that business code reads. Tests pin it to a fixed moment; the program
/// leaves it on the system's local time.
class Clock {
public:
    /// Current local date and time (the pinned moment when one is set).
    static QDateTime now();
    static QDate today() { return now().date(); }
    /// Pins the clock; an invalid value returns it to the system clock.
    static void setFixed(const QDateTime& moment);
    /// Moves a pinned clock forward (tests of waits and time-outs).
    static void advanceFixed(qint64 msecs);
    static bool isFixed();
    /// Changes whenever the clock is pinned or moved: lets callers cache texts of "now".
    static quint64 generation();
};

} // namespace arap

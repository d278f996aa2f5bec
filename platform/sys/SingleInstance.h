#pragma once
#include <QString>

namespace arap {

/// A process-wide named lock (a flock'ed file in the runtime folder) that stands for a named
/// mutex: the first holder keeps it until the process ends.
class SingleInstance {
public:
    /// Tries to take the lock named `name`. Returns false when another process holds it.
    /// The lock, once taken, is held until release() or the end of the process.
    static bool acquire(const QString& name);
    static void release();
    static QString lockPath(const QString& name);
};

} // namespace arap

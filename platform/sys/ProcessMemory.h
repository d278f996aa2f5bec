#pragma once

namespace arap {

/// How the process's memory allocator treats what the windows free: memory freed stays with the
/// process for the next large table (up to a few hundred megabytes) instead of going back to
/// the system. It holds for every thread of the process, the GUI thread's memory included. Call
/// first in main, before any thread starts.
void SetUpProcessMemory();

} // namespace arap

#pragma once

namespace arap {

/// How the process's memory allocator treats what the windows free: memory freed stays with the
/// process for the next large table (up to a few hundred megabytes) instead of going back to
/// the system. Call first in main, before any thread starts.
void SetUpProcessMemory();

} // namespace arap

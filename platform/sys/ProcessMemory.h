#pragma once

namespace arap {

/// How the process's memory allocator gives back what the program frees, for every thread
/// alike. Each thread's heap keeps at most kKeptAtTopBytes free at its end, and a block of
/// kMappedBlockBytes or more is mapped on its own and goes back when it is freed, whatever
/// blocks were freed before: left to itself the allocator raises both limits after each large
/// block freed, up to 64 MB a thread, and a pool of threads that built large tables then keeps
/// that much each. Free memory inside a heap (between blocks still in use, which is where most
/// of a large table's memory lies once it is freed) goes back at GiveBackFreedMemory. Call first
/// in main, before any thread starts.
///
/// Only the worker of large tables keeps memory for its next table, as rows of its own
/// (SpareRows, platform/memtable/MemTable.h), not as free memory of the allocator.
void SetUpProcessMemory();

/// The free memory each thread's heap keeps at its end.
inline constexpr int kKeptAtTopBytes = 2 << 20;

/// The size from which a block is mapped on its own.
inline constexpr int kMappedBlockBytes = 1 << 20;

/// Asks for the free memory of every thread's heap to go back to the system, after a large
/// table was freed: the allocator itself gives back only the free end of a heap, which a block
/// still in use there (a connection's page cache, a string kept for later) holds in place. The
/// trim runs soon after on a thread of its own, so the caller is not held for it (some 200 ms
/// for the 1.4 GB of a list of 600,000 bills); requests that come while one is waiting are one
/// trim. Callable from any thread; never throws.
void GiveBackFreedMemory();

/// Waits until the trims asked for so far have run, for a caller that must see the memory given
/// back (a test, a benchmark's figure).
void WaitForFreedMemory();

} // namespace arap

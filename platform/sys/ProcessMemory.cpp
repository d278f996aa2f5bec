#include "platform/sys/ProcessMemory.h"

#include "platform/sys/ForkSafeState.h"

#include <condition_variable>
#include <cstdint>
#include <malloc.h>
#include <mutex>
#include <system_error>
#include <thread>

namespace arap {

namespace {

/// The trims asked for and run (ForkSafeState: tables may be freed during the process's exit; a
/// forked child starts the thread when it asks).
struct Trims {
    std::mutex mutex;
    std::condition_variable changed;
    std::uint64_t asked = 0; ///< requests so far
    std::uint64_t run = 0;   ///< requests the trims that have run answered
    bool started = false;
};

Trims& trims() {
    return ForkSafeState<Trims>();
}

/// Runs a trim for the requests that came before it, one after another, for as long as the
/// process runs.
void runTrims(Trims& t) {
    std::unique_lock lock(t.mutex);
    for (;;) {
        t.changed.wait(lock, [&] { return t.asked > t.run; });
        const std::uint64_t answered = t.asked;
        lock.unlock();
        malloc_trim(0);
        lock.lock();
        t.run = answered;
        t.changed.notify_all();
    }
}

} // namespace

void SetUpProcessMemory() {
    // Each setting also keeps the allocator from raising the others as blocks are freed.
    mallopt(M_TRIM_THRESHOLD, kKeptAtTopBytes);
    mallopt(M_MMAP_THRESHOLD, kMappedBlockBytes);
}

void GiveBackFreedMemory() {
    Trims& t = trims();
    {
        std::lock_guard lock(t.mutex);
        ++t.asked;
        if (!t.started) {
            try {
                std::thread(runTrims, std::ref(t)).detach();
                t.started = true;
            } catch (const std::system_error&) {
                // No thread to be had: the memory stays until a later request finds one.
                t.run = t.asked;
                return;
            }
        }
    }
    t.changed.notify_all();
}

void WaitForFreedMemory() {
    Trims& t = trims();
    std::unique_lock lock(t.mutex);
    const std::uint64_t asked = t.asked;
    t.changed.wait(lock, [&] { return t.run >= asked; });
}

} // namespace arap

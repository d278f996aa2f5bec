#pragma once

#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace arap {

/// Runs work(0) … work(count - 1), each but the first on a thread of its own while the calling
/// thread runs the first; one that gets no thread runs on the calling thread after it. `work`
/// must not throw: what it may fail with it keeps for the caller to raise once all have ended.
template <typename Work> void SideBySide(std::size_t count, const Work& work) {
    std::vector<std::thread> threads;
    std::size_t onThreads = 1;
    try {
        for (; onThreads < count; ++onThreads)
            threads.emplace_back([&work, s = onThreads] { work(s); });
    } catch (const std::system_error&) {
    }
    work(0);
    for (std::size_t s = onThreads; s < count; ++s)
        work(s);
    for (std::thread& t : threads)
        t.join();
}

} // namespace arap

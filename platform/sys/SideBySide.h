#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace arap {

/// Runs `steps` steps of `count` pieces each, work(step, 0) … work(step, count - 1), side by
/// side on the calling thread and count - 1 threads started once for all the steps: the calling
/// thread runs each step's first piece and whoever is free takes the next one not yet taken, so
/// that a thread the machine is slow to run holds no step up (the calling thread takes its
/// pieces), and where no thread could be started the calling thread runs them all. Between two
/// steps, once every piece of the one has ended and before any of the next begins, between(step)
/// runs on the calling thread: false or a throw ends the work there (the throw passed on once
/// every thread has ended). A piece of work throws nothing.
template <typename Work, typename Between>
void SideBySideInSteps(std::size_t count, int steps, const Work& work, const Between& between) {
    std::mutex mutex;
    std::condition_variable changed;
    int step = 0; // `steps` once the work has ended
    std::size_t taken = 1, ended = 0; // of the step's pieces, the first the calling thread's
    // Runs pieces of the step until none is left to take; the lock held before and after.
    const auto takePieces = [&](std::unique_lock<std::mutex>& lock) {
        while (step < steps && taken < count) {
            const std::size_t piece = taken++;
            const int at = step;
            lock.unlock();
            work(at, piece);
            lock.lock();
            if (++ended == count)
                changed.notify_all();
        }
    };
    std::vector<std::thread> threads;
    try {
        for (std::size_t t = 1; t < count; ++t)
            threads.emplace_back([&] {
                std::unique_lock lock(mutex);
                while (step < steps) {
                    takePieces(lock);
                    changed.wait(lock, [&] { return step >= steps || taken < count; });
                }
            });
    } catch (const std::system_error&) {
    }
    std::exception_ptr failure;
    {
        std::unique_lock lock(mutex);
        for (;;) {
            const int at = step;
            lock.unlock();
            work(at, 0);
            lock.lock();
            ++ended;
            takePieces(lock);
            changed.wait(lock, [&] { return ended == count; });
            bool next = false;
            if (step + 1 < steps) {
                lock.unlock();
                try {
                    next = between(step);
                } catch (...) {
                    failure = std::current_exception();
                }
                lock.lock();
            }
            if (!next) {
                step = steps;
                changed.notify_all();
                break;
            }
            ++step;
            taken = 1;
            ended = 0;
            changed.notify_all();
        }
    }
    for (std::thread& t : threads)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
}

/// Runs work(0) … work(count - 1) side by side on the calling thread and count - 1 threads of
/// their own (SideBySideInSteps, one step). `work` must not throw: what it may fail with it
/// keeps for the caller to raise once all have ended.
template <typename Work> void SideBySide(std::size_t count, const Work& work) {
    SideBySideInSteps(count, 1, [&work](int, std::size_t piece) { work(piece); },
                      [](int) { return false; });
}

} // namespace arap

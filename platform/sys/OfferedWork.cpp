#include "platform/sys/OfferedWork.h"

#include "platform/sys/ForkSafeState.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace arap {

struct OfferedWork::State {
    std::mutex mutex;
    std::condition_variable finished;
    std::function<void()> work;
    bool begun = false; ///< by the thread or by the caller, whichever came first
    bool done = false;
    std::exception_ptr failure;
};

namespace {

/// The offers not yet looked at, and the thread that takes them (ForkSafeState: a forked child
/// starts its own at its first offer).
struct Offers {
    std::mutex mutex;
    std::condition_variable offered;
    std::deque<std::shared_ptr<OfferedWork::State>> waiting;
    bool started = false;
};

Offers& offers() {
    return ForkSafeState<Offers>();
}

/// Runs what `state` holds unless it was begun elsewhere; true when it ran here. An offer the
/// thread looks at after its caller did the work is only dropped: what the work reaches may be
/// gone.
bool beginHere(OfferedWork::State& state) {
    {
        std::lock_guard lock(state.mutex);
        if (state.begun)
            return false;
        state.begun = true;
    }
    std::exception_ptr failure;
    try {
        state.work();
    } catch (...) {
        failure = std::current_exception();
    }
    std::lock_guard lock(state.mutex);
    state.failure = failure;
    state.done = true;
    state.finished.notify_all();
    return true;
}

void takeOffers(Offers& o) {
    std::unique_lock lock(o.mutex);
    for (;;) {
        o.offered.wait(lock, [&] { return !o.waiting.empty(); });
        const std::shared_ptr<OfferedWork::State> next = std::move(o.waiting.front());
        o.waiting.pop_front();
        lock.unlock();
        beginHere(*next);
        lock.lock();
    }
}

} // namespace

OfferedWork::OfferedWork(std::function<void()> work) : state_(std::make_shared<State>()) {
    state_->work = std::move(work);
    Offers& o = offers();
    {
        std::lock_guard lock(o.mutex);
        if (!o.started) {
            try {
                std::thread(takeOffers, std::ref(o)).detach();
                o.started = true;
            } catch (const std::system_error&) {
                // No thread to be had: the caller does the work; a later offer tries again.
                return;
            }
        }
        o.waiting.push_back(state_);
    }
    o.offered.notify_one();
}

void OfferedWork::done() {
    if (finished_)
        return;
    finished_ = true;
    if (!beginHere(*state_)) {
        std::unique_lock lock(state_->mutex);
        state_->finished.wait(lock, [&] { return state_->done; });
    }
    std::exception_ptr failure;
    {
        std::lock_guard lock(state_->mutex);
        failure = std::move(state_->failure);
    }
    if (failure)
        std::rethrow_exception(failure);
}

OfferedWork::~OfferedWork() {
    if (finished_)
        return;
    try {
        done();
    } catch (...) {
        // What failed was never asked for.
    }
}

} // namespace arap

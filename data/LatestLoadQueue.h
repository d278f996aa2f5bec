#pragma once
#include <functional>
#include <utility>

namespace arap {

/// Runs the loads of one window one at a time, so that two loads never fill the same table: a
/// load asked for while another runs waits, and of the loads waiting only the latest one runs,
/// once the running one has finished. GUI thread.
class LatestLoadQueue {
public:
    /// Starts `load` now, or after the running load when one runs (replacing any waiting load).
    /// `load` must lead to exactly one finished() call.
    void request(std::function<void()> load) {
        if (running_) {
            waiting_ = std::move(load);
            return;
        }
        running_ = true;
        load();
    }
    /// The running load has ended (also by failure): the waiting load, if any, starts.
    void finished() {
        running_ = false;
        if (waiting_)
            request(std::exchange(waiting_, nullptr));
    }
    bool running() const { return running_; }
    /// A load waits for the running one: what the running one reads has been asked for again.
    bool waiting() const { return bool(waiting_); }

private:
    bool running_ = false;
    std::function<void()> waiting_;
};

} // namespace arap

#pragma once
#include <functional>
#include <memory>

namespace arap {

/// Work offered to a thread that stays for the process (one for every offer, taking them one
/// after another), for the caller to do itself when that thread has not begun it by the time
/// the caller needs it done: a count beside its page. The caller never waits for a thread to
/// be woken and given a core, which on a busy machine can take longer than a small count; it
/// waits only for work a thread has under way. `work` runs once, on that thread or on the caller's;
/// what it reaches must outlive done().
class OfferedWork {
public:
    explicit OfferedWork(std::function<void()> work);
    /// Does the work here unless the thread has begun it, then waits for it; rethrows what the
    /// work threw. Called once; the destructor calls it when the caller did not.
    void done();
    ~OfferedWork();
    OfferedWork(const OfferedWork&) = delete;
    OfferedWork& operator=(const OfferedWork&) = delete;

    struct State;

private:
    std::shared_ptr<State> state_;
    bool finished_ = false;
};

} // namespace arap

#pragma once
#include <pthread.h>

namespace arap {

/// The process's one state of type `T` that a thread of its own works with (a queue of work and
/// its thread). Never destroyed: the process's last work may come during its exit, after the
/// thread has stopped. A child forked from the process gets a state of its own, made afresh,
/// without the thread: the parent's may be locked by that thread, which the child does not have.
template <class T> T& ForkSafeState() {
    static T* state = nullptr;
    static const bool made = [] {
        state = new T;
        pthread_atfork(nullptr, nullptr, [] { state = new T; });
        return true;
    }();
    (void)made;
    return *state;
}

} // namespace arap

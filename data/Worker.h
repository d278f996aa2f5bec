#pragma once
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

// Background work of the windows.
//
// Windows reach this through RunBehindWaitBox and RunOnWorker (app/ui/BehindWaitBox.h), which
// wrap the pattern below; it is spelt out here for the rare step sequence they do not fit.
//
// A window runs its slow work (database, files, network) on a worker thread and hands every
// step that touches widgets back to the GUI thread:
//
//     void TFrm_Example::startLoad() {
//         StartWorker([self = QPointer<TFrm_Example>(this)] {
//             QString filter;
//             if (!RunOnMainThread(self, [&] {
//                     ShowWaitOverlay(self, true, WaitLoadText);
//                     filter = self->filterText();
//                 }))
//                 return; // the window has closed
//             MemTable rows;
//             SelectIntoMemTable(..., rows, filter, ...);
//             RunOnMainThread(self, [&] {
//                 self->showRows(std::move(rows));
//                 ShowWaitOverlay(self, false, QString());
//             });
//         });
//     }
//
// Rules for a body:
// - Take the window as a QPointer made on the GUI thread (in the capture list, as above) and
//   touch the window and its members only inside main-thread steps. A window may close while
//   the body runs; its later steps are then skipped, never run on a destroyed window.
// - Fill local results (memory tables, texts, counts) on the worker and hand them over in a
//   step; never write into the window's own members from the worker.
// - A body catches its own failures, logs them and reports them through a step. What escapes
//   is logged with the code "worker_10000" and ends the worker.
namespace arap {

class MemTable;

/// Where a worker runs.
enum class WorkerLane {
    /// A thread of the pool; any number run at a time.
    Any,
    /// The one thread that builds and frees the windows' large tables (a partner's open bills
    /// as offset lines, their allocation), one piece of work after another. It stays, so the
    /// rows of the tables it freed, which it keeps up to a bound (SpareRows,
    /// platform/memtable/MemTable.h), serve the next: memory the system hands over anew has its
    /// pages faulted in one at a time.
    LargeTables,
};

/// Runs `body` once on a worker thread of `lane` and returns at once. Workers are neither kept,
/// cancelled nor joined by their callers. Callable from any thread.
void StartWorker(std::function<void()> body, WorkerLane lane = WorkerLane::Any);

/// Lets go of `table`, a table its window has replaced or no longer shows, on the worker of
/// large tables rather than on the caller's thread: a window's thread freeing the 500,000 rows
/// of a bill query's 全部 held it some 300 ms before the rows that replaced them showed. There
/// the arrays of its rows serve that worker's next tables (SpareRows::keep). Any thread.
void LetGoOfTable(MemTable&& table);

/// Lets go of `value` on a thread of the pool rather than on the caller's: a save's packed
/// changes (megabytes at tens of thousands of lines) are freed while its window already shows
/// the next bill, not before the window is told the save is done. Any thread.
template <class T>
void LetGoOf(T&& value) {
    StartWorker([held = std::make_shared<std::decay_t<T>>(std::forward<T>(value))]() mutable {
        held.reset();
    });
}

/// True on the GUI thread (the thread of the application object).
bool IsMainThread();

namespace detail {
bool RunGuardedStep(const std::function<bool()>& alive, const std::function<void()>& step);
}

/// Runs `step` on the GUI thread on behalf of `window` and returns when it has finished.
/// Returns false, without running the step, when the window has been destroyed by the time the
/// GUI thread would run it, or when the application is shutting down. An exception thrown by
/// the step is rethrown here, on the calling thread. Called on the GUI thread itself, it runs
/// the step at once.
template <typename T>
bool RunOnMainThread(const QPointer<T>& window, const std::function<void()>& step) {
    // The guard is copied, never built from a raw pointer off the GUI thread, and tested on the
    // GUI thread, where windows are destroyed, right before the step runs.
    return detail::RunGuardedStep([window] { return !window.isNull(); }, step);
}

/// Runs a step that belongs to no window (the data module's steps) on the GUI thread and waits
/// for it. Returns false only when the application is shutting down. Exceptions as above.
bool RunOnMainThread(const std::function<void()>& step);

/// GUI thread only: keeps the GUI thread's events flowing until every worker has ended, so that
/// workers waiting on main-thread steps finish. For shutting down and for tests.
void WaitForWorkers();

/// How long WaitForWorkers waits in tests, and what it does when a worker outlasts that.
struct WorkerWaitLimit {
    int limitMs = 0; ///< 0: as long as it takes
    std::function<void(int running)> expired;
};

/// Tests: WaitForWorkers gives up after `limit.limitMs` and calls `limit.expired` with the number
/// of workers still running, instead of waiting on for a worker that never ends. Answers the
/// limit it replaces. GUI thread.
WorkerWaitLimit SetWorkerWaitLimitForTests(WorkerWaitLimit limit);

} // namespace arap

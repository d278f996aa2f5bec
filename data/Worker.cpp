#include "data/Worker.h"

#include "data/ErrorLog.h"
#include "platform/memtable/MemTable.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>

namespace arap {

namespace {

std::mutex stateMutex;
QObject* dispatcher = nullptr; // lives on the GUI thread; steps are posted to it
QThreadPool* workerPool = nullptr;
QThreadPool* largeTablesLane = nullptr;
bool shuttingDown = false;
// WaitForWorkers' bound in tests (GUI thread only).
WorkerWaitLimit waitLimit;

// At the end of the application: pending steps are dropped (deleting the dispatcher deletes
// its posted events, which wakes their workers) and the workers are let finish, so no worker
// waits for a GUI thread that no longer runs events.
void shutDownWorkers() {
    QThreadPool* pool = nullptr;
    QThreadPool* lane = nullptr;
    {
        std::lock_guard lock(stateMutex);
        shuttingDown = true;
        delete dispatcher;
        dispatcher = nullptr;
        pool = workerPool;
        lane = largeTablesLane;
    }
    if (pool)
        pool->waitForDone();
    if (lane)
        lane->waitForDone();
}

// Call with stateMutex held.
QObject* dispatcherLocked() {
    if (!dispatcher && !shuttingDown && QCoreApplication::instance()) {
        dispatcher = new QObject;
        dispatcher->moveToThread(QCoreApplication::instance()->thread());
        qAddPostRoutine(shutDownWorkers);
    }
    return dispatcher;
}

QThreadPool* poolLocked(WorkerLane lane) {
    if (!workerPool) {
        workerPool = new QThreadPool;
        // Workers wait on the GUI thread and on the database; a small pool could stall a list
        // behind a long backup, so every worker gets a thread of its own.
        workerPool->setMaxThreadCount(256);
        dispatcherLocked();
    }
    if (lane == WorkerLane::Any)
        return workerPool;
    if (!largeTablesLane) {
        largeTablesLane = new QThreadPool;
        largeTablesLane->setMaxThreadCount(1);
        largeTablesLane->setExpiryTimeout(-1);
    }
    return largeTablesLane;
}

/// The workers still running, of every lane.
int runningWorkers(QThreadPool* pool, QThreadPool* lane) {
    return (pool ? pool->activeThreadCount() : 0) + (lane ? lane->activeThreadCount() : 0);
}

/// One hand-over of a step: the worker sleeps on `done` until the step has run or has been
/// dropped unrun.
struct StepCall {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    std::exception_ptr error;
    bool ran = false;

    void finish() {
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        cv.notify_one();
    }
    void wait() {
        std::unique_lock lock(mutex);
        cv.wait(lock, [this] { return done; });
    }
};

/// Wakes the worker once: explicitly after the step, or when the posted call is destroyed
/// without running (its target gone at shutdown).
class Wake {
public:
    explicit Wake(std::shared_ptr<StepCall> call) : call_(std::move(call)) {}
    ~Wake() { fire(); }
    Wake(const Wake&) = delete;
    Wake& operator=(const Wake&) = delete;
    void fire() {
        if (!fired_.exchange(true))
            call_->finish();
    }

private:
    std::shared_ptr<StepCall> call_;
    std::atomic<bool> fired_{false};
};

} // namespace

bool IsMainThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void StartWorker(std::function<void()> body, WorkerLane lane) {
    QThreadPool* pool = nullptr;
    {
        std::lock_guard lock(stateMutex);
        pool = poolLocked(lane);
    }
    pool->start(QRunnable::create([body = std::move(body)] {
        try {
            body();
        } catch (const std::exception& e) {
            WriteErrorLog(QStringLiteral("worker_10000"), ErrorLogMessage(e));
        } catch (...) {
            WriteErrorLog(QStringLiteral("worker_10000"), QStringLiteral("未知错误"));
        }
    }));
}

namespace detail {

bool RunGuardedStep(const std::function<bool()>& alive, const std::function<void()>& step) {
    if (IsMainThread()) {
        if (!alive())
            return false;
        step();
        return true;
    }

    auto call = std::make_shared<StepCall>();
    auto wake = std::make_shared<Wake>(call);
    {
        std::lock_guard lock(stateMutex);
        QObject* target = dispatcherLocked();
        if (!target)
            return false;
        // The worker blocks below until the call has run or been dropped, so the step and the
        // guard may be used by reference.
        const bool posted = QMetaObject::invokeMethod(
            target,
            [call, wake, &alive, &step] {
                if (alive()) {
                    try {
                        step();
                    } catch (...) {
                        call->error = std::current_exception();
                    }
                    call->ran = true;
                }
                wake->fire();
            },
            Qt::QueuedConnection);
        if (!posted)
            return false;
    }
    wake.reset();
    call->wait();
    if (call->error)
        std::rethrow_exception(call->error);
    return call->ran;
}

} // namespace detail

bool RunOnMainThread(const std::function<void()>& step) {
    return detail::RunGuardedStep([] { return true; }, step);
}

WorkerWaitLimit SetWorkerWaitLimitForTests(WorkerWaitLimit limit) {
    return std::exchange(waitLimit, std::move(limit));
}

void WaitForWorkers() {
    QThreadPool* pool = nullptr;
    QThreadPool* lane = nullptr;
    {
        std::lock_guard lock(stateMutex);
        pool = workerPool;
        lane = largeTablesLane;
    }
    if (!pool)
        return;
    const QDeadlineTimer deadline = waitLimit.limitMs > 0 ? QDeadlineTimer(waitLimit.limitMs)
                                                          : QDeadlineTimer(QDeadlineTimer::Forever);
    // A worker of one lane may start one of the other before it ends.
    const auto done = [&] {
        return pool->waitForDone(10) && (!lane || lane->waitForDone(0)) &&
               runningWorkers(pool, lane) == 0;
    };
    while (!done()) {
        if (deadline.hasExpired()) {
            if (waitLimit.expired)
                waitLimit.expired(runningWorkers(pool, lane));
            return;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void LetGoOfTable(MemTable&& table) {
    StartWorker([table = std::move(table)]() mutable { SpareRows::keep(std::move(table)); },
                WorkerLane::LargeTables);
}

} // namespace arap

#include "data/Worker.h"
#include "app/ui/WaitBox.h"
#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "platform/db/Database.h"
#include "platform/memtable/MemTable.h"
#include "platform/sys/ProcessMemory.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/UiDriver.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QSemaphore>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <barrier>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <unistd.h>

using namespace arap;

namespace {

struct WorkerOutcome {
    std::atomic<bool> finished{false};
    std::atomic<int> stepsRun{0};
    std::atomic<int> stepsSkipped{0};
    std::atomic<bool> stepOffGuiThread{false};
};

/// The resident memory of the process, in MB.
double residentMb() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> pages = statm.readAll().split(' ');
    return pages.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

/// A table of `rows` rows of a text of 100 characters each, 200 bytes a row.
/// A text of 100 characters a row, then `numbers` fields of numbers.
std::unique_ptr<MemTable> tableOfTexts(int rows, int numbers = 0) {
    auto table = std::make_unique<MemTable>();
    table->addField(QStringLiteral("text"), MemTable::FieldType::Text);
    for (int f = 0; f < numbers; ++f)
        table->addField(QStringLiteral("n%1").arg(f), MemTable::FieldType::Integer);
    QVector<QVariant> values(numbers + 1, QVariant(qint64(7)));
    for (int r = 0; r < rows; ++r) {
        values[0] = QString::number(r).leftJustified(100, QLatin1Char('.'));
        table->appendRow(values);
    }
    return table;
}

} // namespace

TEST(Worker, StepsRunOnTheGuiThreadInOrderWhileTheWorkerWaits) {
    auto* label = new QLabel;
    QPointer<QLabel> guard(label);
    constexpr int workers = 8;
    WorkerOutcome out[workers];
    for (int n = 0; n < workers; ++n) {
        StartWorker([guard, o = &out[n], n] {
            EXPECT_FALSE(IsMainThread());
            for (int i = 0; i < 20; ++i) {
                QString seen;
                const bool ran = RunOnMainThread(guard, [&] {
                    if (!IsMainThread())
                        o->stepOffGuiThread = true;
                    guard->setText(QString("%1-%2").arg(n).arg(i));
                    seen = guard->text();
                });
                // The step has finished when the call returns: its result is there.
                if (ran && seen == QString("%1-%2").arg(n).arg(i))
                    ++o->stepsRun;
            }
            o->finished = true;
        });
    }
    WaitForWorkers();
    for (auto& o : out) {
        EXPECT_TRUE(o.finished);
        EXPECT_EQ(o.stepsRun, 20);
        EXPECT_FALSE(o.stepOffGuiThread);
    }
    delete label;
}

TEST(Worker, OnTheGuiThreadAStepRunsAtOnceAndAClosedWindowIsSkipped) {
    auto* label = new QLabel;
    QPointer<QLabel> guard(label);
    EXPECT_TRUE(RunOnMainThread(guard, [&] { guard->setText("now"); }));
    EXPECT_EQ(label->text(), QString("now"));
    EXPECT_TRUE(RunOnMainThread([] {}));
    delete label;
    bool touched = false;
    EXPECT_FALSE(RunOnMainThread(guard, [&] { touched = true; }));
    EXPECT_FALSE(touched);
}

// A window closes while its worker runs: the steps before run, the ones after are skipped
// (never touching the destroyed window), the worker carries on, and the wait box of a window
// that is gone does not linger.
TEST(Worker, WindowClosedMidRunSkipsLaterStepsAndDoesNoHarm) {
    auto* window = new QWidget;
    window->resize(600, 400);
    window->show();
    QPointer<QWidget> guard(window);
    QSemaphore windowClosed;
    WorkerOutcome out;
    std::atomic<bool> firstStepDone{false};
    std::atomic<bool> reachedLastStep{false};

    StartWorker([&, guard] {
        if (RunOnMainThread(guard, [&] {
                ShowWaitOverlay(guard, true, WaitLoadText);
                guard->setWindowTitle("loading");
            }))
            ++out.stepsRun;
        firstStepDone = true;
        windowClosed.acquire(); // the slow work, during which the operator closes the window
        for (int i = 0; i < 3; ++i) {
            const bool ran = RunOnMainThread(guard, [&] {
                ShowWaitOverlay(guard, false, QString());
                guard->setWindowTitle("done");
            });
            ran ? ++out.stepsRun : ++out.stepsSkipped;
        }
        reachedLastStep = true;
        out.finished = true;
    });

    ASSERT_TRUE(test::ProcessUntil([&] { return firstStepDone.load(); }))
        << "the worker's first step";
    EXPECT_EQ(window->windowTitle(), QString("loading"));
    EXPECT_NE(WaitOverlayOf(window), nullptr);
    delete window;
    EXPECT_EQ(WaitOverlayOf(window), nullptr);
    windowClosed.release();
    WaitForWorkers();
    EXPECT_TRUE(reachedLastStep);
    EXPECT_EQ(out.stepsRun, 1);
    EXPECT_EQ(out.stepsSkipped, 3);
}

// The window dies while the worker's step is already queued for the GUI thread.
TEST(Worker, StepQueuedForAWindowThatDiesIsDropped) {
    auto* window = new QLabel;
    QPointer<QLabel> guard(window);
    std::atomic<bool> aboutToHandOver{false};
    std::atomic<int> result{-1};
    StartWorker([&, guard] {
        aboutToHandOver = true;
        result = RunOnMainThread(guard, [&] { guard->setText("late"); }) ? 1 : 0;
    });
    // No events processed: the step cannot run before the delete.
    const QDeadlineTimer bound(std::chrono::minutes(1));
    while (!aboutToHandOver && !bound.hasExpired())
        QThread::yieldCurrentThread();
    ASSERT_TRUE(aboutToHandOver) << "the worker did not start within a minute";
    delete window;
    WaitForWorkers();
    EXPECT_EQ(result, 0);
}

TEST(Worker, ExceptionOfAMainThreadStepReachesTheWorkersHandler) {
    auto* label = new QLabel;
    QPointer<QLabel> guard(label);
    QString caught;
    std::atomic<bool> continued{false};
    StartWorker([&, guard] {
        try {
            RunOnMainThread(guard, [] { throw db::DbError(QStringLiteral("磁盘已满")); });
        } catch (const db::DbError& e) { // the step's own exception type survives the hand-over
            caught = e.text();
        }
        try {
            RunOnMainThread([] { throw 42; });
        } catch (int v) {
            caught += QString::number(v);
        }
        continued = RunOnMainThread(guard, [&] { guard->setText("after"); });
    });
    WaitForWorkers();
    EXPECT_EQ(caught, QString("磁盘已满42"));
    EXPECT_TRUE(continued);
    EXPECT_EQ(label->text(), QString("after"));
    delete label;
}

TEST(Worker, FailureEscapingTheBodyIsLoggedAndEndsOnlyThatWorker) {
    QTemporaryDir dir;
    const QString saved = ProgramFolder;
    ProgramFolder = dir.path();
    std::atomic<bool> otherRan{false};
    StartWorker([] { throw std::runtime_error("连接中断"); });
    WaitForWorkers();
    StartWorker([&] { otherRan = true; });
    WaitForWorkers();
    EXPECT_TRUE(otherRan);

    const QString log = test::ErrorLogText(QDate::currentDate());
    EXPECT_TRUE(log.contains("[worker_10000] [0_-1_0] 连接中断\r\n")) << log.toStdString();
    ProgramFolder = saved;
}

// A worker that never ends fails the test that waits for it, which names the workers still
// running, instead of holding it until ctest ends it unnamed.
TEST(Worker, WaitForWorkersGivesUpAtItsBoundNamingHowManyStillRun) {
    std::promise<void> release;
    StartWorker([released = release.get_future().share()] { released.wait(); });
    int running = -1;
    const WorkerWaitLimit before =
        SetWorkerWaitLimitForTests({100, [&](int count) { running = count; }});
    WaitForWorkers();
    SetWorkerWaitLimitForTests(before);
    release.set_value();
    WaitForWorkers();
    EXPECT_EQ(running, 1);
}

// The workers of large tables run on one thread of their own, one after another, so that the
// memory one table freed serves the next, and WaitForWorkers waits for them with the others.
TEST(Worker, LargeTableWorkersRunOnOneThreadAndAreWaitedFor) {
    std::mutex mutex;
    QSet<QThread*> threads;
    std::atomic<int> finished{0};
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    for (int n = 0; n < 4; ++n)
        StartWorker(
            [&, released] {
                released.wait();
                {
                    std::lock_guard lock(mutex);
                    threads.insert(QThread::currentThread());
                }
                ++finished;
            },
            WorkerLane::LargeTables);
    StartWorker([&] { release.set_value(); });
    WaitForWorkers();
    EXPECT_EQ(finished, 4);
    EXPECT_EQ(threads.size(), 1);
    EXPECT_FALSE(threads.contains(QThread::currentThread()));
}

// Large tables built and freed on many threads of the pool at once, on the GUI thread, and on a
// worker for the GUI thread to free (a list a window showed): the memory goes back to the
// system, so the process ends within 100 MB of where it began. Each thread's heap keeping what
// it freed, 16 workers' tables of 50 MB would hold some 860 MB.
TEST(Worker, MemoryOfLargeTablesGoesBackOnceTheyAreFreed) {
#ifdef __SANITIZE_ADDRESS__
    // AddressSanitizer's allocator holds what is freed back from reuse (its quarantine, to
    // catch a use after the free) and never hands memory of a heap back as the C library's
    // does: the resident memory this measures is the sanitizer's, not the program's.
    GTEST_SKIP() << "AddressSanitizer's allocator keeps what is freed";
#endif
    constexpr int rowsOf50Mb = 250000;
    const struct {
        const char* what;
        int workers; // 0: the GUI thread
        int rows;
        bool freedOnTheGuiThread;
        bool closed; // the GUI thread's table closed rather than destroyed
        int numbers; // fields of numbers beside the text
        double heldMb;   // at least, with the tables
        double leftMb;   // at most, once they are freed
    } cases[] = {
        {"16 workers of the pool, 50 MB each", 16, rowsOf50Mb, false, false, 0, 640, 100},
        {"the GUI thread, 200 MB", 0, 4 * rowsOf50Mb, true, false, 0, 40, 100},
        // Large by its values, not by its count of rows (a receipt's lines).
        {"the GUI thread, 50,000 rows of 24 fields, closed", 0, 50000, true, true, 23, 25, 8},
        {"a worker's 200 MB freed on the GUI thread", 1, 4 * rowsOf50Mb, true, false, 0, 40, 100},
    };
    // A block as large as the array of rows of a list of half a million bills, freed as the
    // program frees one: left to itself the allocator keeps more of each heap after that.
    { const QByteArray rowArray(30 << 20, '\0'); }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const double before = residentMb();
        double held = 0;
        // A block still in use past the table's holds the heap's end in place, as a string kept
        // for later does: the table's memory then goes back only by the trim it asks for.
        std::unique_ptr<QByteArray> keptAfter;
        if (c.workers == 0) {
            auto table = tableOfTexts(c.rows, c.numbers);
            keptAfter = std::make_unique<QByteArray>(64, 'x');
            held = residentMb();
            if (c.closed)
                table->close();
            else
                table.reset();
        } else {
            // Every worker holds its table until all have built theirs: each builds in memory
            // of its own thread.
            std::barrier built(c.workers + 1);
            std::mutex mutex;
            std::vector<std::unique_ptr<MemTable>> handedOver;
            for (int w = 0; w < c.workers; ++w)
                StartWorker([&] {
                    auto table = tableOfTexts(c.rows);
                    built.arrive_and_wait();
                    built.arrive_and_wait();
                    if (c.freedOnTheGuiThread) {
                        std::lock_guard lock(mutex);
                        handedOver.push_back(std::move(table));
                    }
                });
            built.arrive_and_wait();
            held = residentMb();
            built.arrive_and_wait();
            WaitForWorkers();
            handedOver.clear();
        }
        WaitForFreedMemory();
        EXPECT_GT(held - before, c.heldMb) << "the tables took no memory";
        EXPECT_LE(residentMb() - before, c.leftMb)
            << "from " << before << " MB, " << held << " MB with the tables";
    }
}

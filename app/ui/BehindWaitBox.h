#pragma once
#include "data/ErrorLog.h"
#include "data/Worker.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace arap {

// The one way a window runs slow work: the window is put on hold on the GUI thread, `work` runs
// on a worker with copies of what it needs, and `onDone` gets the result in a main-thread step
// only while the window is still open:
//
//     RunBehindWaitBox(this, WaitSaveText, QStringLiteral("clt_usercfg_10001"),
//                      [rows = FDM_Master1] { return SaveRows(rows); },
//                      [this](const QString& failure) { ... });
//
// A failure that escapes `work` is logged under the caller's code; the hold is lifted and
// `onDone` is skipped. A WorkerDialog counts as busy (cannot be closed) from the call until the
// step in which the hold is lifted.

/// The log code of a failure of background work that has no code of its own (the one that
/// StartWorker logs for what escapes a body).
inline const QString WorkerFailureCode = QStringLiteral("worker_10000");

/// The hold of RunBehindWaitBox, for a caller that adds its own: shows the wait box of `window`
/// with `text` (`on` true), or removes it when the last piece of work behind it ends; the
/// window's own hold (WorkerDialog::holdBehindWaitBox) follows the first and the last piece.
/// `live`: the box of `window` that stays live meanwhile (ShowWaitOverlay), as a search box
/// whose typing asks for the work. GUI thread.
void HoldWaitBox(QWidget* window, bool on, const QString& text, QWidget* live = nullptr);

/// When the result reaches the window: after the hold is lifted (messages, closing the window), or
/// while it still holds (rows taken into grids that are on hold; the hold's end then shows them).
enum class HandOver { AfterHold, UnderHold };

namespace detail {
/// GUI thread: counts a piece of work of `window` (WorkerDialog busy counting).
void CountWork(QWidget* window, bool begin);
/// Worker: logs a failure of `work` under `code`.
void LogWorkFailure(const QString& code, const std::exception* failure);
/// The rows that the grids of a window on hold show once the hold ends, made on the worker.
struct HeldGridRows;
/// GUI thread, right before the hold ends: plans the rows of the grids of `window` whose hold
/// ends with it and would make many rows or sums (a sort, groups, a filter or a footer over
/// DataGrid::LongWorkRows rows or more); null when there are none.
std::shared_ptr<HeldGridRows> PlanHeldGridRows(QWidget* window);
/// Worker: makes them.
void MakeHeldGridRows(HeldGridRows& rows);
/// GUI thread: hands them to their grids, for the hold's end to show.
void TakeHeldGridRows(HeldGridRows& rows);
} // namespace detail

/// Runs `work` (returning a result) on a worker of `lane` for `window` with `hold(true)` called
/// now and `hold(false)` in the closing main-thread step, and `onDone(result)` in that step after
/// or before the hold's end as `handOver` says. Steps for a window that has closed are skipped.
/// GUI thread; returns at once.
template <class Work, class Done>
void RunOnWorker(QWidget* window, std::function<void(bool)> hold, const QString& failureCode,
                 Work work, Done onDone, HandOver handOver = HandOver::AfterHold,
                 WorkerLane lane = WorkerLane::Any) {
    using Result = std::decay_t<std::invoke_result_t<Work&>>;
    detail::CountWork(window, true);
    if (hold)
        hold(true);
    auto body = [self = QPointer<QWidget>(window), hold = std::move(hold), failureCode,
                 work = std::move(work), onDone = std::move(onDone), handOver]() mutable {
        std::optional<Result> result;
        try {
            result.emplace(work());
        } catch (const std::exception& e) {
            detail::LogWorkFailure(failureCode, &e);
        } catch (...) {
            detail::LogWorkFailure(failureCode, nullptr);
        }
        const auto finish = [&] {
            if (hold)
                hold(false);
            detail::CountWork(self, false);
            if (result && handOver == HandOver::AfterHold)
                onDone(std::move(*result));
        };
        std::shared_ptr<detail::HeldGridRows> held;
        RunOnMainThread(self, [&] {
            if (result && handOver == HandOver::UnderHold) {
                onDone(std::move(*result));
                // The rows taken in are ordered and grouped here, off the window's thread: the
                // wait box goes on turning and answering its close button meanwhile.
                held = detail::PlanHeldGridRows(self);
                if (held)
                    return;
            }
            finish();
        });
        if (!held)
            return;
        try {
            detail::MakeHeldGridRows(*held);
        } catch (const std::exception& e) {
            // The hold's end makes the rows it was not handed.
            detail::LogWorkFailure(failureCode, &e);
        } catch (...) {
            detail::LogWorkFailure(failureCode, nullptr);
        }
        RunOnMainThread(self, [&] {
            detail::TakeHeldGridRows(*held);
            finish();
        });
    };
    StartWorker(std::move(body), lane);
}

/// RunOnWorker with the wait box of `window` showing `waitText` as the hold.
template <class Work, class Done>
void RunBehindWaitBox(QWidget* window, const QString& waitText, const QString& failureCode,
                      Work work, Done onDone, HandOver handOver = HandOver::AfterHold) {
    RunOnWorker(
        window, [window, waitText](bool on) { HoldWaitBox(window, on, waitText); }, failureCode,
        std::move(work), std::move(onDone), handOver);
}

/// Every grid's long work (a sort or a filter of many rows) runs on a worker behind the wait box
/// of the grid's window, saying `WaitSortText` or `WaitFilterText` (DataGrid::setLongWorkRunner).
/// Once, as the program starts.
void InstallGridLongWork();

/// What the wait box of a grid's long work says.
inline const QString WaitSortText = QStringLiteral("正在排序，请稍候......");
inline const QString WaitFilterText = QStringLiteral("正在筛选，请稍候......");

} // namespace arap

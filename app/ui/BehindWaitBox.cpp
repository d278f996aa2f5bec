/*
 * Holds a window while its work runs on a worker, and has large grids' rows made there before the
 * hold ends. The pieces of work are counted on the window, so overlapping ones share one wait box.
 * Grid rows are planned on the GUI thread, made on the worker and taken back on the GUI thread.
 * Long sorts and filters of the grids go through the same hold.
 */
#include "app/ui/BehindWaitBox.h"

#include "app/ui/WaitBox.h"
#include "app/ui/WorkerDialog.h"
#include "platform/grid/DataGrid.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <utility>
#include <vector>

namespace arap {

namespace {
// The number of pieces of work behind a window's wait box, kept on the window itself so that
// it goes with it.
constexpr const char* kWaitCount = "arapWaitBoxWork";
} // namespace

namespace detail {

void CountWork(QWidget* window, bool begin) {
    if (auto* dialog = dynamic_cast<WorkerDialog*>(window)) {
        if (begin)
            dialog->beginWork();
        else
            dialog->endWork();
    }
}

void LogWorkFailure(const QString& code, const std::exception* failure) {
    WriteErrorLog(code, failure ? ErrorLogMessage(*failure) : QStringLiteral("unknown failure"));
}

struct HeldGridRows {
    // A grid can be destroyed while the worker makes its rows; its pointer then reads null and the
    // rows are dropped.
    std::vector<std::pair<QPointer<DataGrid>, std::shared_ptr<GridModel::PlannedRows>>> grids;
};

std::shared_ptr<HeldGridRows> PlanHeldGridRows(QWidget* window) {
    if (!window)
        return nullptr;
    auto rows = std::make_shared<HeldGridRows>();
    for (DataGrid* grid : window->findChildren<DataGrid*>())
        if (auto planned = grid->model()->planHeldRows(DataGrid::LongWorkRows))
            rows->grids.emplace_back(grid, std::move(planned));
    // Null, not an empty set, lets RunOnWorker lift the hold in the same main-thread step.
    return rows->grids.empty() ? nullptr : rows;
}

void MakeHeldGridRows(HeldGridRows& rows) {
    for (auto& [grid, planned] : rows.grids)
        GridModel::MakeRows(*planned);
}

void TakeHeldGridRows(HeldGridRows& rows) {
    for (auto& [grid, planned] : rows.grids)
        if (grid)
            grid->model()->takeHeldRows(std::move(planned));
    rows.grids.clear();
}

} // namespace detail

// The dialog is held by the first piece and released by the last: with two overlapping pieces the
// count runs 0, 1, 2, 1, 0. Each start passes its own text and live box to the overlay.
void HoldWaitBox(QWidget* window, bool on, const QString& text, QWidget* live) {
    const int before = window->property(kWaitCount).toInt();
    const int after = on ? before + 1 : std::max(0, before - 1);
    window->setProperty(kWaitCount, after);
    auto* dialog = dynamic_cast<WorkerDialog*>(window);
    if (on) {
        if (before == 0 && dialog)
            dialog->holdBehindWaitBox(true);
        ShowWaitOverlay(window, true, text, live);
        return;
    }
    // An end without a start finds 0, stays at 0 and changes nothing.
    if (before == 0 || after > 0)
        return;
    ShowWaitOverlay(window, false, QString());
    if (dialog)
        dialog->holdBehindWaitBox(false);
}

namespace {
/// The window a grid is part of: the form inside its MDI frame, or its top-level window.
QWidget* windowOfGrid(QWidget* grid) {
    for (QWidget* w = grid; w; w = w->parentWidget()) {
        if (qobject_cast<QMdiSubWindow*>(w->parentWidget()) || w->isWindow())
            return w;
    }
    return grid;
}
} // namespace

void InstallGridLongWork() {
    DataGrid::setLongWorkRunner(
        [](QWidget* grid, DataGrid::LongWork kind, std::function<void()> work,
           std::function<void()> done) {
            QWidget* window = windowOfGrid(grid);
            const QString text = kind == DataGrid::LongWork::Filter ? WaitFilterText : WaitSortText;
            RunOnWorker(
                window, [window, text](bool on) { HoldWaitBox(window, on, text); },
                WorkerFailureCode,
                [work = std::move(work)] {
                    // RunOnWorker stores the result in an optional, so the body must return a
                    // value; the true itself is ignored.
                    work();
                    return true;
                },
                [grid = QPointer<QWidget>(grid), done = std::move(done)](bool) {
                    // The grid may be gone although its window is still open.
                    if (grid)
                        done();
                });
        });
}

} // namespace arap

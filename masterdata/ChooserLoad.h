#pragma once
#include "platform/memtable/MemTable.h"

#include <functional>

class QWidget;

namespace arap {

/// The background read of a small chooser: on a worker, shows `window`'s wait box (and calls
/// `onWait(true)`), runs `read` into a table of its own, hands the table to `fill` on the GUI
/// thread, then hides the wait box (and calls `onWait(false)`) whatever happened. Steps meant
/// for a window that has closed meanwhile are skipped. A failure of `read` or `fill` other than
/// the read's own logged ones is logged ("worker_10000") and ends only that step.
/// GUI thread; returns at once.
void LoadChooserRows(QWidget* window, std::function<void(MemTable&)> read,
                     std::function<void(MemTable&)> fill, std::function<void(bool)> onWait = {});

} // namespace arap

#include "masterdata/ChooserLoad.h"

#include "app/ui/BehindWaitBox.h"
#include "data/Globals.h"

namespace arap {

void LoadChooserRows(QWidget* window, std::function<void(MemTable&)> read,
                     std::function<void(MemTable&)> fill, std::function<void(bool)> onWait) {
    RunOnWorker(
        window,
        [window, onWait = std::move(onWait)](bool on) {
            HoldWaitBox(window, on, WaitLoadText);
            if (onWait)
                onWait(on);
        },
        WorkerFailureCode,
        [read = std::move(read)] {
            MemTable rows;
            read(rows);
            return rows;
        },
        [fill = std::move(fill)](MemTable rows) { fill(rows); }, HandOver::UnderHold);
}

} // namespace arap

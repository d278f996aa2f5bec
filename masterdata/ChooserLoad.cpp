#include "masterdata/ChooserLoad.h"

#include "app/ErrorLog.h"
#include "app/Globals.h"
#include "app/ui/WaitBox.h"
#include "app/Worker.h"

#include <QPointer>
#include <QWidget>

namespace arap {

void LoadChooserRows(QWidget* window, std::function<void(MemTable&)> read,
                     std::function<void(MemTable&)> fill, std::function<void(bool)> onWait) {
    StartWorker([self = QPointer<QWidget>(window), read = std::move(read), fill = std::move(fill),
                 onWait = std::move(onWait)] {
        const auto wait = [&](bool show) {
            RunOnMainThread(self, [&] {
                ShowWaitOverlay(self, show, show ? WaitLoadText : QString());
                if (onWait)
                    onWait(show);
            });
        };
        wait(true);
        try {
            MemTable rows;
            read(rows);
            RunOnMainThread(self, [&] { fill(rows); });
        } catch (const std::exception& e) {
            WriteErrorLog(QStringLiteral("worker_10000"), QString::fromUtf8(e.what()));
        }
        wait(false);
    });
}

} // namespace arap

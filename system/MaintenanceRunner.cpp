#include "system/MaintenanceRunner.h"

#include "app/ui/BehindWaitBox.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalRun.h"
#include "data/Clt_DM2.h"

#include <QEventLoop>
#include <QPointer>

namespace arap {

void ReleaseDataModuleConnection() {
    if (Clt_DM1)
        Clt_DM1->ReleaseConnections();
}

bool RunToolOperation(QWidget* owner, const QString& waitText, std::function<QString()> operation) {
    static bool running = false;
    if (running)
        return false;
    running = true;
    QEventLoop loop;
    QPointer<QWidget> window(owner);
    RunOnWorker(
        owner,
        [window, waitText, &loop](bool on) {
            HoldWaitBox(window, on, waitText);
            if (!on)
                loop.quit();
        },
        WorkerFailureCode, std::move(operation),
        [window](const QString& text) { ShowMessage(window, text); }, HandOver::AfterHold);
    // The run ends in the main-thread step that removes the wait box; a window that went away
    // meanwhile ends it too.
    const auto gone = QObject::connect(owner, &QObject::destroyed, &loop, &QEventLoop::quit);
    RunNestedLoop(owner, [&loop] { loop.exec(); });
    QObject::disconnect(gone);
    running = false;
    return true;
}

} // namespace arap

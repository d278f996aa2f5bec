/*
 * Sizes attachment dialogs on their first show, exports an attachment on a worker behind a wait
 * box, and builds named tool buttons.
 */
#include "attachments/AttachmentDialog.h"

#include "app/ui/BehindWaitBox.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/WorkArea.h"
#include "attachments/AttachmentDialogs.h"
#include "attachments/AttachmentFiles.h"
#include "data/Globals.h"

#include <QToolButton>
#include <utility>

namespace arap {

void AttachmentDialog::showEvent(QShowEvent* event) {
    WorkerDialog::showEvent(event);
    // A dialog hidden and shown again is not resized or moved here; FirstShow runs once, after the
    // sizing.
    if (std::exchange(shown_, true))
        return;
    FitToWorkArea(*this);
    FirstShow();
}

void ExportAttachmentFile(QWidget* window, const QString& source, const QString& proposedName,
                          const QString& filter, const QString& logCode,
                          std::function<void(bool on)> hold) {
    const QString target = CurrentAttachmentDialogs().saveFile(window, proposedName, filter);
    if (target.isEmpty())
        return;
    // A caller's own hold replaces the wait box, so it must block the window itself.
    if (!hold)
        hold = [window](bool on) { HoldWaitBox(window, on, WaitLoadText); };
    // The job holds its strings by value, as it may run after this function has returned; an empty
    // result means success and shows nothing.
    RunOnWorker(
        window, std::move(hold), WorkerFailureCode,
        [source, target, logCode] { return ExportFileCopy(source, target, logCode); },
        [window](const QString& failure) {
            if (!failure.isEmpty())
                ShowMessage(window, failure);
        });
}

QToolButton* NamedToolButton(QWidget* parent, const char* name, const QString& caption,
                             const QSize& minimum) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setMinimumSize(minimum);
    return button;
}

} // namespace arap

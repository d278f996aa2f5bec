#pragma once

class QDialog;
class QObject;

namespace arap {

/// Runs `dialog` modally and answers exec()'s result. On return the dialog is no longer the
/// active window (its owner's window is, or none): Qt deactivates a window only after it has
/// freed the window's children, and the deactivation then reads them, so a dialog the caller
/// destroys next must not stay active. Every opener that destroys its dialog after the run uses
/// this instead of exec(). GUI thread.
///
/// While the run is under way nothing it stands on is freed: the dialog, every object it lies
/// inside (its owner, the owner's window, the main window) and the window the keys were in when
/// it began. A close of such a window (its ×, Ctrl+F4, the main window's close, a timer, a
/// worker's end) waits until the run has ended and then closes it as asked; a deferred deletion
/// of one waits likewise. So a box built on the stack is never freed by its owner's destructor,
/// and the code that goes on after the run still has its window.
int RunModal(QDialog& dialog);

/// Whether a modal run under way stands on `object`, so that closing or freeing it now would
/// pull it from under the run. GUI thread.
bool HeldByModalRun(const QObject* object);

} // namespace arap

#pragma once

#include <functional>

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
/// it began. A close of such a window that the program asks (its ×, its tab's, Ctrl+F4, the
/// main window's close, a timer, a worker's end) waits until the run has ended and then closes
/// it as asked; a deferred deletion of one waits likewise. Where the run's answer started work
/// behind a wait box over the window, they wait on until that box has gone and the messages of
/// the step that took it down have been answered. So a box built on the stack is never freed
/// by its owner's destructor, and the code that goes on after the run still has its window.
///
/// What the rule does not hold: a plain `delete` of what a run stands on (the test builds stop
/// the program there, naming the object and printing who freed it: nothing may do it), and a
/// close the desktop asks for a window the run blocks (the main window's × or Alt+F4 under a
/// box), which Qt drops before any filter sees it, as desktops do: the operator closes again
/// once the box is answered.
int RunModal(QDialog& dialog);

/// Runs `loop` (a nested event loop of the program's own: a QEventLoop's exec() that waits for
/// a worker) under the rule of RunModal, standing on `owner`, its owners and the window the keys
/// are in. Every nested loop of the program goes through it or RunModal. GUI thread.
void RunNestedLoop(QObject* owner, const std::function<void()>& loop);

/// Whether a modal run under way stands on `object`, so that closing or freeing it now would
/// pull it from under the run. GUI thread.
bool HeldByModalRun(const QObject* object);

/// Gives back the closes and deletions that waited for work behind a wait box; the wait box
/// calls it as it goes (ShowWaitOverlay). GUI thread.
void GiveBackAfterWork();

} // namespace arap

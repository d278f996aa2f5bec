#pragma once

class QDialog;

namespace arap {

/// Runs `dialog` modally and answers exec()'s result. On return the dialog is no longer the
/// active window (its owner's window is, or none): Qt deactivates a window only after it has
/// freed the window's children, and the deactivation then reads them, so a dialog the caller
/// destroys next must not stay active. Every opener that destroys its dialog after the run uses
/// this instead of exec(). GUI thread.
int RunModal(QDialog& dialog);

} // namespace arap

#pragma once

class QDialog;

namespace arap {

/// Keeps the program's own `dialog` to the room its screen gives it, on its first show and again
/// once the desktop has framed it: where its layout needs more room than that, the dialog keeps
/// to the room and its contents scroll (a scroll area "DialogScroller" then holds the layout's
/// widgets) instead of being squeezed, and a dialog larger than the room shrinks to it. GUI
/// thread, before the dialog is shown.
void FitToScreen(QDialog& dialog);

/// Fits `dialog`, a dialog Qt builds with its contents over a button box, and the dialogs built
/// alike that it opens, to the screen: what lies above the button box scrolls, the buttons stay
/// below in sight, and the dialog takes the size its contents ask for within the room, also
/// when they ask for more while it shows. False, and nothing changed, for a dialog built
/// otherwise or one already scrolling. GUI thread, before the dialog is shown.
bool FitBuiltDialogToScreen(QDialog& dialog);

} // namespace arap

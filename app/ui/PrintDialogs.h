#pragma once

class QDialog;

namespace arap {

/// Runs a dialog that Qt builds for printing (QPrintDialog, QPageSetupDialog) as RunModal does
/// (app/ui/ModalRun.h), fitted to the room its screen gives it: what its layout holds above its
/// button box scrolls (the keys bringing each box into sight), the buttons stay below in sight,
/// and the dialog takes the size its contents ask for within that room, on showing and whenever
/// they ask for more (the print dialog's options shown), inside the screen's work area
/// (FitBuiltDialogToScreen, app/ui/ScreenFit.h). A dialog it opens itself that is built alike
/// (the printer's properties) is fitted the same way. Its file name's completion and browse
/// button are the program's (TakeOverFileChoosers, app/ui/FileDialog.h), so that no list of it
/// opens a live data file. Every opener of such a dialog uses this instead of RunModal. GUI
/// thread.
int RunPrintDialog(QDialog& dialog);

} // namespace arap

#include "app/ui/PrintDialogs.h"
#include "app/ui/FileDialog.h"
#include "app/ui/ModalRun.h"
#include "app/ui/ScreenFit.h"

namespace arap {

int RunPrintDialog(QDialog& dialog) {
    TakeOverFileChoosers(dialog);
    // Laid out otherwise (another Qt version), it keeps to the room as the program's own do.
    if (!FitBuiltDialogToScreen(dialog))
        FitToScreen(dialog);
    return RunModal(dialog);
}

} // namespace arap

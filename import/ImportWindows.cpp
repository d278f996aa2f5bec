#include "import/ImportWindows.h"

#include "app/ui/ModalRun.h"
#include "app/ui/WindowRegistry.h"
#include "import/AA_InputData1.h"

namespace arap {

void RegisterImportWindows() {
    // The four import commands open one wizard; the command decides its window kind.
    const char* const buttons[] = {"B_B_Input_Goods", "B_B_CustomerInput", "B_Y_Input_YS",
                                   "B_Y_Input_YF"};
    for (int windowKind = 0; windowKind < 4; ++windowKind)
        RegisterCommandRunner(QString::fromLatin1(buttons[windowKind]),
                              [windowKind](QWidget* owner) {
                                  TFrm_AA_InputData1 wizard(owner, windowKind);
                                  RunModal(wizard);
                                  return 0;
                              });
}

} // namespace arap

// Every working window of the program registers here with the command that opens it.
#include "shell/About.h"
#include "shell/Clt_SysCfg.h"
#include "shell/MainCommands.h"

namespace arap {

void RegisterWorkingWindows() {
    static bool done = false;
    if (done)
        return;
    done = true;

    RegisterCommandRunner(QStringLiteral("B_M_About"), [](QWidget* owner) {
        TFrm_About about(owner);
        about.exec();
        return 0;
    });
    RegisterCommandRunner(QStringLiteral("B_S_SysSet"), [](QWidget* owner) {
        TFrm_Clt_SysCfg settings(owner);
        settings.exec();
        return settings.SaveFlag;
    });
}

} // namespace arap

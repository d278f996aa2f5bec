#include "backup/BackupWindows.h"

#include "app/ui/WindowRegistry.h"
#include "backup/Clt_BakCfg.h"

namespace arap {

void RegisterBackupWindows() {
    RegisterCommandRunner(QStringLiteral("B_T_Bfpz"), [](QWidget* owner) {
        TFrm_Clt_BakCfg window(owner);
        window.exec();
        return window.SettingsSaved;
    });
}

} // namespace arap

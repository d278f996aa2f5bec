#include "backup/BackupWindows.h"

#include "app/ui/ModalRun.h"
#include "app/ui/WindowRegistry.h"
#include "backup/Clt_BakCfg.h"
#include "backup/Clt_BakLog.h"
#include "backup/Clt_RestoreFile.h"
#include "backup/ManualBackup.h"

namespace arap {

void RegisterBackupWindows() {
    RegisterCommandRunner(QStringLiteral("B_T_Bfpz"), [](QWidget* owner) {
        TFrm_Clt_BakCfg window(owner);
        RunModal(window);
        return window.SettingsSaved;
    });
    RegisterCommandRunner(QStringLiteral("B_T_Sdbf"), [](QWidget* owner) {
        ManualBackup(owner);
        return 0;
    });
    RegisterCommandRunner(QStringLiteral("B_T_Bfrz"), [](QWidget* owner) {
        TFrm_Clt_BakLog window(owner);
        RunModal(window);
        return 0;
    });
    // Beside another program on the folder the restore would be refused at its end: it is
    // refused before a backup is chosen, as compaction and repair are.
    RegisterCommandRunner(QStringLiteral("B_T_Hfsj"), AloneOnTheFolder([](QWidget* owner) {
                              TFrm_Clt_RestoreFile window(owner);
                              RunModal(window);
                              return 0;
                          }));
}

} // namespace arap

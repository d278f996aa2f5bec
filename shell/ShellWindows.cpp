/*
 * Ties seven command codes to lambdas that open the matching window. Each lambda builds its window
 * on the stack under the given owner, blocks in RunModal and then returns a result, after which
 * the window is destroyed. Two of them hand back a member of the window, the other five a plain 0.
 */
#include "shell/ShellWindows.h"
#include "app/ui/ModalRun.h"
#include "app/ui/WindowRegistry.h"
#include "shell/About.h"
#include "shell/Clt_MyCfg.h"
#include "shell/Clt_SysCfg.h"
#include "shell/Clt_UserChangePWD.h"
#include "shell/Clt_UserInfo.h"
#include "shell/PC_UpdateVer.h"
#include "shell/XT_WarnList.h"

namespace arap {

void RegisterShellWindows() {
    static bool done = false;
    if (done)
        return;
    // Set before the registrations, so a nested call made during them returns at once.
    done = true;

    RegisterCommandRunner(QStringLiteral("B_M_About"), [](QWidget* owner) {
        TFrm_About about(owner);
        RunModal(about);
        return 0;
    });
    RegisterCommandRunner(QStringLiteral("B_S_SysSet"), [](QWidget* owner) {
        TFrm_Clt_SysCfg settings(owner);
        RunModal(settings);
        // Must be read here, after RunModal returns and before the window leaves scope.
        return settings.SaveFlag;
    });
    RegisterCommandRunner(QStringLiteral("B_S_ConCfg"), [](QWidget* owner) {
        TFrm_Clt_UserInfo company(owner);
        // Set before the window runs; the start-up prompt opens this same class with mode 0.
        company.UserInfoMode = 1;
        RunModal(company);
        return company.IsSaved;
    });
    RegisterCommandRunner(QStringLiteral("B_T_Wdsz"), [](QWidget* owner) {
        TFrm_Clt_MyCfg settings(owner);
        RunModal(settings);
        return 0;
    });
    RegisterCommandRunner(QStringLiteral("B_T_DQTX"), [](QWidget* owner) {
        TFrm_XT_WarnList reminders(owner);
        RunModal(reminders);
        return 0;
    });
    RegisterCommandRunner(QStringLiteral("B_M_Update"), [](QWidget* owner) {
        TFrm_PC_UpdateVer update(owner);
        RunModal(update);
        return 0;
    });
    RegisterCommandRunner(QStringLiteral("B_S_EditMyPWD"), [](QWidget* owner) {
        TFrm_Clt_UserChangePWD password(owner);
        RunModal(password);
        return 0;
    });
}

} // namespace arap

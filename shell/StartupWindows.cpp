/*
 * Stores two lambdas in the caller's steps; each builds its parentless window only when the step
 * runs, and blocks in exec until it closes.
 */
#include "shell/StartupWindows.h"

#include "app/Startup.h"
#include "shell/Clt_LoginUser.h"
#include "shell/Clt_UserInfo.h"

namespace arap {

void InstallStartupWindows(StartupSteps& steps) {
    steps.login = [] {
        TFrm_Clt_LoginUser window(nullptr);
        window.LoginMode = 1;
        window.exec();
    };
    steps.companyPrompt = [] {
        TFrm_Clt_UserInfo window(nullptr);
        window.UserInfoMode = 0;
        window.MakeStartupPrompt();
        window.exec();
    };
}

} // namespace arap

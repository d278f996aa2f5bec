#pragma once
// For tests that open windows through the main window's commands (they link the shell).
#include "data/Globals.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "shell/Main.h"
#include "tests/masterdata/AdministratorSession.h"

#include <memory>

namespace arap::test {

/// Signs the administrator in for a main window that starts without asking the update service.
inline void SignInForMainWindow() {
    SignInAdministrator();
    UpdateInfoAddress = QStringLiteral("http://127.0.0.1:1/clt.ini");
    EditSession().IdleMinutes = 0;
}

/// Creates, sizes and shows a main window whose logins always pass and whose exit ends
/// nothing, and waits for its start-up run.
inline std::unique_ptr<TFrm_Main> StartMainWindow() {
    auto main = std::make_unique<TFrm_Main>();
    main->runLogin = [](int) { EditSession().LoginOk = true; };
    main->endApplication = [] {};
    main->resize(1200, 800);
    main->show();
    WaitForWorkers();
    return main;
}

} // namespace arap::test

// Shows the windows of the login area for screenshots, from a factory program folder:
//   shot out.png 6 -- build/tests/shell_tests --gtest_also_run_disabled_tests
//        --gtest_filter=LoginWindowsDemo.DISABLED_<name>
#include "data/Globals.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "shell/Clt_LoginUser.h"
#include "shell/Clt_UserChangePWD.h"
#include "shell/Clt_UserInfo.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/UiDriver.h"

#include <QLineEdit>
#include <QPushButton>

using namespace arap;

namespace {

using LoginWindowsDemo = test::ProgramFolderTest;

// Shows the window and holds the test open; it expects nothing, so the picture is the only result.
void keepOnScreen(QWidget& window) {
    window.show();
    // The condition never holds, so events are processed for the whole 8000 limit, which also lets
    // timers set by the caller fire.
    test::ProcessUntil([] { return false; }, 8000);
    // Runs before the caller's window, a local of the test, is destroyed.
    WaitForWorkers();
}

} // namespace

TEST_F(LoginWindowsDemo, DISABLED_LoginRefused) {
    TFrm_Clt_LoginUser login(nullptr);
    login.LoginMode = 1;
    login.show();
    // The fields are filled only once the window has stopped being busy.
    test::ProcessUntil([&] { return !login.busy(); });
    test::Part<PopupEdit>(login, "Box_LoginUser")->setText("管理员");
    test::Part<QLineEdit>(login, "MaskEdit1")->setText("wrong");
    // Fires inside keepOnScreen's event processing; with `login` as context, the click is dropped
    // if the window goes first.
    QTimer::singleShot(300, &login, [&] { login.BitBtn1Click(); });
    keepOnScreen(login);
}

TEST_F(LoginWindowsDemo, DISABLED_PickList) {
    TFrm_Clt_LoginUser login(nullptr);
    login.LoginMode = 2;
    login.show();
    test::ProcessUntil([&] { return !login.busy(); });
    // Delayed so that the list opens while keepOnScreen is already processing events.
    QTimer::singleShot(300, &login,
                       [&] { test::Part<PopupEdit>(login, "Box_LoginUser")->showPopup(); });
    keepOnScreen(login);
}

TEST_F(LoginWindowsDemo, DISABLED_PasswordChange) {
    // Set before the window is constructed, so the name is there from its constructor on.
    EditSession().OperatorName = "管理员";
    TFrm_Clt_UserChangePWD window(nullptr);
    test::Part<QLineEdit>(window, "MaskEdit1")->setText("old");
    keepOnScreen(window);
}

TEST_F(LoginWindowsDemo, DISABLED_CompanyPrompt) {
    TFrm_Clt_UserInfo window(nullptr);
    window.UserInfoMode = 0;
    // Called after the mode is set and before the window is first shown.
    window.MakeStartupPrompt();
    keepOnScreen(window);
}

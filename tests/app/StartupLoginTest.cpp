/*
 * Runs the start-up with its real login and company windows on a factory folder, worked by a
 * script instead of a user. RunStartup returns only after those windows are dealt with, so the
 * steps, the recorders and the UiScript must all exist before the call, and results are checked
 * after it. The tests let InstallStartupWindows fill in the steps first and then overwrite those
 * they only want to record.
 */
#include "data/Globals.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "shell/Clt_LoginUser.h"
#include "shell/Clt_UserInfo.h"
#include "tests/app/StartupFixture.h"
#include "tests/support/UiDriver.h"
#include "tools/Startup.h"
#include "tools/StartupWindows.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace arap;

namespace {

// Adds nothing to the folder fixture; it gives these tests their own suite name, which the gtest
// filter below relies on.
class StartupLoginTest : public test::StartupFolderTest {};

} // namespace

// The whole start-up as the program runs it: the login window appears, the factory
// administrator logs in with the empty password and the company prompt follows.
TEST_F(StartupLoginTest, TheFactoryAdministratorReachesTheCompanyPrompt) {
    StartupSteps steps;
    QStringList shown;
    steps.showMessage = [&](const QString& t) { shown << t; };
    InstallStartupWindows(steps);
    QString promptCaption, promptExitButton;
    // Starts as true so that the check after the run fails if the prompt was never seen.
    bool promptHasCloseButton = true;
    // The script is called again until it returns true. The login branch does not return, and it
    // acts only while the name box is empty, so once 管理员 is filled in, later calls skip it and
    // just look for the prompt.
    test::UiScript driver([&] {
        if (auto* login = test::VisibleWindow<TFrm_Clt_LoginUser>();
            login && !login->busy() &&
            test::Part<PopupEdit>(login, "Box_LoginUser")->text().isEmpty()) {
            EXPECT_EQ(login->windowTitle(), "系统登录");
            EXPECT_TRUE(test::Part<QLabel>(login, "LB_CreateShortCut")->isVisible());
            test::Part<PopupEdit>(login, "Box_LoginUser")->setText("管理员");
            test::Part<QPushButton>(login, "BitBtn1")->click();
        }
        if (auto* prompt = test::VisibleWindow<TFrm_Clt_UserInfo>(); prompt && !prompt->busy()) {
            // Copied out now because the click below dismisses the prompt, long before the checks
            // after RunStartup.
            promptCaption = prompt->windowTitle();
            promptExitButton = test::Part<QPushButton>(prompt, "BitBtn1")->text();
            promptHasCloseButton = prompt->windowFlags().testFlag(Qt::WindowCloseButtonHint);
            EXPECT_EQ(test::Part<QLineEdit>(prompt, "Edit3")->text(), "禾朗应收应付管理软件用户");
            test::Part<QPushButton>(prompt, "BitBtn1")->click(); // 下次再说
            return true;
        }
        return false;
    });
    bool mainWindowAsked = false;
    steps.createMainWindow = [&] { mainWindowAsked = true; };
    // An empty loop lets RunStartup return as soon as the main window has been asked for.
    steps.runMessageLoop = [] {};

    EXPECT_EQ(RunStartup(dir.path(), steps), 0);
    EXPECT_TRUE(driver.finished());
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(Session().LoginOk);
    EXPECT_EQ(Session().OperatorName, "管理员");
    EXPECT_EQ(Session().OperatorRole, "管理员权限");
    EXPECT_EQ(promptCaption, "请填写您的公司或个人信息");
    EXPECT_EQ(promptExitButton, "下次再说(&C)");
    EXPECT_FALSE(promptHasCloseButton);
    EXPECT_TRUE(mainWindowAsked);
    EXPECT_FALSE(Session().LoginWindowFirstShow);
    // Background work must end before the fixture removes the folder.
    WaitForWorkers();
}

TEST_F(StartupLoginTest, LeavingTheLoginEndsTheProgramSilently) {
    StartupSteps steps;
    QStringList shown;
    steps.showMessage = [&](const QString& t) { shown << t; };
    InstallStartupWindows(steps);
    bool prompted = false, mainWindowAsked = false;
    steps.companyPrompt = [&] { prompted = true; };
    steps.createMainWindow = [&] { mainWindowAsked = true; };
    // Has to exist before the script clicks BitBtn2: the question that click raises would
    // otherwise wait for a user.
    test::MessageBoxAnswerer answers(test::MessageBoxAnswerer::Yes);
    test::UiScript driver([&] {
        auto* login = test::VisibleWindow<TFrm_Clt_LoginUser>();
        if (!login || login->busy())
            return false;
        test::Part<QPushButton>(login, "BitBtn2")->click();
        return true;
    });
    EXPECT_EQ(RunStartup(dir.path(), steps), 0);
    EXPECT_EQ(answers.texts, QStringList{"是否确定退出系统？"});
    EXPECT_EQ(answers.captions, QStringList{"询问"});
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_FALSE(Session().LoginOk);
    EXPECT_FALSE(prompted);
    EXPECT_FALSE(mainWindowAsked);
    WaitForWorkers();
}

// The start-up for a screenshot: the administrator logs in and the company prompt stays up:
//   shot out.png 6 -- build/tests/app_tests --gtest_also_run_disabled_tests
//        --gtest_filter=StartupLoginTest.DISABLED_ShowTheCompanyPrompt
TEST_F(StartupLoginTest, DISABLED_ShowTheCompanyPrompt) {
    StartupSteps steps;
    steps.showMessage = [](const QString&) {};
    InstallStartupWindows(steps);
    test::UiScript driver([&] {
        auto* login = test::VisibleWindow<TFrm_Clt_LoginUser>();
        if (!login || login->busy() ||
            !test::Part<PopupEdit>(login, "Box_LoginUser")->text().isEmpty())
            return false;
        test::Part<PopupEdit>(login, "Box_LoginUser")->setText("管理员");
        // Leaves the filled-in login window on screen for 1.5 seconds. With login as the timer's
        // context, the click is dropped if the window is destroyed first.
        QTimer::singleShot(1500, login,
                           [login] { test::Part<QPushButton>(login, "BitBtn1")->click(); });
        return true;
    });
    // Nobody answers the prompt here, so this timer closes it and lets RunStartup go on. It counts
    // from before the start: with the login click at 1.5 seconds or later, the prompt stays up for
    // at most about 7.5 seconds.
    QTimer::singleShot(9000, [] {
        if (auto* prompt = test::VisibleWindow<TFrm_Clt_UserInfo>())
            prompt->reject();
    });
    RunStartup(dir.path(), steps);
    WaitForWorkers();
}

/*
 * Takes the start-up one stage further, to a real main window examined while the message loop
 * would be running. RunToMainWindow scripts the login and the prompt, creates the window in one
 * step and hands it to the test's callback in the next, then destroys it before RunStartup
 * returns. A test therefore touches the window only inside its callback, and checks messages and
 * its own flags afterwards.
 */
#include "data/Globals.h"
#include "data/Worker.h"
#include "shell/Clt_LoginUser.h"
#include "shell/Clt_UserInfo.h"
#include "shell/Main.h"
#include "shell/XT_Welcome.h"
#include "tests/app/StartupFixture.h"
#include "tests/support/UiDriver.h"
#include "tools/Startup.h"
#include "tools/StartupWindows.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTextBrowser>
#include <memory>

using namespace arap;

namespace {

class StartupMainWindowTest : public test::StartupFolderTest {
protected:
    /// The start-up as the program wires it; the administrator logs in and defers the company
    /// prompt; `inLoop` runs while the main window is up, in place of the message loop.
    void RunToMainWindow(const std::function<void(TFrm_Main&)>& inLoop) {
        StartupSteps steps;
        steps.showMessage = [this](const QString& t) { shown << t; };
        InstallStartupWindows(steps);
        test::UiScript driver([&] {
            if (auto* login = test::VisibleWindow<TFrm_Clt_LoginUser>();
                login && !login->busy() &&
                test::Part<PopupEdit>(login, "Box_LoginUser")->text().isEmpty()) {
                test::Part<PopupEdit>(login, "Box_LoginUser")->setText(QStringLiteral("管理员"));
                test::Part<QPushButton>(login, "BitBtn1")->click();
            }
            if (auto* prompt = test::VisibleWindow<TFrm_Clt_UserInfo>();
                prompt && !prompt->busy()) {
                test::Part<QPushButton>(prompt, "BitBtn1")->click();
                return true;
            }
            return false;
        });
        // Declared outside both steps because createMainWindow fills it and runMessageLoop uses
        // and destroys it.
        std::unique_ptr<TFrm_Main> main;
        steps.createMainWindow = [&] {
            main = std::make_unique<TFrm_Main>();
            // Replaced by a no-op so that the main window cannot end the test application.
            main->endApplication = [] {};
            main->showMaximized();
        };
        steps.runMessageLoop = [&] {
            // A failed ASSERT leaves only this lambda: the callback is then skipped while
            // RunStartup carries on.
            ASSERT_TRUE(main);
            // Lets work begun while the window opened finish, so the callback sees a settled
            // window.
            WaitForWorkers();
            inLoop(*main);
            // The window goes while the start-up is still in its loop step; the second wait covers
            // workers still running after that.
            main.reset();
            WaitForWorkers();
        };
        EXPECT_EQ(RunStartup(dir.path(), steps), 0);
        EXPECT_TRUE(driver.finished());
    }

    // Messages the start-up showed, kept in the fixture so a test can check them once
    // RunToMainWindow has returned.
    QStringList shown;
};

} // namespace

TEST_F(StartupMainWindowTest, TheFactoryAdministratorReachesTheMainWindowWithTheNavigationTab) {
    // Proves the callback ran; without it, a start-up that never got to the main window would skip
    // the checks inside unnoticed.
    bool reached = false;
    RunToMainWindow([&](TFrm_Main& main) {
        reached = true;
        EXPECT_TRUE(main.isVisible());
        EXPECT_EQ(main.windowTitle(), QStringLiteral("禾朗应收应付管理软件27.1"));
        EXPECT_EQ(main.TabCaptions(), QStringList{NavigationCaption});
        EXPECT_EQ(main.ActiveTabCaption(), NavigationCaption);
        EXPECT_EQ(main.PanelText(3), QStringLiteral("管理员[管理员权限]"));
        // Must be an ASSERT, since front() on an empty list is undefined.
        ASSERT_EQ(main.ChildWindows().size(), 1);
        auto* welcome = qobject_cast<TFrm_XT_Welcome*>(main.ChildWindows().front()->widget());
        ASSERT_NE(welcome, nullptr);
        EXPECT_TRUE(test::Part<QTextBrowser>(welcome, "CppWebBrowser1")
                        ->toPlainText()
                        .contains(QStringLiteral("应收开单")));
        EXPECT_TRUE(main.LockTM.isActive());
    });
    EXPECT_TRUE(reached);
    EXPECT_TRUE(shown.isEmpty());
}

// The main window after the login, for a screenshot:
//   shot out.png 10 -- build/tests/app_tests --gtest_also_run_disabled_tests
//        --gtest_filter=StartupMainWindowTest.DISABLED_ShowTheMainWindow
TEST_F(StartupMainWindowTest, DISABLED_ShowTheMainWindow) {
    // The condition is never true, so only the limit of 15000 ms ends the wait, and the window
    // stays up that long.
    RunToMainWindow([](TFrm_Main&) { test::ProcessUntil([] { return false; }, 15000); });
}

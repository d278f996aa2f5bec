// Enter presses every button that Tab reaches in every window the ribbon opens as a tab of the
// main window, once, and the button Tab reached shows the keyboard's focus frame.
#include "app/Globals.h"
#include "app/SessionState.h"
#include "app/Worker.h"
#include "app/ui/WindowRegistry.h"
#include "shell/Main.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/support/EnterOnButtons.h"
#include "tests/support/MainWindowStart.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/UiDriver.h"
#include "tools/StartupWindows.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

namespace arap {
namespace {

class EveryTabWindowKeysTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        test::SignInAdministrator();
        EditSession().IdleMinutes = 0;
        EditSession().LoginOk = true;
        UpdateInfoAddress = QStringLiteral("http://127.0.0.1:1/clt.ini");
        RegisterAllWindows();
    }
    void TearDown() override {
        main_.reset();
        WaitForWorkers();
        ProgramFolderTest::TearDown();
    }
    std::unique_ptr<TFrm_Main> main_;
};

TEST_F(EveryTabWindowKeysTest, EnterPressesEveryButtonTabReaches) {
    test::MessageBoxAnswerer boxes;
    main_ = test::StartMainWindow();
    QStringList commands;
    for (QAction* action : main_->findChildren<QAction*>())
        if (!action->objectName().isEmpty() && TabWindowFor(action->objectName()) &&
            !commands.contains(action->objectName()))
            commands << action->objectName();
    ASSERT_GE(commands.size(), 10);
    for (const QString& command : commands) {
        SCOPED_TRACE(command.toStdString());
        main_->RunCommand(command);
        QMdiSubWindow* tab = main_->mdiArea->currentSubWindow();
        ASSERT_NE(tab, nullptr);
        WaitForWorkers();
        QApplication::processEvents();
        main_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
        QWidget* inside = tab->widget()->focusWidget();
        (inside ? inside : tab->widget())->setFocus(Qt::TabFocusReason);
        QStringList reached;
        for (const test::EnterOnButton& b : test::PressEnterOnEveryButtonTabReaches()) {
            reached << b.button;
            EXPECT_EQ(b.presses, 1) << b.button.toStdString();
            EXPECT_TRUE(b.framed) << b.button.toStdString();
        }
        EXPECT_FALSE(reached.isEmpty()) << "no button reached";
        tab->close();
        WaitForWorkers();
        QApplication::processEvents();
    }
}

} // namespace
} // namespace arap

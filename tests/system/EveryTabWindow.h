#pragma once
// A main window with every area's windows behind its ribbon, and the ribbon's commands that open
// a window as a tab of it: the tests that go through all those windows share them.
#include "app/ui/WindowRegistry.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "shell/Main.h"
#include "tests/masterdata/AdministratorSession.h"
#include "tests/support/MainWindowStart.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/UiDriver.h"
#include "tools/StartupWindows.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace arap::test {

class EveryTabWindowTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        SignInAdministrator();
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

    /// The ribbon's commands that open a window as a tab, each once, in the ribbon's order.
    QStringList tabCommands() const {
        QStringList commands;
        for (QAction* action : main_->findChildren<QAction*>())
            if (!action->objectName().isEmpty() && TabWindowFor(action->objectName()) &&
                !commands.contains(action->objectName()))
                commands << action->objectName();
        return commands;
    }

    /// Runs `command` and answers its tab once the window has loaded, the main window active.
    QMdiSubWindow* openTab(const QString& command) {
        main_->RunCommand(command);
        QMdiSubWindow* tab = main_->mdiArea->currentSubWindow();
        if (!tab)
            return nullptr;
        WaitForWorkers();
        QApplication::processEvents();
        main_->activateWindow();
        if (!QTest::qWaitForWindowActive(main_.get()))
            return nullptr;
        return tab;
    }

    /// Closes `tab`, lets what it started end and waits until it is gone with its tab, so that
    /// its command opens a new window again.
    void closeTab(QMdiSubWindow* tab) {
        const QString caption = tab->windowTitle();
        tab->close();
        WaitForWorkers();
        ASSERT_TRUE(ProcessUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !main_->TabCaptions().contains(caption);
        }));
    }

    std::unique_ptr<TFrm_Main> main_;
};

} // namespace arap::test

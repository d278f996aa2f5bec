// Enter presses every button that Tab reaches in the shell's own windows, once, and the button
// Tab reached shows the keyboard's focus frame.
#include "tests/support/EnterOnButtons.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "shell/Clt_SysCfg.h"
#include "shell/Clt_UserChangePWD.h"
#include "shell/Clt_UserInfo.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/StaffPassword.h"
#include "tests/support/UiDriver.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace arap {
namespace {

// The operator is written straight into the session, so the tests open the shell's windows as a
// logged-in administrator without going through the login window. The values are set after the
// base class's own set-up, so nothing it does there can overwrite them.
class EnterOnButtonsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        EditSession().OperatorName = QStringLiteral("管理员");
        EditSession().OperatorRole = QStringLiteral("管理员权限");
        EditSession().OperatorId = test::FactoryAdminId;
        EditSession().LoginOk = true;
    }
    void TearDown() override {
        // The wait comes before the base class's tear-down, so workers started by a window are not
        // left running while the fixture is taken down.
        WaitForWorkers();
        ProgramFolderTest::TearDown();
    }
};

TEST_F(EnterOnButtonsTest, EnterPressesEveryButtonTabReaches) {
    const struct {
        const char* window;
        std::function<WorkerDialog*()> make;
        QStringList buttons; ///< the buttons Tab reaches, in no particular order
    } windows[] = {
        {"系统设置", [] { return new TFrm_Clt_SysCfg(nullptr); }, {"BitBtn4", "BitBtn1"}},
        {"修改密码", [] { return new TFrm_Clt_UserChangePWD(nullptr); }, {"BitBtn1", "BitBtn2"}},
        {"公司信息", [] { return new TFrm_Clt_UserInfo(nullptr); }, {"BitBtn2"}},
    };
    for (const auto& c : windows) {
        SCOPED_TRACE(c.window);
        // The factories pass no parent, so this pointer is the sole owner and the window goes at
        // the end of each round.
        std::unique_ptr<WorkerDialog> window(c.make());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_TRUE(test::ProcessUntil([&] { return !window->busy(); }));
        QApplication::processEvents();
        QStringList reached;
        for (const test::EnterOnButton& b : test::PressEnterOnEveryButtonTabReaches()) {
            reached << b.button;
            EXPECT_EQ(b.presses, 1) << b.button.toStdString();
            EXPECT_TRUE(b.framed) << b.button.toStdString();
        }
        // The check runs one way: a listed button that Tab missed fails, while an extra button
        // passes here but must still have been pressed once and framed.
        for (const QString& button : c.buttons)
            EXPECT_TRUE(reached.contains(button)) << reached.join(' ').toStdString();
        window->hide();
    }
}

} // namespace
} // namespace arap

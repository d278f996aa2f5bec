/*
 * Drives the window for changing the login password through its own boxes and buttons, then checks
 * the messages shown, the focus and the password stored for the administrator. The fixture signs
 * the operator in and opens the window, type() fills the three boxes, and press() clicks a command
 * and waits for its background work. Tests that expect a message or question create a
 * MessageBoxAnswerer before pressing, because it answers the boxes and keeps their texts and
 * captions in order. The stored password is read only after the workers have ended.
 */
#include "data/Globals.h"
#include "data/PasswordHash.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "shell/Clt_UserChangePWD.h"
#include "tests/support/ProgramFolderFixture.h"
#include "tests/support/StaffPassword.h"
#include "tests/support/UiDriver.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace arap;

namespace {

class PasswordWindowTest : public test::ProgramFolderTest {
protected:
    // The session is filled before the window is built, since the window shows the operator's name
    // and changes the password of the operator signed in.
    void SetUp() override {
        ProgramFolderTest::SetUp();
        EditSession().OperatorName = "管理员";
        EditSession().OperatorId = test::FactoryAdminId;
        window = std::make_unique<TFrm_Clt_UserChangePWD>(nullptr);
        window->show();
    }
    // Workers end first, while the window and the program folder they may use still exist; then
    // the window goes, and the base class cleans up last.
    void TearDown() override {
        WaitForWorkers();
        window.reset();
        ProgramFolderTest::TearDown();
    }
    // Sets the texts directly, without key events, so focus doesn't move. QLineEdit still cuts a
    // set text to the box's maximum length.
    void type(const QString& oldPassword, const QString& newPassword, const QString& repeated) {
        test::Part<QLineEdit>(window, "MaskEdit1")->setText(oldPassword);
        test::Part<QLineEdit>(window, "MaskEdit2")->setText(newPassword);
        test::Part<QLineEdit>(window, "MaskEdit3")->setText(repeated);
    }
    /// Presses a command and waits until its worker (if any) has ended.
    void press(QAbstractButton* button) {
        // Expects a MessageBoxAnswerer to be alive if the command asks or reports something, as
        // nobody else is there to close the box.
        button->click();
        EXPECT_TRUE(test::ProcessUntil([this] { return !window->busy(); }));
        WaitForWorkers();
    }
    std::unique_ptr<TFrm_Clt_UserChangePWD> window;
};

} // namespace

TEST_F(PasswordWindowTest, ShowsTheOperatorAndRefusesNewPasswordsThatDifferOrAreTooLong) {
    EXPECT_EQ(window->windowTitle(), "更改登录密码");
    EXPECT_EQ(test::Part<QLineEdit>(window, "ComboBox1")->text(), "管理员");
    EXPECT_EQ(test::Part<QLineEdit>(window, "MaskEdit2")->maxLength(), 50);
    test::MessageBoxAnswerer boxes;
    // The new passwords differ only in case, so the refusal shows that the comparison is
    // case-sensitive.
    type("", "Abc", "abc");
    for (QLineEdit* box :
         {test::Part<QLineEdit>(window, "MaskEdit1"), test::Part<QLineEdit>(window, "MaskEdit2"),
          test::Part<QLineEdit>(window, "MaskEdit3")})
        EXPECT_EQ(box->displayText(), QString(box->text().size(), '*'));
    press(test::Part<QPushButton>(window, "BitBtn1"));
    // The boxes take at most 50 characters; a longer text that reaches the command anyway
    // is refused.
    test::Part<QLineEdit>(window, "MaskEdit2")->setMaxLength(100);
    // Without the higher limits setText() would cut the 51 characters to 50, and the command's own
    // length check would never be reached.
    test::Part<QLineEdit>(window, "MaskEdit3")->setMaxLength(100);
    type("", QString(51, 'x'), QString(51, 'x'));
    press(test::Part<QPushButton>(window, "BitBtn1"));
    EXPECT_EQ(boxes.texts,
              (QStringList{"两次新密码不一致，请重新输入！", "新密码内容太长，请重新输入！"}));
    EXPECT_EQ(boxes.captions, (QStringList{"提示", "提示"}));
    EXPECT_EQ(window->focusWidget(), test::Part<QLineEdit>(window, "MaskEdit2"));
    // Neither refusal stored anything: the password is still the empty text, which is not the same
    // as a null value.
    EXPECT_EQ(test::AdminPassword(), QVariant(QString("")));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(PasswordWindowTest, AWrongOldPasswordKeepsTheWindowAndTheRightOneSavesAndCloses) {
    test::SetAdminPassword(HashPassword("旧"));
    test::MessageBoxAnswerer boxes;
    type("错", "新密码", "新密码");
    press(test::Part<QPushButton>(window, "BitBtn1"));
    EXPECT_EQ(boxes.texts, QStringList{"旧密码错误！"});
    EXPECT_TRUE(window->isVisible());
    // After the error the new password is still in its box, so the operator only has to correct
    // the old one.
    EXPECT_EQ(test::Part<QLineEdit>(window, "MaskEdit2")->text(), "新密码");

    // Together with the 51 characters refused above, this fixes the limit: 50 is accepted. The
    // limit counts characters, not bytes, as this one takes three bytes in UTF-8.
    const QString fifty(50, QChar(0x5bc6)); // the longest password the box takes
    type("旧", fifty, fifty);
    press(test::Part<QPushButton>(window, "BitBtn1"));
    EXPECT_EQ(boxes.texts.size(), 1); // success closes without a message
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(VerifyPassword(fifty, test::AdminPassword()).accepted);
}

// The old password is never typed here although one is stored, so the reset depends on the
// question alone. Answering No must leave the stored hash in place.
TEST_F(PasswordWindowTest, ResetAsksFirstAndStoresTheEmptyText) {
    test::SetAdminPassword(HashPassword("旧"));
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::No);
    press(test::Part<QToolButton>(window, "SpeedButton1"));
    EXPECT_TRUE(IsHashedPassword(test::AdminPassword().toString()));
    boxes.setAnswer(test::MessageBoxAnswerer::Yes);
    press(test::Part<QToolButton>(window, "SpeedButton1"));
    EXPECT_EQ(boxes.texts, QStringList(2, "是否确定重置登录密码为空？"));
    EXPECT_EQ(boxes.captions, QStringList(2, "询问"));
    EXPECT_EQ(test::AdminPassword(), QVariant(QString("")));
    EXPECT_FALSE(window->isVisible());
}

TEST_F(PasswordWindowTest, EnterWalksThroughTheBoxesAndOnlyASecondEnterSaves) {
    test::MessageBoxAnswerer boxes;
    type("", "新", "新");
    QTest::keyClick(test::Part<QLineEdit>(window, "MaskEdit1"), Qt::Key_Return);
    EXPECT_EQ(window->focusWidget(), test::Part<QLineEdit>(window, "MaskEdit2"));
    // The key goes straight to the third box, whichever box has the focus, and uses the keypad's
    // Enter where the first box got Return; both keys must move on. From the last box the focus
    // goes to the save button without pressing it.
    QTest::keyClick(test::Part<QLineEdit>(window, "MaskEdit3"), Qt::Key_Enter);
    EXPECT_EQ(window->focusWidget(), test::Part<QPushButton>(window, "BitBtn1"));
    EXPECT_FALSE(window->busy());
    EXPECT_EQ(test::AdminPassword(), QVariant(QString("")));

    // Only this key, sent to the focused button, starts the worker. The old password box is empty
    // and matches the empty stored password.
    QTest::keyClick(test::Part<QPushButton>(window, "BitBtn1"), Qt::Key_Return);
    EXPECT_TRUE(test::ProcessUntil([this] { return !window->busy(); }));
    WaitForWorkers();
    EXPECT_TRUE(boxes.texts.isEmpty());
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(VerifyPassword("新", test::AdminPassword()).accepted);
}

// 重置密码为空 is a flat command that never holds the keys: Tab walks past it, and a click on it
// leaves them in the box they were in.
TEST_F(PasswordWindowTest, TheResetCommandNeverTakesTheKeys) {
    auto* reset = test::Part<QToolButton>(window, "SpeedButton1");
    auto* oldPassword = test::Part<QLineEdit>(window, "MaskEdit1");
    oldPassword->setFocus();
    for (int i = 0; i < 8; ++i) {
        // Each Tab goes to the widget that has the focus at that moment, so the loop follows the
        // window's real tab order.
        QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
        EXPECT_NE(window->focusWidget(), reset) << i;
    }
    oldPassword->setFocus();
    // No keeps the window open, so the focus can still be checked after the click.
    test::MessageBoxAnswerer boxes(test::MessageBoxAnswerer::No);
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_EQ(boxes.texts, QStringList("是否确定重置登录密码为空？"));
    EXPECT_EQ(window->focusWidget(), oldPassword);
}

// Enter presses every button that Tab reaches in every window the ribbon opens as a tab of the
// main window, once, and the button Tab reached shows the keyboard's focus frame.
#include "tests/support/EnterOnButtons.h"
#include "tests/system/EveryTabWindow.h"

namespace arap {
namespace {

using EveryTabWindowKeysTest = test::EveryTabWindowTest;

TEST_F(EveryTabWindowKeysTest, EnterPressesEveryButtonTabReaches) {
    test::MessageBoxAnswerer boxes;
    main_ = test::StartMainWindow();
    const QStringList commands = tabCommands();
    ASSERT_GE(commands.size(), 10);
    for (const QString& command : commands) {
        SCOPED_TRACE(command.toStdString());
        QMdiSubWindow* tab = openTab(command);
        ASSERT_NE(tab, nullptr);
        QWidget* inside = tab->widget()->focusWidget();
        (inside ? inside : tab->widget())->setFocus(Qt::TabFocusReason);
        QStringList reached;
        for (const test::EnterOnButton& b : test::PressEnterOnEveryButtonTabReaches()) {
            reached << b.button;
            EXPECT_EQ(b.presses, 1) << b.button.toStdString();
            EXPECT_TRUE(b.framed) << b.button.toStdString();
        }
        EXPECT_FALSE(reached.isEmpty()) << "no button reached";
        closeTab(tab);
    }
}

} // namespace
} // namespace arap

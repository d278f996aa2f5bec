// The waits of the widget tests' helpers: a modal window they close waits for its work first,
// and one that nothing closes fails the test, named, instead of holding it.
#include "app/ui/WorkerDialog.h"
#include "tests/support/UiDriver.h"

#include <QDialog>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace arap;

namespace {

/// A worker dialog whose work the test starts and ends.
class BusyDialog : public WorkerDialog {
public:
    using WorkerDialog::beginWork;
    using WorkerDialog::endWork;
};

// A window busy with its work when the test closes it (a list still loading on a busy machine)
// is closed once the work has ended; closed at once, it would refuse and stay open.
TEST(TestWaits, CloseModalClosesABusyWindowOnceItsWorkHasEnded) {
    BusyDialog dialog;
    dialog.setWindowTitle(QStringLiteral("加载中的窗口"));
    dialog.beginWork();
    bool closing = false;
    // A bound short enough that a window left open fails here rather than after a minute.
    test::UiScript script(
        [&] {
            if (!dialog.isVisible())
                return false;
            closing = true;
            QTimer::singleShot(0, &dialog, [&] { dialog.endWork(); });
            test::CloseModal(dialog);
            return true;
        },
        2000);
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(closing);
    EXPECT_FALSE(dialog.isVisible());
}

// A modal window that nothing closes, waited for by a script that never finds what it looks
// for: the test fails naming the window, and its loop ends so that the test goes on.
TEST(TestWaits, AModalWindowNothingClosesFailsNamedAndItsLoopEnds) {
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("无人关闭的窗口"));
    test::UiScript script([] { return false; }, 200);
    EXPECT_NONFATAL_FAILURE(dialog.exec(), "QDialog (无人关闭的窗口) stayed open");
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace

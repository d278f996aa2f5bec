#include "app/ui/DesktopHandOff.h"
#include "tests/support/DesktopOpenerRecorder.h"
#include "tests/support/UiDriver.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace arap {
namespace {

// The desktop's opener may wait for the program it started. A window closed meanwhile (the About
// window after its web address was clicked) ends neither the opener nor hears its end as a
// refusal: nothing is shown, and the opener runs on until it ends of itself.
TEST(DesktopHandOff, AWindowClosedWhileItsOpenerRunsEndsNothingAndShowsNothing) {
    test::MessageBoxAnswerer boxes;
    test::DesktopOpenerRecorder opener;
    opener.hold();
    auto window = std::make_unique<QWidget>();
    window->show();
    OpenWithDesktop(window.get(), QStringLiteral("https://www.example.com/a%20b"),
                    QStringLiteral("官方网站"));
    ASSERT_EQ(opener.targets(1), QStringList{"https://www.example.com/a%20b"});
    window.reset();
    opener.release();
    EXPECT_EQ(opener.finished(1), QStringList{"https://www.example.com/a%20b"})
        << "the opener was ended with its window";
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join('|').toStdString();
}

} // namespace
} // namespace arap

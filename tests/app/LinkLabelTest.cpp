// A label made a link runs its click once a click: the press is the link's, its release over the
// link runs it, and the second click of a double click adds nothing.
#include "app/ui/LinkLabel.h"
#include "tests/support/UiDriver.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace arap {
namespace {

/// The window behind the link, counting the presses that reach it (a window that a press on its
/// background drags, as the login window does).
class Background : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        ++presses;
        QWidget::mousePressEvent(event);
    }
};

TEST(LinkLabel, RunsOnceAClickAndLeavesThePressToTheLink) {
    const struct {
        const char* label;
        int clicks;
        bool releasedOff;
        int runs;
    } cases[] = {
        {"a click", 1, false, 1},
        {"a double click", 2, false, 1},
        {"a press released off the link", 1, true, 0},
        {"two clicks apart", -2, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Background window;
        auto* layout = new QVBoxLayout(&window);
        auto* link = new QLabel(QStringLiteral("官方网站"));
        layout->addWidget(link);
        layout->addStretch(1);
        window.resize(300, 200);
        int runs = 0;
        OnLabelClick(link, QStringLiteral("点击打开官方网站"), [&runs] { ++runs; });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(link->toolTip(), QStringLiteral("点击打开官方网站"));

        QWindow* handle = window.windowHandle();
        const QPoint at = link->mapTo(&window, link->rect().center());
        const QPoint off(window.width() / 2, window.height() - 10);
        const bool apart = c.clicks < 0;
        for (int i = 0; i < std::abs(c.clicks); ++i) {
            // The first press far from any before; a second soon after it makes a double click.
            test::DesktopButton(handle, QEvent::MouseButtonPress, at, i == 0 || apart ? 10000 : 40);
            test::DesktopButton(handle, QEvent::MouseButtonRelease, c.releasedOff ? off : at, 40);
        }
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(window.presses, 0);
    }
}

} // namespace
} // namespace arap

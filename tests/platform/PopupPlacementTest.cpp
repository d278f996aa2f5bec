// Where a pop-up opens for its box: below it, above it, or on the side with more room cut to that
// room, and always inside the screen's available area.
#include "platform/popup/PopupPlacement.h"

#include "tests/support/UiDriver.h"

#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace arap {
namespace {

TEST(PopupPlacement, BelowAboveOrTheRoomierSideCutToItAlwaysInsideTheArea) {
    // A screen of 835 x 500 less a panel of 20 at the bottom.
    const QRect area(0, 0, 835, 480);
    const struct {
        const char* name;
        QRect box;
        QSize wanted;
        int least;
        QRect placed;
    } cases[] = {
        {"fits below", {100, 40, 200, 22}, {300, 260}, 100, {100, 62, 300, 260}},
        {"fits only above", {100, 400, 200, 22}, {300, 260}, 100, {100, 140, 300, 260}},
        {"exactly the room below", {100, 198, 200, 22}, {300, 260}, 100, {100, 220, 300, 260}},
        {"neither: more room below", {100, 200, 200, 22}, {300, 320}, 100, {100, 222, 300, 258}},
        {"neither: more room above", {100, 260, 200, 22}, {300, 320}, 100, {100, 0, 300, 260}},
        {"neither and the room is below the least height", {100, 20, 200, 440}, {300, 320}, 150,
         {100, 330, 300, 150}},
        {"taller than the whole area", {100, -600, 200, 22}, {300, 900}, 100,
         {100, 0, 300, 480}},
        {"passes the right edge", {700, 40, 100, 22}, {300, 200}, 100, {535, 62, 300, 200}},
        {"starts left of the area", {-50, 40, 100, 22}, {300, 200}, 100, {0, 62, 300, 200}},
        {"wider than the area", {10, 40, 100, 22}, {1000, 200}, 100, {0, 62, 835, 200}},
        {"box off the bottom of the area", {100, 600, 200, 22}, {300, 200}, 100,
         {100, 280, 300, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect placed = PopupGeometry(c.box, c.wanted, c.least, area);
        EXPECT_EQ(placed, c.placed);
        EXPECT_TRUE(area.contains(placed));
    }
}

// A pop-up cut for a small room gets the height its owner gave it back at its next opening; a
// height the owner sets meanwhile is the one it wants from then on.
TEST(PopupPlacement, ACutHeightIsGivenBackAndTheOwnersNewOneKept) {
    QWidget popup(nullptr, Qt::Popup);
    popup.resize(300, 320);
    const QRect area = popup.screen()->availableGeometry();
    const QRect middle(area.left() + 10, area.center().y() - 10, 100, 20);
    const bool cut = area.height() / 2 < 320;
    PlacePopup(popup, QRect(middle.left(), area.top() + 10, 100, 20));
    EXPECT_EQ(popup.height(), 320);
    EXPECT_TRUE(area.contains(popup.geometry()));
    // In the middle of a screen under 640 pixels high it fits neither below nor above.
    PlacePopup(popup, middle);
    EXPECT_TRUE(area.contains(popup.geometry()));
    if (cut) {
        EXPECT_LT(popup.height(), 320);
    }
    PlacePopup(popup, QRect(middle.left(), area.top() + 10, 100, 20));
    EXPECT_EQ(popup.height(), 320);
    popup.resize(300, 200);
    PlacePopup(popup, QRect(middle.left(), area.top() + 10, 100, 20));
    EXPECT_EQ(popup.height(), 200);
}

// A pop-up whose content grows once it is on screen (rows that come in after it opened and
// raise its least height) is placed again for its box: inside the screen and clear of the box,
// where Qt alone would grow it down past the screen's foot.
TEST(PopupPlacement, APopupWhoseContentGrowsOnScreenIsPlacedAgainInsideTheScreen) {
    QWidget popup(nullptr, Qt::Popup);
    auto* layout = new QVBoxLayout(&popup);
    auto* content = new QWidget(&popup);
    content->setMinimumHeight(40);
    layout->addWidget(content);
    popup.resize(300, 120);
    const QRect area = popup.screen()->availableGeometry();
    // Low on the screen, where it fits below its box only while it is small.
    const QRect box(area.left() + 10, area.bottom() - 160, 100, 20);
    PlacePopup(popup, box);
    popup.show();
    ASSERT_TRUE(test::ProcessUntil([&] { return popup.isVisible(); }));
    ASSERT_EQ(popup.y(), box.bottom() + 1);
    content->setMinimumHeight(area.height() / 2);
    ASSERT_TRUE(test::ProcessUntil([&] { return popup.height() >= area.height() / 2; }));
    EXPECT_TRUE(test::ProcessUntil([&] { return area.contains(popup.geometry()); }))
        << popup.y() << "+" << popup.height() << " on a screen to " << area.bottom();
    EXPECT_FALSE(popup.geometry().intersects(box));
}

} // namespace
} // namespace arap

#include "app/ui/KeysInSight.h"

#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace arap {
namespace {

/// A scroll area without frame or bars, so that its viewport is its size, showing `content`.
QScrollArea* plainArea(QWidget* parent, QWidget* content, const QRect& geometry) {
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(content);
    area->setGeometry(geometry);
    return area;
}

// What an area does with a box under each rule: one that fits comes whole into sight under
// both; one larger than the area shows its start for a refusal, and for the keys only when none
// of it showed; a list at least half in sight moves nothing for the keys.
TEST(KeysInSightTest, EachRuleBringsTheBoxIntoSightAsItSays) {
    constexpr int room = 100; // the area's viewport height
    const struct {
        const char* name;
        bool list;
        int top, height, scrolled; // the box in the content, where the area stood
        int whole, keys;           // where the area stands after each rule
    } cases[] = {
        {"below", false, 300, 40, 0, 240, 240},
        {"above", false, 300, 40, 500, 300, 300},
        {"in sight", false, 300, 40, 250, 250, 250},
        {"larger, in part", false, 300, 250, 400, 300, 400},
        {"larger, unseen", false, 300, 250, 0, 300, 300},
        {"list, half in sight", true, 300, 60, 230, 260, 230},
        {"list, less than half", true, 300, 60, 215, 260, 260},
    };
    for (const auto& c : cases) {
        for (const SightRule rule : {SightRule::Whole, SightRule::Keys}) {
            SCOPED_TRACE(std::string(c.name) + (rule == SightRule::Whole ? " whole" : " keys"));
            QWidget window; // an area scrolls inside a window, never as one
            auto* content = new QWidget;
            content->setFixedSize(200, 1000);
            QWidget* box = c.list ? new QListWidget(content) : new QWidget(content);
            box->setGeometry(0, c.top, 200, c.height);
            QScrollArea* area = plainArea(&window, content, {0, 0, 200, room});
            window.show();
            ASSERT_EQ(area->viewport()->height(), room);
            area->verticalScrollBar()->setValue(c.scrolled);
            ScrollIntoView(box, rule);
            EXPECT_EQ(area->verticalScrollBar()->value(),
                      rule == SightRule::Whole ? c.whole : c.keys);
        }
    }
}

// An outer area brings into sight only what the inner one shows of the box: the part of a tall
// box below the inner area's edge moves nothing outside it.
TEST(KeysInSightTest, AnOuterAreaShowsWhatTheInnerOneShows) {
    QWidget window;
    auto* content = new QWidget;
    content->setFixedSize(200, 600);
    auto* box = new QWidget(content);
    box->setGeometry(0, 100, 200, 300);
    auto* page = new QWidget;
    page->setFixedSize(200, 1000);
    QScrollArea* inner = plainArea(page, content, {0, 400, 200, 80});
    QScrollArea* outer = plainArea(&window, page, {0, 0, 200, 100});
    window.show();
    for (const SightRule rule : {SightRule::Whole, SightRule::Keys}) {
        inner->verticalScrollBar()->setValue(0);
        outer->verticalScrollBar()->setValue(0);
        ScrollIntoView(box, rule);
        // The inner area shows the box's start; the outer one its 80 pixels, not the 300.
        EXPECT_EQ(inner->verticalScrollBar()->value(), 100);
        EXPECT_EQ(outer->verticalScrollBar()->value(), 400 + 80 - 100);
    }
}

} // namespace
} // namespace arap

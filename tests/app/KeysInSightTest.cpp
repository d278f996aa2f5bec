#include "app/ui/KeysInSight.h"

#include "app/ui/WaitBox.h"
#include "tests/support/UiDriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace arap {
namespace {

/// A widget of `size` for an area to show, fixed so that the area scrolls over it.
QWidget* fixedContent(int width, int height) {
    auto* content = new QWidget;
    content->setFixedSize(width, height);
    return content;
}

/// A new `W` in `parent` at `geometry`.
template <class W>
W* placed(QWidget* parent, const QRect& geometry) {
    auto* widget = new W(parent);
    widget->setGeometry(geometry);
    return widget;
}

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
            QWidget* content = fixedContent(200, 1000);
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
    QWidget* content = fixedContent(200, 600);
    auto* box = placed<QWidget>(content, {0, 100, 200, 300});
    QWidget* page = fixedContent(200, 1000);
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

namespace arap {
namespace {

/// Runs the events posted so far, and those they post in turn before a later one.
void RunPostedEvents() {
    bool ran = false;
    QMetaObject::invokeMethod(qApp, [&] { ran = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(test::ProcessUntil([&] { return ran; }));
}

// Keys lent to the wait box of a window as it loads (the box covers the window, here reaching
// below its area) come back where they were: however many turns of the loop the work holds them
// (a slow load, a busy machine), the area the window scrolls in moves neither to the box nor on
// their way back.
TEST(KeysInSightTest, KeysLentToAWaitBoxMoveNoArea) {
    QWidget top;
    QWidget* content = fixedContent(200, 130);
    auto* window = placed<QWidget>(content, {0, 30, 200, 100});
    auto* box = placed<QLineEdit>(window, {0, 0, 200, 20});
    QScrollArea* area = plainArea(&top, content, {0, 0, 200, 100});
    FollowKeysInside(*area, *window);
    top.show();
    top.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&top));
    box->setFocus();
    RunPostedEvents();
    ASSERT_EQ(area->verticalScrollBar()->value(), 0);

    ShowWaitOverlay(window, true, QStringLiteral("正在加载数据，请稍候......"));
    ASSERT_NE(WaitOverlayOf(window), nullptr);
    ASSERT_FALSE(box->hasFocus());
    for (int turn = 0; turn < 3; ++turn)
        RunPostedEvents();
    EXPECT_EQ(area->verticalScrollBar()->value(), 0) << "while the box holds the keys";

    ShowWaitOverlay(window, false, QString());
    RunPostedEvents();
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(area->verticalScrollBar()->value(), 0) << "once the keys came back";
}

// A box named by a refusal comes whole into sight, and stays there once the layout has run, when
// the change that moves it is still on its way (the refusal comes in the same turn of the loop): a layout that has not run yet (a
// row shown just now above the box, the contents grown wider than the area), and scroll bars the
// area is yet to show for its new range, which take their room from what it shows.
TEST(KeysInSightTest, ARefusedBoxComesIntoSightBeforeTheLayoutHasRun) {
    const struct {
        const char* name;
        bool showRow, widen;
    } cases[] = {
        {"a row shown above it", true, false},
        {"the contents grown wider", false, true},
        {"both", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* content = new QWidget;
        auto* rows = new QVBoxLayout(content);
        auto* row = new QWidget;
        row->setFixedSize(100, 300);
        row->setVisible(!c.showRow);
        rows->addWidget(row);
        auto* wide = new QWidget;
        wide->setFixedSize(c.widen ? 150 : 300, 20);
        rows->addWidget(wide);
        for (int i = 0; i < 6; ++i) {
            auto* filler = new QWidget;
            filler->setFixedSize(100, 30);
            rows->addWidget(filler);
        }
        auto* box = new QLineEdit;
        box->setFixedSize(100, 25);
        rows->addWidget(box);
        auto* area = new QScrollArea(&window);
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(true);
        area->setWidget(content);
        area->setGeometry(0, 0, 250, 200);
        window.show();
        ASSERT_TRUE(test::ProcessUntil([&] {
            return area->verticalScrollBar()->maximum() > 0 &&
                   area->horizontalScrollBar()->isVisible() == !c.widen;
        }));
        area->verticalScrollBar()->setValue(0);
        RunPostedEvents();

        if (c.showRow)
            row->show();
        if (c.widen)
            wide->setFixedSize(300, 20);
        ScrollIntoView(box, SightRule::Whole);
        // As the refusal's box shows it, its loop having laid out what was on its way.
        RunPostedEvents();
        QWidget* viewport = area->viewport();
        const QRect at(box->mapTo(viewport, QPoint(0, 0)), box->size());
        EXPECT_TRUE(viewport->rect().contains(at))
            << at.y() << " of " << viewport->height() << " shown";
    }
}

} // namespace
} // namespace arap

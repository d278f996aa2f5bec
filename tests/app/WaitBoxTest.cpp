#include "app/ui/WaitBox.h"
#include "app/ui/BehindWaitBox.h"
#include "data/Worker.h"
#include "app/ui/MessageBoxes.h"
#include "data/Globals.h"
#include "tests/support/UiDriver.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <atomic>

using namespace arap;

namespace {

struct OwnerCase {
    QSize client;
    QSize box;
};
void PrintTo(const OwnerCase& c, std::ostream* os) {
    *os << c.client.width() << 'x' << c.client.height();
}

class WaitBoxSize : public ::testing::TestWithParam<OwnerCase> {};

} // namespace

TEST_P(WaitBoxSize, BoxIsFittedToItsOwnerAndCentred) {
    const OwnerCase c = GetParam();
    QWidget owner;
    owner.resize(c.client);
    owner.show();
    ShowWaitOverlay(&owner, true, WaitLoadText);
    TFrm_WaitLoading1* w = WaitOverlayOf(&owner);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget(), &owner);
    EXPECT_EQ(w->geometry(), owner.rect());
    EXPECT_EQ(w->box()->size(), c.box);
    EXPECT_EQ(w->box()->pos(), QPoint((c.client.width() - c.box.width()) / 2,
                                      (c.client.height() - c.box.height()) / 2));
    EXPECT_EQ(w->text(), WaitLoadText);
    EXPECT_TRUE(w->indicator()->animating());
    ShowWaitOverlay(&owner, false, QString());
    EXPECT_EQ(WaitOverlayOf(&owner), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Owners, WaitBoxSize,
                         ::testing::Values(OwnerCase{{800, 500}, {450, 180}},
                                           OwnerCase{{300, 150}, {240, 144}},
                                           OwnerCase{{600, 120}, {450, 60}},
                                           OwnerCase{{451, 182}, {450, 180}}));

TEST(WaitBox, ShadeFollowsTheOwnersSizeAndKeepsTheBoxCentred) {
    QWidget owner;
    owner.resize(800, 500);
    owner.show();
    ShowWaitOverlay(&owner, true, QStringLiteral("正在保存"));
    TFrm_WaitLoading1* w = WaitOverlayOf(&owner);
    owner.resize(1000, 700);
    EXPECT_EQ(w->geometry(), QRect(0, 0, 1000, 700));
    EXPECT_EQ(w->box()->geometry().center(), QRect(0, 0, 1000, 700).center());
    ShowWaitOverlay(&owner, false, QString());
}

TEST(WaitBox, ChildOfTheMdiAreaCoversTheWholeMainWindowAndGoesWithTheChild) {
    QMainWindow main;
    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    main.resize(1000, 700);
    auto* child = new QWidget;
    child->resize(200, 100); // small, yet the box is not shrunk: it lies in the main window
    QMdiSubWindow* sub = area->addSubWindow(child);
    main.show();
    sub->show();

    ShowWaitOverlay(child, true, WaitLoadText);
    TFrm_WaitLoading1* w = WaitOverlayOf(child);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget(), &main);
    EXPECT_EQ(w->geometry(), main.rect());
    EXPECT_EQ(w->box()->size(), QSize(450, 180));

    QPointer<TFrm_WaitLoading1> alive(w);
    delete sub; // the child window closes while its worker still runs
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST(WaitBox, DotsCycleFromOneToSixAndAnEmptyTextStaysEmpty) {
    QWidget owner;
    owner.resize(600, 400);
    ShowWaitOverlay(&owner, true, WaitLoadText); // "正在加载数据，请稍候......"
    TFrm_WaitLoading1* w = WaitOverlayOf(&owner);
    EXPECT_EQ(w->text(), WaitLoadText);
    const QString base = QStringLiteral("正在加载数据，请稍候");
    for (int tick = 1; tick <= 8; ++tick) {
        w->Timer_RunTimer();
        const int dots = (tick - 1) % 6 + 1;
        EXPECT_EQ(w->text(), base + QString(dots, '.')) << tick;
    }
    ShowWaitOverlay(&owner, true, QString()); // replaces the first box
    w = WaitOverlayOf(&owner);
    w->Timer_RunTimer();
    EXPECT_EQ(w->text(), QString());
    ShowWaitOverlay(&owner, true, QStringLiteral("a.b.c"));
    WaitOverlayOf(&owner)->Timer_RunTimer();
    EXPECT_EQ(WaitOverlayOf(&owner)->text(), QStringLiteral("abc."));
    ShowWaitOverlay(&owner, false, QString());
}

// Work that follows other work behind a box on screen says its text in that box, so the window
// under it is not shown between the two; a box its close button hid gives way to a new one.
TEST(WaitBox, ANextShowSaysItsTextInTheBoxOnScreen) {
    QWidget owner;
    owner.resize(600, 400);
    owner.show();
    ShowWaitOverlay(&owner, true, WaitSaveText);
    const QPointer<TFrm_WaitLoading1> first = WaitOverlayOf(&owner);
    ASSERT_NE(first, nullptr);
    first->Timer_RunTimer();
    first->Timer_RunTimer();
    ShowWaitOverlay(&owner, true, WaitGridText);
    EXPECT_EQ(WaitOverlayOf(&owner), first.data());
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->text(), WaitGridText);
    first->Timer_RunTimer(); // its dots from none
    EXPECT_EQ(first->text(), QStringLiteral("正在配置表格，请稍候."));

    first->SpeedButton1Click();
    ShowWaitOverlay(&owner, true, WaitLoadText);
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(WaitOverlayOf(&owner), nullptr);
    EXPECT_TRUE(WaitOverlayOf(&owner)->isVisible());
    EXPECT_EQ(WaitOverlayOf(&owner)->text(), WaitLoadText);
    ShowWaitOverlay(&owner, false, QString());
    EXPECT_EQ(WaitOverlayOf(&owner), nullptr);
}

// The work ends while a box asked from inside the wait box (the keys were in it) is up: the wait
// box is no longer its owner's at once, and is freed only once that box is answered, never from
// under the box's run.
TEST(WaitBox, AWaitEndedUnderABoxAskedFromItsBoxGoesOnceThatBoxIsAnswered) {
    QWidget owner;
    owner.resize(600, 400);
    owner.show();
    ShowWaitOverlay(&owner, true, WaitLoadText);
    const QPointer<TFrm_WaitLoading1> wait = WaitOverlayOf(&owner);
    ASSERT_NE(wait, nullptr);
    bool ended = false;
    bool waitKeptWhileUp = false;
    test::UiScript script([&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return false;
        if (!ended) {
            ended = true;
            ShowWaitOverlay(&owner, false, QString());
            waitKeptWhileUp = !wait.isNull() && !wait->isVisible() && !WaitOverlayOf(&owner);
            return false;
        }
        box->buttons().first()->click();
        return true;
    });
    ShowStandardMessageBox(
        {wait.data(), MessageKind::Information, QStringLiteral("提示"), QStringLiteral("提示")});
    EXPECT_TRUE(ended);
    EXPECT_TRUE(waitKeptWhileUp);
    EXPECT_TRUE(test::ProcessUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return wait.isNull();
    }));
    EXPECT_EQ(WaitOverlayOf(&owner), nullptr);
}

TEST(WaitBox, HidingIsHarmlessAndTheCloseButtonOnlyHides) {
    QWidget owner;
    owner.resize(600, 400);
    owner.show();
    ShowWaitOverlay(&owner, false, QString());
    ShowWaitOverlay(nullptr, true, QStringLiteral("x"));
    ShowWaitOverlay(&owner, true, QStringLiteral("x"));
    TFrm_WaitLoading1* w = WaitOverlayOf(&owner);
    w->SpeedButton1Click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(WaitOverlayOf(&owner), w); // still there for the worker's hide call
    ShowWaitOverlay(&owner, false, QString());
    ShowWaitOverlay(&owner, false, QString());
    EXPECT_EQ(WaitOverlayOf(&owner), nullptr);
}

namespace {
/// A window of a box, a command button and a Ctrl+S shortcut, counting what they ran.
struct CommandWindow {
    CommandWindow() {
        auto* layout = new QVBoxLayout(&owner);
        layout->addWidget(edit);
        layout->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this] { ++saved; });
        save.setShortcut(QKeySequence("Ctrl+S"));
        save.setShortcutContext(Qt::WindowShortcut);
        owner.addAction(&save);
        QObject::connect(&save, &QAction::triggered, [this] { ++triggered; });
        owner.resize(600, 400);
        owner.show();
        QApplication::setActiveWindow(&owner);
    }
    QWidget owner;
    QLineEdit* edit = new QLineEdit;
    QPushButton* button = new QPushButton("保存");
    QAction save;
    int saved = 0;
    int triggered = 0;
};
} // namespace

TEST(WaitBox, ShadeTakesClicksKeysAndShortcutsOfTheCoveredWindow) {
    CommandWindow window;
    auto& [owner, edit, button, save, saved, triggered] = window;
    edit->setFocus();

    ShowWaitOverlay(&owner, true, WaitSaveText);
    TFrm_WaitLoading1* w = WaitOverlayOf(&owner);
    const QPoint onButton = button->geometry().center();
    QWidget* hit = owner.childAt(onButton);
    EXPECT_TRUE(hit == w ||
                w->isAncestorOf(hit)); // a click there reaches the shade, not the button
    QTest::keyClicks(edit, "abc");
    QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QString());
    EXPECT_EQ(triggered, 0);

    ShowWaitOverlay(&owner, false, QString());
    EXPECT_EQ(owner.childAt(onButton), button);
    QTest::keyClicks(edit, "abc");
    QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QString("abc"));
    EXPECT_EQ(triggered, 1);
}

namespace {
/// Work behind the wait box of `owner` that runs until the test lets it go.
class WorkUntilLetGo {
public:
    explicit WorkUntilLetGo(QWidget* owner) {
        RunBehindWaitBox(
            owner, WaitSaveText, WorkerFailureCode,
            [this] {
                release_.wait(false);
                return true;
            },
            [this](bool) { done_ = true; });
    }
    ~WorkUntilLetGo() { letGo(); }
    /// Lets the work end; whether its end reached the window.
    bool letGo() {
        release_ = true;
        release_.notify_all();
        return test::ProcessUntil([this] { return done_; });
    }

private:
    std::atomic<bool> release_ = false;
    bool done_ = false;
};
} // namespace

// Work behind a window's wait box holds the window from the moment it starts, not only while the
// box is on screen: with the box hidden by its close button, a click on a command (press and
// release apart), Enter on it, typing and a shortcut all do nothing until the work has ended,
// and then act again.
TEST(WaitBox, WorkRunningHoldsTheWindowWhetherItsBoxIsOnScreenOrNot) {
    CommandWindow window;
    auto& [owner, edit, button, save, saved, triggered] = window;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));

    WorkUntilLetGo work(&owner);
    ASSERT_NE(WaitOverlayOf(&owner), nullptr);
    WaitOverlayOf(&owner)->SpeedButton1Click();
    ASSERT_FALSE(WaitOverlayOf(&owner)->isVisible());

    const QPoint onButton = button->rect().center();
    ASSERT_EQ(owner.childAt(button->mapTo(&owner, onButton)), button);
    QTest::mousePress(button, Qt::LeftButton, {}, onButton);
    QTest::mouseRelease(button, Qt::LeftButton, {}, onButton);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    edit->setFocus();
    QTest::keyClicks(edit, "abc");
    QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(triggered, 0);
    EXPECT_EQ(edit->text(), QString());

    ASSERT_TRUE(work.letGo());
    EXPECT_EQ(WaitOverlayOf(&owner), nullptr);
    QTest::mousePress(button, Qt::LeftButton, {}, onButton);
    QTest::mouseRelease(button, Qt::LeftButton, {}, onButton);
    QTest::keyClicks(edit, "abc");
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(edit->text(), QString("abc"));
}

// A box that Esc hid while its work runs on comes back with the next press on its window, as the
// desktop sends it: a click on a command (press and release apart), a key typed into a box, Enter
// on a focused command; the press itself runs nothing and types nothing. Esc again leaves it
// hidden, and runs the cancel no second time.
TEST(WaitBox, ABoxItsEscHidComesBackWithTheNextPressWhileTheWorkRuns) {
    CommandWindow window;
    auto& [owner, edit, button, save, saved, triggered] = window;
    // A list whose row was clicked before the work: a view takes a release on the row it was
    // last pressed on for a click.
    auto* list = new QListWidget(&owner);
    list->addItems({QStringLiteral("甲"), QStringLiteral("乙")});
    owner.layout()->addWidget(list);
    int rowClicks = 0;
    QObject::connect(list, &QListWidget::itemClicked, [&] { ++rowClicks; });
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    const auto click = [&](QWidget* widget, QPoint at) {
        const QPoint inWindow = widget->mapTo(&owner, at);
        QTest::mousePress(owner.windowHandle(), Qt::LeftButton, {}, inWindow);
        QTest::mouseRelease(owner.windowHandle(), Qt::LeftButton, {}, inWindow);
    };
    const QPoint onRow = list->visualItemRect(list->item(1)).center();
    click(list->viewport(), onRow);
    ASSERT_EQ(rowClicks, 1);
    const struct {
        const char* what;
        std::function<void()> press;
        bool shown;
    } presses[] = {
        {"a click on a command", [&] { click(button, button->rect().center()); }, true},
        {"a click on the row clicked before", [&] { click(list->viewport(), onRow); }, true},
        {"a letter typed", [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_A); }, true},
        {"Enter on a command",
         [&] {
             button->setFocus();
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
         },
         true},
        {"Esc again", [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); },
         false},
    };
    WorkUntilLetGo work(&owner);
    TFrm_WaitLoading1* box = WaitOverlayOf(&owner);
    ASSERT_NE(box, nullptr);
    int cancelled = 0;
    for (const auto& p : presses) {
        SCOPED_TRACE(p.what);
        if (box->isVisible()) {
            OfferWaitBoxCancel(&owner, [&] { ++cancelled; });
            ASSERT_TRUE(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
        ASSERT_FALSE(box->isVisible());
        const int cancels = cancelled;
        edit->setFocus();
        p.press();
        EXPECT_EQ(box->isVisible(), p.shown);
        EXPECT_EQ(cancelled, cancels);
        EXPECT_EQ(saved, 0);
        EXPECT_EQ(rowClicks, 1);
        EXPECT_EQ(edit->text(), QString());
    }
    ASSERT_TRUE(work.letGo());
    EXPECT_EQ(WaitOverlayOf(&owner), nullptr);
}

// A box shown to leave one box of the window live (a search box whose typing asks for the work)
// lets that box keep the keys and take what is typed and clicked in it, while the window's
// shortcuts stay quiet and the rest of the window is held as ever.
TEST(WaitBox, TheBoxLeftLiveTakesItsKeysWhileTheRestOfTheWindowWaits) {
    CommandWindow window;
    auto& [owner, edit, button, save, saved, triggered] = window;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    edit->setFocus();

    std::atomic<bool> release = false;
    bool done = false;
    RunOnWorker(
        &owner, [&](bool on) { HoldWaitBox(&owner, on, WaitLoadText, edit); }, WorkerFailureCode,
        [&release] {
            release.wait(false);
            return true;
        },
        [&](bool) { done = true; });
    ASSERT_NE(WaitOverlayOf(&owner), nullptr);
    EXPECT_TRUE(WaitOverlayOf(&owner)->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), edit);
    for (const char key : {'a', 'b', 'c'}) {
        QTest::keyPress(QApplication::focusWidget(), key);
        QTest::keyRelease(QApplication::focusWidget(), key);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QString("abc"));
    EXPECT_EQ(edit->cursorPosition(), 2);
    EXPECT_EQ(triggered, 0) << "the window's shortcut waits with the window";
    // The shade leaves the live box uncovered, and covers the rest.
    EXPECT_EQ(owner.childAt(edit->geometry().center()), edit);
    QWidget* onButton = owner.childAt(button->geometry().center());
    EXPECT_TRUE(onButton == WaitOverlayOf(&owner) || WaitOverlayOf(&owner)->isAncestorOf(onButton));
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(saved, 0);

    release = true;
    release.notify_all();
    ASSERT_TRUE(test::ProcessUntil([&] { return done; }));
    EXPECT_EQ(WaitOverlayOf(&owner), nullptr);
    EXPECT_EQ(edit->text(), QString("abc"));
}

// Esc, sent to the widget with the keys, ends a wait that can be cancelled exactly as the box's
// close button does (the cancel once, the box hidden) and goes no further: the covered dialog's
// own Esc would close it. A wait without a way out, and Esc with a modifier, change nothing.
TEST(WaitBox, EscEndsAWaitThatHasAWayOutAsTheCloseButtonDoes) {
    const struct {
        const char* what;
        bool offersCancel;
        Qt::KeyboardModifiers modifiers;
        int cancels;
    } cases[] = {
        {"a wait that can be cancelled", true, Qt::NoModifier, 1},
        {"the keypad's Esc", true, Qt::KeypadModifier, 1},
        {"Shift+Esc", true, Qt::ShiftModifier, 0},
        {"a wait without a way out", false, Qt::NoModifier, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDialog owner;
        auto* layout = new QVBoxLayout(&owner);
        layout->addWidget(new QLineEdit);
        owner.resize(600, 400);
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
        ShowWaitOverlay(&owner, true, QStringLiteral("正在发送"));
        TFrm_WaitLoading1* box = WaitOverlayOf(&owner);
        int cancelled = 0;
        if (c.offersCancel)
            OfferWaitBoxCancel(&owner, [&] { ++cancelled; });
        ASSERT_TRUE(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape, c.modifiers);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape, c.modifiers);
        EXPECT_EQ(cancelled, c.cancels);
        EXPECT_EQ(box->isVisible(), c.cancels == 0);
        EXPECT_EQ(WaitOverlayOf(&owner), box); // still there for the worker's hide call
        if (c.cancels == 0) {
            EXPECT_TRUE(owner.isVisible()) << "the dialog's Esc is held back while it waits";
        }
        ShowWaitOverlay(&owner, false, QString());
    }
}

TEST(WaitBox, ChildWindowOpenedFromAnotherKeepsTheFrontWhenItsBoxCloses) {
    // The operator clicks in one child window, which opens a second; the second loads behind
    // its box. When the box goes, the focus must not go back to the first child window, which
    // would bring that one to the front again.
    QMainWindow main;
    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    auto* first = new QLineEdit;
    area->addSubWindow(first)->show();
    main.resize(900, 600);
    main.show();
    QApplication::setActiveWindow(&main);
    first->setFocus();
    ASSERT_TRUE(first->hasFocus());

    // As a window is built: its load starts before it joins the area.
    auto* second = new QWidget(&main);
    auto* layout = new QVBoxLayout(second);
    auto* field = new QLineEdit;
    auto* other = new QLineEdit;
    layout->addWidget(field);
    layout->addWidget(other);
    ShowWaitOverlay(second, true, WaitLoadText);
    QMdiSubWindow* frame = area->addSubWindow(second);
    frame->show();
    area->setActiveSubWindow(frame);
    ShowWaitOverlay(second, false, QString());
    EXPECT_EQ(area->activeSubWindow(), frame);
    EXPECT_TRUE(field->hasFocus());

    // Focus that was inside the covered child window goes back where it was.
    other->setFocus();
    ShowWaitOverlay(second, true, WaitLoadText);
    ShowWaitOverlay(second, false, QString());
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(area->activeSubWindow(), frame);
}

// Shows the wait box over a window for a screenshot:
//   shot out.png -- build/tests/app_tests --gtest_also_run_disabled_tests
//        --gtest_filter=WaitBoxDemo.*
TEST(WaitBoxDemo, DISABLED_ShowOverAWindow) {
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("应收查询"));
    auto* layout = new QVBoxLayout(&owner);
    for (const char* t : {"单据编号", "往来单位", "摘要"}) {
        auto* e = new QLineEdit;
        e->setPlaceholderText(QString::fromUtf8(t));
        layout->addWidget(e);
    }
    layout->addWidget(new QPushButton(QStringLiteral("查询")));
    layout->addStretch();
    owner.resize(900, 560);
    owner.move(50, 50);
    owner.show();
    ShowWaitOverlay(&owner, true, WaitLoadText);
    QTimer::singleShot(8000, qApp, &QCoreApplication::quit);
    qApp->exec();
}

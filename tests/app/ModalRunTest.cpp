// A window, a frame of the window area or a dialog that something closes or frees while a box of
// its own runs modally stays until the box is answered, and then closes as it was asked: the box
// built on the stack is never freed by its owner, and the code after the box still has its
// window.
#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalRun.h"
#include "tests/support/UiDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using namespace arap;

namespace {

/// The message box that is the active modal window, or null.
QMessageBox* ModalMessageBox() {
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

/// Shows a box over `owner` in the program's own box and, while it is up, runs `road` once; then
/// answers the box with its first button. Answers whether the road ran while the box was up.
bool RoadWhileBoxIsUp(QWidget* owner, const std::function<void()>& road) {
    bool ran = false;
    test::UiScript script([&] {
        QMessageBox* box = ModalMessageBox();
        if (!box)
            return false;
        if (!ran) {
            ran = true;
            road();
            return false;
        }
        box->buttons().first()->click();
        return true;
    });
    ShowStandardMessageBox({owner, MessageKind::Information, QStringLiteral("提示"),
                            QStringLiteral("数量“99999999999999999”超出允许的数值范围！")});
    return ran;
}

/// A window with a box the operator types into, shown and active.
struct TypingWindow {
    explicit TypingWindow(QWidget* window) : window(window), box(new QLineEdit(window)) {
        auto* layout = new QVBoxLayout(window);
        layout->addWidget(box);
    }
    QPointer<QWidget> window;
    QPointer<QLineEdit> box;
};

TEST(ModalRun, AWindowClosedOrFreedUnderABoxOfItsOwnGoesOnlyOnceTheBoxIsAnswered) {
    const struct {
        const char* road;
        bool inTheWindowArea;
        bool boxOwnedByTheWindow;
        std::function<void(QWidget& window)> close;
    } cases[] = {
        {"the frame's ×", true, true,
         [](QWidget& window) { qobject_cast<QMdiSubWindow*>(window.parentWidget())->close(); }},
        {"the frame's deferred deletion", true, true,
         [](QWidget& window) { window.parentWidget()->deleteLater(); }},
        {"the window's own deferred deletion", true, true,
         [](QWidget& window) { window.deleteLater(); }},
        {"the main window's close", true, true,
         [](QWidget& window) { window.window()->close(); }},
        {"a window's ×", false, true, [](QWidget& window) { window.close(); }},
        {"a window's × under a box over nothing", false, false,
         [](QWidget& window) { window.close(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        auto* main = new QWidget;
        main->setAttribute(Qt::WA_DeleteOnClose);
        auto* area = new QMdiArea(main);
        (new QVBoxLayout(main))->addWidget(area);
        auto* window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        TypingWindow typing(window);
        QPointer<QWidget> frame;
        if (c.inTheWindowArea) {
            frame = area->addSubWindow(window);
            frame->setAttribute(Qt::WA_DeleteOnClose);
            main->resize(600, 400);
            main->show();
            frame->showMaximized();
        } else {
            window->resize(300, 200);
            window->show();
        }
        QWidget* active = window->window();
        active->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(active));
        typing.box->setFocus();
        const QPointer<QWidget> mainWindow = main;
        const bool ran = RoadWhileBoxIsUp(c.boxOwnedByTheWindow ? typing.box.data() : nullptr,
                                          [&] { c.close(*window); });
        EXPECT_TRUE(ran);
        // The code after the box still has its window, as the operator left it.
        ASSERT_TRUE(typing.window && typing.box) << "freed under its box";
        EXPECT_TRUE(typing.window->isVisible());
        EXPECT_TRUE(test::ProcessUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !typing.window;
        })) << "never closed once its box was answered";
        delete mainWindow.data();
    }
}

// A dialog run modally that a box of its own holds up closes once the box is answered, and its
// own run ends then; the window under both stays, since nothing closed it.
TEST(ModalRun, ADialogClosedUnderItsBoxEndsItsRunOnceTheBoxIsAnswered) {
    QWidget owner;
    owner.resize(400, 300);
    owner.show();
    QDialog dialog(&owner);
    TypingWindow typing(&dialog);
    bool boxAnswered = false;
    bool dialogWholeAfterItsBox = false;
    QTimer::singleShot(0, &dialog, [&] {
        typing.box->setFocus();
        EXPECT_TRUE(RoadWhileBoxIsUp(typing.box, [&] { dialog.close(); }));
        boxAnswered = true;
        dialogWholeAfterItsBox = dialog.isVisible() && typing.box;
    });
    RunModal(dialog);
    EXPECT_TRUE(boxAnswered);
    EXPECT_TRUE(dialogWholeAfterItsBox);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(owner.isVisible());
    EXPECT_FALSE(HeldByModalRun(&owner));
}

} // namespace

namespace {

// Nothing may free what a modal run stands on while it runs, by any road: the holds catch a
// close and a deferred deletion, and the test builds stop the program at anything else (a plain
// `delete`), naming the object and printing who freed it, so the suite, not an operator, meets
// such a fault. For a dialog's run and for a nested loop of the program's own alike.
TEST(ModalRunDeathTest, FreeingWhatARunStandsOnStopsTheTestProgramNamingIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* run;
        std::function<void(QWidget& owner)> start;
    } runs[] = {
        {"a dialog's run",
         [](QWidget& owner) {
             auto* dialog = new QDialog(nullptr);
             owner.setFocus();
             // Ends the run right after the owner went, where nothing stops the program.
             QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
             RunModal(*dialog);
         }},
        {"a nested loop",
         [](QWidget& owner) {
             QEventLoop loop;
             QTimer::singleShot(0, &loop, [&loop] { loop.quit(); });
             RunNestedLoop(&owner, [&loop] { loop.exec(); });
         }},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.run);
        EXPECT_DEATH(
            {
                auto* owner = new QWidget;
                owner->setObjectName(QStringLiteral("OwnerOfTheRun"));
                owner->resize(300, 200);
                owner->show();
                owner->activateWindow();
                if (!QTest::qWaitForWindowActive(owner))
                    std::abort();
                QTimer::singleShot(0, [owner] { delete owner; });
                r.start(*owner);
                std::exit(0);
            },
            "QWidget \"OwnerOfTheRun\".*destroyed while a modal run stood on it");
    }
}

} // namespace

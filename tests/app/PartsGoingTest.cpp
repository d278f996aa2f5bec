// A part that goes while it has the keys and events are on their way to it calls nothing of its
// own on the way out: its filters and handlers, and the program's own router, stop once its
// destructor has begun. What they would call shows only under the sanitizers' build, where the
// call on a part that is no longer whole stops the test.
#include "app/ui/ItemChoice.h"
#include "platform/popup/PopupEdit.h"
#include "platform/ribbon/Ribbon.h"
#include "shell/WindowAreaFit.h"
#include "tests/support/UiDriver.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace arap {
namespace {

/// The part a case builds into its window, and the widget inside it that takes the keys.
struct GoingPart {
    QWidget* part = nullptr;
    QWidget* keys = nullptr;
};

TEST(PartsGoing, APartThatGoesWithTheKeysAndEventsOnTheWayCallsNothingOfItsOwn) {
    const struct {
        const char* what;
        std::function<GoingPart(QWidget& window)> build;
    } cases[] = {
        {"the ribbon, beside the box with the keys",
         [](QWidget& window) {
             auto* ribbon = new Ribbon(&window);
             const int tab = ribbon->addTab(QStringLiteral("基础资料"));
             ribbon->addButton(tab, ribbon->addGroup(tab),
                               new QAction(QStringLiteral("往来单位"), ribbon));
             window.layout()->addWidget(ribbon);
             auto* box = new QLineEdit(&window);
             window.layout()->addWidget(box);
             return GoingPart{ribbon, box};
         }},
        {"a window area fitted to its window, with the keys in it",
         [](QWidget& window) {
             auto* area = new QMdiArea(&window);
             window.layout()->addWidget(area);
             auto* inner = new QWidget;
             auto* box = new QLineEdit(inner);
             new QVBoxLayout(inner);
             inner->layout()->addWidget(box);
             QMdiSubWindow* frame = area->addSubWindow(inner);
             frame->showMaximized();
             FitIntoWindowArea(*frame);
             return GoingPart{area, box};
         }},
        {"a list whose choices load, with the keys",
         [](QWidget& window) {
             auto* list = new QListWidget(&window);
             list->addItems({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")});
             OnItemChosen(*list, [](const QModelIndex&) {});
             list->setCurrentRow(1);
             window.layout()->addWidget(list);
             return GoingPart{list, list};
         }},
        {"a pop-up box that shows its start when the keys leave it, with the keys",
         [](QWidget& window) {
             auto* box = new PopupEdit(&window);
             box->setText(QStringLiteral("装饰材料与五金紧固件有限公司"));
             window.layout()->addWidget(box);
             return GoingPart{box, box};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        new QVBoxLayout(&window);
        auto* stays = new QLineEdit(&window);
        window.layout()->addWidget(stays);
        const GoingPart going = c.build(window);
        window.resize(835, 500);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        going.keys->setFocus();
        ASSERT_TRUE(test::ProcessUntil([&] { return going.keys->hasFocus(); }));
        // A key, its release and a new size on their way as the part goes.
        QCoreApplication::postEvent(going.keys,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
        QCoreApplication::postEvent(
            going.keys, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier));
        QCoreApplication::postEvent(going.part, new QResizeEvent({700, 300}, going.part->size()));
        QPointer<QWidget> part = going.part;
        delete going.part;
        QCoreApplication::processEvents();
        EXPECT_TRUE(part.isNull());
        // The window goes on: the box left in it takes the keys and what is typed.
        stays->setFocus();
        QTest::keyClicks(stays, QStringLiteral("ok"));
        EXPECT_EQ(stays->text(), QStringLiteral("ok"));
    }
}

} // namespace
} // namespace arap

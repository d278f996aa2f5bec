// Every window the ribbon opens as a tab, in the smallest main window and at 1024x600: it takes
// the window area's width and more height only where its layout needs more, so the area scrolls
// only then, and only down; each
// of its buttons comes into sight, by the keyboard where it takes the focus, and so do its totals
// rows and a line of each grid.
#include "app/ui/DialogSetup.h"
#include "tests/support/ControlsInSight.h"
#include "tests/support/ShotFolder.h"
#include "tests/system/EveryTabWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

namespace arap {
namespace {

using EveryTabWindowSizesTest = test::EveryTabWindowTest;

TEST_F(EveryTabWindowSizesTest, EveryButtonComesIntoSightAndOnlyWhatDoesNotFitScrolls) {
    test::MessageBoxAnswerer boxes;
    main_ = test::StartMainWindow();
    const QStringList commands = tabCommands();
    ASSERT_GE(commands.size(), 10);
    for (const QSize asked : {QSize(835, 500), QSize(1024, 600)}) {
        // On a screen scaled to 200 % (800 x 500) the window, frame included, keeps to it.
        const QSize size = CappedToWorkArea(asked, *main_);
        main_->resize(size);
        ASSERT_TRUE(test::ProcessUntil([&] { return main_->size() == size; }));
        for (const QString& command : commands) {
            SCOPED_TRACE(command.toStdString());
            QMdiSubWindow* tab = openTab(command);
            ASSERT_NE(tab, nullptr);
            QWidget* window = tab->widget();
            const std::string where = QStringLiteral("%1x%2 %3 in an area of %4x%5")
                                          .arg(size.width())
                                          .arg(size.height())
                                          .arg(tab->windowTitle())
                                          .arg(main_->mdiArea->viewport()->width())
                                          .arg(main_->mdiArea->viewport()->height())
                                          .toStdString();
            // It opens at its top left corner.
            EXPECT_EQ(main_->mdiArea->horizontalScrollBar()->value(), 0) << where;
            EXPECT_EQ(main_->mdiArea->verticalScrollBar()->value(), 0) << where;
            EXPECT_EQ(tab->pos(), QPoint(0, 0)) << where;
            const QSize needed = window->minimumSizeHint() + (tab->size() - window->size());
            const QSize area = main_->mdiArea->viewport()->size();
            // No wider than the area, so its title bar's buttons and its own are in sight;
            // only a height its layout cannot give up scrolls.
            EXPECT_LE(tab->width(), area.width()) << where;
            EXPECT_LE(tab->height(), std::max(area.height(), needed.height())) << where;
            const QStringList out = test::ControlsOutOfSight(*window);
            EXPECT_TRUE(out.isEmpty())
                << where << ": " << out.join(QStringLiteral(", ")).toStdString();
            closeTab(tab);
        }
    }
}

// In the active main window, as the operator opens it, every tab window shows its top left corner
// once it has loaded and placed its keys, at the smallest main window on the desktop and on the
// small screen: keys that pass through a box further down on the way (a bill's lines, lent to
// the wait box and given back) scroll nothing, so a bill's title and caption bar stay in sight.
TEST_F(EveryTabWindowSizesTest, EveryWindowOpenedInTheActiveMainWindowShowsItsTop) {
    test::MessageBoxAnswerer boxes;
    main_ = test::StartMainWindow();
    const QStringList commands = tabCommands();
    for (QScreen* screen : QGuiApplication::screens()) {
        SCOPED_TRACE(screen->name().toStdString());
        main_->move(screen->availableGeometry().topLeft());
        ASSERT_TRUE(test::ProcessUntil([&] { return main_->screen() == screen; }));
        const QSize size = CappedToWorkArea(QSize(835, 500), *main_);
        main_->resize(size);
        ASSERT_TRUE(test::ProcessUntil([&] { return main_->size() == size; }));
        main_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
        for (const QString& command : commands) {
            SCOPED_TRACE(command.toStdString());
            main_->RunCommand(command);
            QMdiSubWindow* tab = main_->mdiArea->currentSubWindow();
            ASSERT_NE(tab, nullptr);
            WaitForWorkers();
            // What the window queued for its first keys has run.
            for (int round = 0; round < 5; ++round)
                QApplication::processEvents();
            // Scrolled no further than the box with the keys needs to come whole into sight:
            // where the window's top and that box fit together, not at all.
            QWidget* viewport = main_->mdiArea->viewport();
            QScrollBar* down = main_->mdiArea->verticalScrollBar();
            QScrollBar* right = main_->mdiArea->horizontalScrollBar();
            int neededDown = 0, neededRight = 0;
            if (QWidget* keys = QApplication::focusWidget(); keys && tab->isAncestorOf(keys)) {
                const QRect at(keys->mapTo(viewport, QPoint(0, 0)), keys->size());
                neededDown = std::max(0, at.bottom() + down->value() + 1 - viewport->height());
                neededRight = std::max(0, at.right() + right->value() + 1 - viewport->width());
            }
            EXPECT_LE(down->value(), neededDown);
            EXPECT_LE(right->value(), neededRight);
            if (auto* title = tab->findChild<QLabel*>(QStringLiteral("LB_BillTitle"));
                title && neededDown == 0) {
                EXPECT_EQ(title->visibleRegion().boundingRect().height(), title->height())
                    << title->text().toStdString();
            }
            closeTab(tab);
            main_->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
        }
    }
}

// Pictures of every tab window in the main window at both sizes, as it opens and scrolled to its
// end, into test::ShotFolder("tab-window-sizes"). With ARAP_DEMO_HOLD=COMMAND@WIDTHxHEIGHT it
// shows that one window instead and stays for a minute, for a screenshot of the whole screen.
// Run: system_tests --gtest_also_run_disabled_tests --gtest_filter='EveryTabWindowSizes*Demo'
TEST_F(EveryTabWindowSizesTest, DISABLED_Demo) {
    test::MessageBoxAnswerer boxes;
    main_ = test::StartMainWindow();
    const QString folder = test::ShotFolder(QStringLiteral("tab-window-sizes"));
    const QStringList hold = qEnvironmentVariable("ARAP_DEMO_HOLD").split('@');
    const QStringList commands = hold.size() == 2 ? QStringList{hold[0]} : tabCommands();
    QList<QSize> sizes = {QSize(835, 500), QSize(1024, 600)};
    if (hold.size() == 2) {
        const QStringList wh = hold[1].split('x');
        sizes = {QSize(wh.value(0).toInt(), wh.value(1).toInt())};
        main_->move(0, 0);
    }
    for (const QSize size : sizes) {
        main_->resize(size);
        ASSERT_TRUE(test::ProcessUntil([&] { return main_->size() == size; }));
        for (const QString& command : commands) {
            QMdiSubWindow* tab = openTab(command);
            ASSERT_NE(tab, nullptr);
            const QString name = QStringLiteral("%1/%2x%3-%4")
                                     .arg(folder)
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(command);
            main_->grab().save(name + QStringLiteral(".png"));
            if (hold.size() == 2) {
                test::ProcessUntil([] { return false; }, 60000);
                return;
            }
            QScrollBar* down = main_->mdiArea->verticalScrollBar();
            QScrollBar* right = main_->mdiArea->horizontalScrollBar();
            if (down->maximum() > 0 || right->maximum() > 0) {
                down->setValue(down->maximum());
                right->setValue(right->maximum());
                QApplication::processEvents();
                main_->grab().save(name + QStringLiteral("-scrolled.png"));
            }
            closeTab(tab);
        }
    }
}

} // namespace
} // namespace arap

#pragma once
// Walks a window's tree with the keys, as the operator chooses nodes without the mouse, and
// presses its nodes with the right button.
#include "data/Worker.h"
#include "tests/support/UiDriver.h"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <initializer_list>

namespace arap::test {

/// One key typed into a tree whose keys only move its mark, and the node it marks.
struct TreeMarkStep {
    Qt::Key key;
    const char* node;
};

/// Types each step's key into `tree`, which has the keys: the key marks the step's node and
/// starts no load (`loaded` of `window`), and the keys stay in the tree for the next step.
template <class W, class S>
void MarkTreeByKeys(QTreeWidget& tree, W& window, void (S::*loaded)(),
                    std::initializer_list<TreeMarkStep> steps) {
    QSignalSpy spy(&window, loaded);
    for (const TreeMarkStep& step : steps) {
        SCOPED_TRACE(step.node);
        QTest::keyClick(QApplication::focusWidget(), step.key);
        // A load the key had started would have ended here.
        WaitForWorkers();
        QCoreApplication::processEvents();
        EXPECT_EQ(tree.currentItem()->text(0), QString::fromUtf8(step.node));
        EXPECT_EQ(QApplication::focusWidget(), &tree);
    }
    EXPECT_EQ(spy.count(), 0);
}

/// A right click on the node `node` of `tree` (as the desktop gives it: the buttons, then the
/// menu request), waiting for the load the window starts (`loaded` of `window`); a menu the
/// tree shows for it is closed again. False when no load came.
template <class W, class S>
bool RightClickNode(QTreeWidget& tree, QTreeWidgetItem* node, W& window, void (S::*loaded)()) {
    QSignalSpy spy(&window, loaded);
    RightClick(tree.viewport(), tree.visualItemRect(node).center());
    if (QWidget* menu = QApplication::activePopupWidget())
        menu->close();
    return ProcessUntil([&] { return spy.count() > 0; });
}

} // namespace arap::test

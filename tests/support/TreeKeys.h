#pragma once
// Walks a window's tree with the keys, as the operator chooses nodes without the mouse.
#include "tests/support/UiDriver.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <initializer_list>

namespace arap::test {

/// One key typed into the tree, the node it reaches and what the window then reads.
struct TreeKeyStep {
    Qt::Key key;
    const char* node;
    const char* reads;
};

/// Types each step's key into `tree`, which has the keys, and waits for the load the choice
/// starts (`loaded` of `window`); the node reached is the step's, `reads()` gives the step's
/// text, and the keys are still in the tree for the next step.
template <class W, class S, class R>
void WalkTreeByKeys(QTreeWidget& tree, W& window, void (S::*loaded)(), R reads,
                    std::initializer_list<TreeKeyStep> steps) {
    for (const TreeKeyStep& step : steps) {
        SCOPED_TRACE(step.node);
        QSignalSpy spy(&window, loaded);
        QTest::keyClick(QApplication::focusWidget(), step.key);
        EXPECT_TRUE(ProcessUntil([&] { return spy.count() > 0; }));
        EXPECT_EQ(tree.currentItem()->text(0), QString::fromUtf8(step.node));
        EXPECT_EQ(reads(), QString::fromUtf8(step.reads));
        EXPECT_EQ(QApplication::focusWidget(), &tree);
    }
}

} // namespace arap::test

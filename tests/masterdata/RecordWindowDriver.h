#pragma once
#include "masterdata/MasterListWindow.h"
#include "masterdata/MasterRecordWindow.h"
#include "tests/support/UiDriver.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <gtest/gtest.h>

namespace arap::test {

/// Shows a record window and waits for its loads.
inline void ShowLoaded(MasterRecordWindow& w) {
    w.show();
    ASSERT_TRUE(ProcessUntil([&] { return !w.busy(); }));
}

/// The record of `key` opened for editing in a window of `Window`, loaded and active.
template <typename Window> std::unique_ptr<Window> OpenActiveForEditing(qint64 key) {
    RecordOpen open;
    open.mode = RecordOpen::Mode::Edit;
    open.key = key;
    auto w = std::make_unique<Window>(open);
    ShowLoaded(*w);
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
    return w;
}

/// The remark `Memo1` of `w` keeps its vertical scroll bar beside the text, out of use while the
/// text fits and in use once it does not.
inline void ExpectRemarkKeepsItsScrollBar(QWidget& w) {
    auto* memo = Part<QPlainTextEdit>(w, "Memo1");
    ASSERT_EQ(memo->toPlainText(), QString());
    EXPECT_TRUE(memo->verticalScrollBar()->isVisible());
    EXPECT_EQ(memo->verticalScrollBar()->maximum(), 0);
    memo->setPlainText(QStringLiteral("行\n").repeated(20));
    EXPECT_TRUE(ProcessUntil([&] { return memo->verticalScrollBar()->maximum() > 0; }));
}

/// Shows a directory at 1200 × 700 and waits for its tree (when it has one) and first page.
inline void ShowListLoaded(MasterListWindow& list, bool withTree = true) {
    QSignalSpy tree(&list, &MasterListWindow::treeLoaded);
    QSignalSpy loaded(&list, &MasterListWindow::listLoaded);
    list.resize(1200, 700);
    list.show();
    EXPECT_TRUE(
        ProcessUntil([&] { return (!withTree || tree.count() > 0) && loaded.count() > 0; }));
}

} // namespace arap::test

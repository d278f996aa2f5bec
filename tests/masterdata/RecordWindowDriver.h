#pragma once
#include "masterdata/MasterListWindow.h"
#include "masterdata/MasterRecordWindow.h"
#include "tests/support/UiDriver.h"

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

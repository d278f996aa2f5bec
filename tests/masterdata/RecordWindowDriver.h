#pragma once
#include "masterdata/MasterListWindow.h"
#include "masterdata/MasterRecordWindow.h"
#include "tests/support/UiDriver.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace arap::test {

/// Shows a record window and waits for its loads.
inline void ShowLoaded(MasterRecordWindow& w) {
    w.show();
    ASSERT_TRUE(ProcessUntil([&] { return !w.busy(); }));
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

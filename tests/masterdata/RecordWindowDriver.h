#pragma once
#include "masterdata/MasterRecordWindow.h"
#include "tests/support/UiDriver.h"

#include <gtest/gtest.h>

namespace arap::test {

/// Shows a record window and waits for its loads.
inline void ShowLoaded(MasterRecordWindow& w) {
    w.show();
    ASSERT_TRUE(ProcessUntil([&] { return !w.busy(); }));
}

} // namespace arap::test

#pragma once
// Report windows shown by a test of its own, and waits for their runs.
#include "reports/ReportFrame.h"
#include "tests/support/UiDriver.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace arap::test {

/// Waits until the window's runs (and any run queued behind them) have ended.
inline void WaitForRuns(ReportFrame& frame) {
    ASSERT_TRUE(ProcessUntil([&] { return !frame.running(); }));
}

/// A report window kept in `windows` (closing does not delete it), shown at 1100 × 600 with
/// its first run done.
template <class Window, class... Args>
Window& ShowReport(std::vector<std::unique_ptr<QWidget>>& windows, Args... args) {
    windows.push_back(std::make_unique<Window>(args...));
    auto& w = static_cast<Window&>(*windows.back());
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.resize(1100, 600);
    w.show();
    WaitForRuns(w);
    return w;
}

} // namespace arap::test

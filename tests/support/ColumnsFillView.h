#pragma once
#include "tests/support/UiDriver.h"

#include <QHeaderView>
#include <QTableView>
#include <cstdlib>
#include <initializer_list>

namespace arap::test {

/// Makes `window` each of `widths` wide in turn and expects the columns of `view` to fill its
/// viewport exactly: as wide as it, so no room is left beside them and nothing scrolls across.
inline void ExpectColumnsFillTheView(QWidget& window, QTableView* view,
                                     std::initializer_list<int> widths) {
    for (const int width : widths) {
        SCOPED_TRACE(width);
        window.resize(width, 600);
        EXPECT_TRUE(ProcessUntil(
            [&] {
                return std::abs(view->horizontalHeader()->length() - view->viewport()->width()) <=
                       1;
            },
            5000))
            << view->horizontalHeader()->length() << " against " << view->viewport()->width();
    }
}

} // namespace arap::test

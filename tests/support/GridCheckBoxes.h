#pragma once
// Clicks on a grid's check boxes as the mouse makes them: a row's box in the row indicator and
// the tick-all box in the indicator's corner.
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridHeaders.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

namespace arap::test {

/// Clicks where view row `row` of `grid` shows its check box (beside the row's first line).
inline void ClickRowCheckBox(DataGrid& grid, int row) {
    QHeaderView* indicator = grid.view()->verticalHeader();
    const QRect cell(0, indicator->sectionViewportPosition(row), indicator->width(),
                     indicator->sectionSize(row));
    QTest::mouseClick(indicator->viewport(), Qt::LeftButton, Qt::NoModifier,
                      GridRowIndicator::checkBoxRect(grid.firstLineBand(cell)).center());
}

/// Clicks where the corner of `grid`'s row indicator shows its tick-all box.
inline void ClickIndicatorCorner(DataGrid& grid) {
    auto* corner = grid.view()->findChild<QAbstractButton*>();
    QTest::mouseClick(corner, Qt::LeftButton, Qt::NoModifier, QPoint(8, corner->height() / 2));
}

} // namespace arap::test

/*
 * Gives grids one shared look and stores the column widths the operator drags. The style set is a
 * single static object that grids point to, so new font sizes written for one grid reach them all.
 * Width saving hangs on a grid's drag signal and runs on a worker, with the layout name kept as a
 * property of the grid.
 */
#include "app/ui/GridStyles.h"

#include "app/ui/MessageBoxes.h"
#include "app/ui/NumberEdit.h"
#include "data/Clt_DM2.h"
#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "data/GridLayoutStore.h"
#include "data/NumberFormats.h"
#include "data/SessionState.h"
#include "data/Worker.h"
#include "platform/grid/DataGrid.h"

namespace arap {

GridStyleSet& SharedGridStyles() {
    static GridStyleSet styles = GridStyleSet::defaults();
    return styles;
}

void ApplyGridStyles(DataGrid& grid) {
    // Without the data module both sizes fall back to 9.
    const int title = Clt_DM1 ? Clt_DM1->GridTitleFontSize : 9;
    const int data = Clt_DM1 ? Clt_DM1->GridDataFontSize : 9;
    SharedGridStyles().setFontSizes(title, data);
    grid.setStyleSet(&SharedGridStyles());
    grid.setNoDataText(NoDataText);
    // A number cell takes what a number box takes, and refuses the rest as one does.
    grid.setNumberCellRange(LargestShownNumber,
                            [grid = &grid](const QString& caption, const QString& typed) {
                                ShowMessage(grid, NumberOutOfRangeText(caption, typed));
                            });
}

void KeepDraggedColumnWidths(DataGrid& grid, const QString& gridName) {
    // The layout's name rides on the grid, so a window that names it again adds no second
    // store of each drag.
    const char* const layout = "keptColumnWidthsOf";
    // Must be read before the property is set, or the first call would look connected already.
    // Naming a grid "A" and then "B" leaves one connection, which saves under "B".
    const bool connected = grid.property(layout).isValid();
    grid.setProperty(layout, gridName);
    if (connected)
        return;
    QObject::connect(&grid, &DataGrid::columnWidthDragged, &grid,
                     [grid = &grid, layout](const QString& field, int width) {
                         // The operator and layout name are read at the drag and captured by
                         // value, so the worker never touches the grid.
                         StartWorker([operatorId = Session().OperatorId,
                                      gridName = grid->property(layout).toString(), field, width] {
                             if (const QString failure =
                                     SaveColumnWidth(operatorId, gridName, field, width);
                                 !failure.isEmpty())
                                 WriteErrorLog(QStringLiteral("A_10002"),
                                               failure + gridName + QLatin1Char(' ') + field);
                         });
                     });
}

} // namespace arap

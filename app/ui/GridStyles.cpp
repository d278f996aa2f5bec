#include "app/ui/GridStyles.h"

#include "app/Globals.h"
#include "app/NumberFormats.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/NumberEdit.h"
#include "data/Clt_DM2.h"
#include "platform/grid/DataGrid.h"

namespace arap {

GridStyleSet& SharedGridStyles() {
    static GridStyleSet styles = GridStyleSet::defaults();
    return styles;
}

void ApplyGridStyles(DataGrid& grid) {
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

} // namespace arap

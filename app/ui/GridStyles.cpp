#include "app/ui/GridStyles.h"

#include "app/Globals.h"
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
}

} // namespace arap

#pragma once
#include "platform/grid/GridStyleSet.h"

#include <QString>

namespace arap {

class DataGrid;

/// The program's one set of grid styles (content, even and odd rows, header, selection,
/// footer, group, group summary, background and bands), shared by every grid.
GridStyleSet& SharedGridStyles();

/// Gives a grid the program's look: writes the data module's grid font sizes (header and
/// bands the title size, everything else the data size) into the shared styles, which every
/// grid using them then shows, gives the grid those styles and its no-data text
/// "提示：当前没有可显示的数据！"; and its number cells the number boxes' range, a number past
/// it refused under the column's caption as a number box refuses it.
void ApplyGridStyles(DataGrid& grid);

/// A column of `grid`, whose columns come from the layout `gridName`, keeps the width the
/// operator drags it to at the grid's next opening: the width (for the default font, so a
/// larger font widens it as it widens the others) goes into the logged-in operator's own layout
/// of the grid on a worker. A failure is logged ("A_10002"); the column keeps its width meanwhile.
void KeepDraggedColumnWidths(DataGrid& grid, const QString& gridName);

} // namespace arap

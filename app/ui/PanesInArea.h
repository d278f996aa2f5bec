#pragma once
#include <QList>

class QWidget;

namespace arap {

class DataGrid;

/// Keeps `window`, a tab of the main window's area, inside the area however tall the rows at the
/// top of its grid panes grow: each pane's least height holds its top row whole only as far as
/// the area leaves room beside the window's other parts, the panes served in the order given;
/// beyond that a pane keeps what fits and scrolls within its row (DataGrid::setLeastRowLimit).
/// A window outside a window area keeps whole rows.
void KeepPanesInsideTheArea(QWidget& window, const QList<DataGrid*>& panes);

} // namespace arap

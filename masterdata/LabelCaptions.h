#pragma once

class QWidget;

namespace arap {

class MemTable;

/// Gives every label inside `container` (depth first) the caption that the grid-layout rows
/// `layoutRows` hold for its design caption (ConfiguredCaption), and a font size by the
/// caption's length: up to 6 characters 9 points, up to 12 8 points, longer 7 points.
/// Hidden labels, labels of other classes and the fixed ones ("LB_UpdateLog", "LB_GoodsItem",
/// "LB_BillTitle", "LB_RightMsg", names containing "LB_Fixed") keep caption and font.
/// Each label is matched on the caption it was designed with, so a second pass with other rows
/// renames it again. GUI thread.
void ApplyLabelCaptions(QWidget* container, const MemTable& layoutRows);

} // namespace arap

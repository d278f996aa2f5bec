#pragma once
#include "platform/grid/GridTypes.h"

#include <QString>

namespace arap {

/// Colours a grid cell by a column kind and the cell's value text, and makes it bold. Kinds:
/// 0 quantities (negative magenta), 1 prices, 2 amounts (negative red), 3 green or red by
/// sign, 4 grey, 5 brown, 6 bill state (0 orange, 1 light green, 2 grey, others unchanged),
/// 7 open balances (positive green, negative red), 8 losses (positive red, negative green);
/// any other kind changes only the weight. An empty text, or one that is not a number, counts
/// as 0.
void SetCellFontColor(GridCellStyle& style, int kind, const QString& text);

/// The cell rule of the grids that show prices, amounts and loss adjustments: prices and
/// amounts ("sprice", "pprice", "price", "amt", "d_amt") take kind 1, losses and abnormal
/// quantities ("lossrate", "lossqty", "lossamt", "abqty", "abamt") kind 8; these and any other
/// field whose name contains "_amt" turn grey when the stored value reads exactly "0". Field
/// names compare exactly; other columns are left as they are.
void DrawAmountCell(const GridCellContext& cell, GridCellStyle& style);

} // namespace arap

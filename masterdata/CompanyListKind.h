#pragma once
#include "masterdata/ListKind.h"

namespace arap {

/// The directory of trading partners, "往来单位目录".
ListKind CompanyListKind();

/// The partner grid's colours: open totals in the amount colours, the balance in the balance
/// colours, a zero total grey and not bold.
void CompanyListCellStyle(const GridCellContext& cell, GridCellStyle& style);

} // namespace arap

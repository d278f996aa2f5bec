#pragma once

namespace arap {

/// Builds the select column lists of bill printing (PrintSaleFields, PrintSaleDetailFields,
/// PrintChargeFields, PrintChargeDetailFields): columns of the bill (a), its trading partner
/// or settled bill (b), aliased to the field names of the print templates. Each call replaces
/// the four texts.
void BuildPrintColumnLists();

} // namespace arap

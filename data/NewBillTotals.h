#pragma once

#include <QtGlobal>

namespace arap {
namespace db {
class Connection;
}

/// Writes the totals of the partner of bill `saleId` (`ss_sale`), which the caller's
/// transaction has just inserted and whose partner's other bills it has left as they were: the
/// partner's kept open sums (`KeepPartnerSums`, data/Balances.h) with the new bill added, where
/// nothing but the bill's own insert has been written among the partner's bills since they were
/// kept, by this program or another one; else, and for a partner whose sums were never kept,
/// the sums afresh (`RecalcPartnerTotals`). Either way the totals are the exact sums of the
/// bills in force, and the sums are kept for the next bill. So a run of new bills (an import, a
/// day's bills of several programs) does not read every open bill of the partner at every bill,
/// whatever else the programs write. Throws db::DbError.
void AddNewBillToPartnerTotals(db::Connection& connection, qint64 saleId);

} // namespace arap

#pragma once

#include <QtGlobal>

namespace arap {
namespace db {
class Connection;
}

/// Writes the totals of the partner of bill `saleId` (`ss_sale`), which the caller's
/// transaction has just inserted: the partner's kept open sums (`KeepPartnerSums`,
/// data/Balances.h) with what every write of its bills did to them since they were kept (the
/// bill table's triggers leave it, for every writer: factory/datacfg/166_partner_sum_changes.sql),
/// the new bill's insert among them; for a partner whose sums were never kept, or on a file
/// without the changes, the sums afresh (`RecalcPartnerTotals`). Either way the totals are the
/// exact sums of the bills in force, and the sums are kept for the next bill. So a run of new
/// bills (an import, a day's bills of several programs) reads what was written since the last
/// one, never every open bill of the partner, whatever else the programs or a tool write.
/// Throws db::DbError.
void AddNewBillToPartnerTotals(db::Connection& connection, qint64 saleId);

} // namespace arap

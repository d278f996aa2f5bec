#pragma once

#include <QList>
#include <QtGlobal>

namespace arap {
namespace db {
class Connection;
}

/// Gives back to the receivable and payable bills (`ss_sale`) what a receipt or payment (kind
/// 1, key `chargeid`), an invoice (kind 2, `invoiceid`) or a write-off (kind 3, `badactid`) had
/// put on them, just before the document is deleted: every bill it cites is summed afresh from
/// the rows that remain without it (`RecalcBillsWithout`, data/Balances.h), never by subtracting
/// what it gave. Without a write-off a bill's `x_y_amt` is its other write-offs' exact sum, and
/// its `t_amt` and `j_w_amt` (on a bill that takes invoices, `btax` 1, also `p_t_amt` and
/// `p_w_amt`) follow; a bill with `btax` 0 keeps its invoice amounts. Neither the document nor
/// any state is changed; kind 0 and every other value change nothing. Answers the bills whose
/// open amount (`j_w_amt`) changed, each once, for their partners' totals.
///
/// Runs on the caller's connection inside its transaction; throws db::DbError on a database
/// failure, leaving the caller to roll back.
QList<qint64> ReverseBillSettlement(db::Connection& connection, int kind, int key);

} // namespace arap

/*
 * Picks by kind the document that RecalcBillsWithout leaves out of the sums, and passes on its
 * answer.
 */
#include "bills/BillOperationReversal.h"

#include "data/Balances.h"

namespace arap {

QList<qint64> ReverseBillSettlement(db::Connection& connection, int kind, int key) {
    switch (kind) {
    case 1:
        return RecalcBillsWithout(connection, {BalanceKind::Charge, key, 0});
    case 2:
        // Invoicing leaves the open amounts alone.
        RecalcBillsWithout(connection, {BalanceKind::Invoice, key, 0});
        break;
    case 3:
        return RecalcBillsWithout(connection, {BalanceKind::WriteOff, key, 0});
    default:
        break;
    }
    // Kind 2 also ends here, its recalculated list dropped, so an invoice answers empty just as
    // kind 0 does.
    return {};
}

} // namespace arap

/*
 * Maps an offset line to the balance kind its billflag selects and has RecalcBillsWithout sum the
 * cited bill without that line.
 */
#include "data/OffsetReversal.h"

#include "data/Balances.h"

namespace arap {

std::optional<qint64> ReverseOffsetLines(db::Connection& connection, const OffsetLineRef& line) {
    const QList<qint64> bills = RecalcBillsWithout(
        connection,
        {line.billflag == 1 ? BalanceKind::Charge : BalanceKind::Invoice, 0, line.lineId});
    if (bills.isEmpty())
        return std::nullopt;
    return bills.front();
}

} // namespace arap

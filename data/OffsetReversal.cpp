#include "data/OffsetReversal.h"

#include "data/Balances.h"
#include "platform/db/Database.h"

namespace arap {

std::optional<qint64> ReverseOffsetLines(db::Connection& connection, const OffsetLineRef& line) {
    const bool charge = line.billflag == 1;
    db::Statement read = connection.prepare(
        charge ? QStringLiteral("select saleid,ifnull(d_amt,0) from ss_chargedetail where "
                                "chargedetailid=?")
               : QStringLiteral("select saleid,ifnull(d_amt,0) from ss_invoicedetail where "
                                "invoicedetailid=?"));
    read.bind(1, line.lineId);
    if (!read.step())
        return std::nullopt;
    const QVariant saleId = read.value(0);
    const double amount = AmountAsWritten(read.value(1).toDouble());
    if (saleId.isNull())
        return std::nullopt;
    connection.execute(
        charge ? QStringLiteral("update ss_sale set j_y_amt=round(ifnull(j_y_amt,0)-:amt,4),"
                                "j_w_amt=round(ifnull(j_w_amt,0)+:amt,4) where saleid=:saleid")
               : QStringLiteral("update ss_sale set p_y_amt=round(ifnull(p_y_amt,0)-:amt,4),"
                                "p_w_amt=round(ifnull(p_w_amt,0)+:amt,4) where saleid=:saleid"),
        {amount, saleId});
    return saleId.toLongLong();
}

} // namespace arap

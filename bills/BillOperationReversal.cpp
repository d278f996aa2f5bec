#include "bills/BillOperationReversal.h"

#include "data/OffsetReversal.h"
#include "platform/db/Database.h"

#include <QList>

namespace arap {

namespace {

/// The keys of a document's offset lines, read whole before the first bill changes.
QList<int> offsetLineKeys(db::Connection& connection, const QString& sql, int documentId) {
    QList<int> keys;
    db::Statement st = connection.prepare(sql);
    st.bind(1, documentId);
    while (st.step())
        keys << st.value(0).toInt();
    return keys;
}

QList<qint64> reverseOffsetDocument(db::Connection& connection, int billflag,
                                    const QString& linesSql, int documentId) {
    QList<qint64> bills;
    for (int lineId : offsetLineKeys(connection, linesSql, documentId))
        if (const std::optional<qint64> bill = ReverseOffsetLines(connection, {billflag, lineId}))
            bills.append(*bill);
    return bills;
}

QList<qint64> reverseWriteOff(db::Connection& connection, int writeOffId) {
    // One statement for both rules: the invoice amounts move only on a bill that takes invoices.
    connection.execute(
        QStringLiteral(
            "update ss_sale set x_y_amt=round(ifnull(x_y_amt,0)-w.amt,4),"
            "t_amt=round(ifnull(t_amt,0)+w.amt,4),j_w_amt=round(ifnull(j_w_amt,0)+w.amt,4),"
            "p_t_amt=case when btax=1 then round(ifnull(p_t_amt,0)+w.amt,4) else p_t_amt "
            "end,p_w_amt=case when btax=1 then round(ifnull(p_w_amt,0)+w.amt,4) else "
            "p_w_amt end from (select saleid,ifnull(t_amt,0) as amt from ss_badact where "
            "badactid=?) w where ss_sale.saleid=w.saleid"),
        {writeOffId});
    QList<qint64> bills;
    const QVariant bill = connection.scalar(
        QStringLiteral("select saleid from ss_badact where badactid=?"), {writeOffId});
    if (!bill.isNull())
        bills.append(bill.toLongLong());
    return bills;
}

} // namespace

QList<qint64> ReverseBillSettlement(db::Connection& connection, int kind, int key) {
    switch (kind) {
    case 1:
        return reverseOffsetDocument(connection, 1,
                              QStringLiteral("select chargedetailid from ss_chargedetail where "
                                             "chargeid=? order by chargedetailid"),
                              key);
    case 2:
        // Invoicing leaves the open amounts alone.
        reverseOffsetDocument(connection, 2,
                              QStringLiteral("select invoicedetailid from ss_invoicedetail where "
                                             "invoiceid=? order by invoicedetailid"),
                              key);
        break;
    case 3:
        return reverseWriteOff(connection, key);
    default:
        break;
    }
    return {};
}

} // namespace arap

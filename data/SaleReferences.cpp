#include "data/SaleReferences.h"

#include "data/Refusal.h"
#include "platform/db/Database.h"

namespace arap {

namespace {

/// One kind of citing bill: the statement that finds the oldest one citing a bill, and the
/// refusal leads for a receivable and a payable bill.
struct CitingKind {
    QString sql;
    QString receivableLead;
    QString payableLead;
};

/// In the order in which they are named: a write-off before an invoice before a receipt.
const CitingKind (&citingKinds())[3] {
    static const CitingKind kinds[3] = {
        {QStringLiteral("select billcode from ss_badact where saleid=? order by badactid limit 1"),
         QStringLiteral("请先删除销账单号【"), QStringLiteral("请先删除销账单号【")},
        {QStringLiteral("select a.billcode from ss_invoice a join ss_invoicedetail b on "
                        "a.invoiceid=b.invoiceid where b.saleid=? order by a.invoiceid limit 1"),
         QStringLiteral("请先删除开票单号【"), QStringLiteral("请先删除收票单号【")},
        {QStringLiteral("select a.billcode from ss_charge a join ss_chargedetail b on "
                        "a.chargeid=b.chargeid where b.saleid=? order by a.chargeid limit 1"),
         QStringLiteral("请先删除收款单号【"), QStringLiteral("请先删除付款单号【")},
    };
    return kinds;
}

} // namespace

QString CheckSaleReferences(db::Connection& connection, int saleId) {
    const bool receivable =
        connection.scalar(QStringLiteral("select billtype from ss_sale where saleid=?"), {saleId})
            .toInt() == 0;
    for (const CitingKind& kind : citingKinds()) {
        db::Statement st = connection.prepare(kind.sql);
        st.bind(1, saleId);
        if (st.step())
            return (receivable ? kind.receivableLead : kind.payableLead) + st.value(0).toString() +
                   QStringLiteral("】！");
    }
    return {};
}

void RefuseIfSaleReferenced(db::Connection& connection, int saleId) {
    const QString text = CheckSaleReferences(connection, saleId);
    if (!text.isEmpty())
        throw Refusal(text);
}

} // namespace arap

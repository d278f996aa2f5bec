#include "data/CitedBills.h"

#include "data/Balances.h"
#include "data/LineAdjustPosting.h"
#include "data/Rounding.h"
#include "data/SystemSettings.h"
#include "platform/db/Database.h"

namespace arap {

std::optional<UncoveredBill> FirstUncoveredBill(db::Connection& connection, OpenAmountColumn column,
                                                const QList<qint64>& saleIds,
                                                const std::optional<CoveringDocument>& document) {
    if (saleIds.isEmpty())
        return std::nullopt;
    const int decimals = StoredAmountDecimals(connection);
    // One statement over every cited bill, however many: it answers, in the order cited, the
    // bills that may fail (gone, not 0 in state, of another partner or side, an open amount
    // below 0 or not a number), and each is judged below as the amounts are compared anywhere.
    QByteArray cited = "[";
    for (const qint64 saleId : saleIds)
        cited += QByteArray::number(saleId) + ',';
    cited.back() = ']';
    db::Statement st = connection.prepare(
        QStringLiteral("select c.value,s.saleid,s.billcode,s.billtype,s.billstate,s.%1,s.companyid "
                       "from json_each(?1) c left join ss_sale s on s.saleid=c.value where "
                       "s.saleid is null or s.billstate is not 0 or (?2 and (s.companyid is not "
                       "?3 or s.billtype is not ?4)) or s.%1<0 or typeof(s.%1) in ('text','blob') "
                       "order by c.key")
            .arg(column == OpenAmountColumn::Settlement ? QStringLiteral("j_w_amt")
                                                        : QStringLiteral("p_w_amt")));
    st.bindAll({QString::fromLatin1(cited), document.has_value(),
                document ? document->companyId : 0, document ? document->billType : 0});
    while (st.step()) {
        const qint64 saleId = st.value(0).toLongLong();
        if (st.value(1).isNull())
            return UncoveredBill{saleId, QString(), 0, CoverFault::Gone};
        UncoveredBill bill{saleId, st.value(2).toString(), st.value(3).toInt(), CoverFault::Void};
        if (st.value(4).toInt() != 0)
            return bill;
        if (document && (st.value(6).isNull() || st.value(6).toLongLong() != document->companyId ||
                         bill.billtype != document->billType)) {
            bill.fault = CoverFault::Elsewhere;
            return bill;
        }
        // At the decimals the open amount is stored at: a bill entered at 4 decimals is
        // overdrawn by 0.0049 under a setting of 2 as well.
        if (CompareStoredAmounts(st.value(5).toDouble(), 0, decimals) < 0) {
            bill.fault = CoverFault::Overdrawn;
            return bill;
        }
    }
    return std::nullopt;
}

QString CoverRefusalText(const UncoveredBill& bill) {
    switch (bill.fault) {
    case CoverFault::Overdrawn:
        return QStringLiteral("单据【") + bill.billcode +
               (bill.billtype == 0 ? QStringLiteral("】的待收金额已改变，请重新选择！")
                                   : QStringLiteral("】的待付金额已改变，请重新选择！"));
    case CoverFault::Void:
        // Said as it is: a stored document may have cited the bill since before it was voided,
        // so that nothing changed while its window was open.
        return QStringLiteral("单据【") + bill.billcode + QStringLiteral("】已作废，请重新选择！");
    case CoverFault::Gone:
    case CoverFault::Elsewhere:
        break;
    }
    return LineGoneText();
}

QString LinesAboveAmountText(const QString& amountName) {
    return amountName + QStringLiteral("不能小于核销金额！");
}

QString LinesAboveAmountRefusal(db::Connection& connection, int kind, qint64 documentKey) {
    const bool invoice = kind == BalanceKind::Invoice;
    db::Statement st = connection.prepare(
        invoice ? QStringLiteral("select y_amt,billtype from ss_invoice where invoiceid=?")
                : QStringLiteral("select y_amt,billtype from ss_charge where chargeid=?"));
    st.bind(1, documentKey);
    if (!st.step() ||
        CompareStoredAmounts(st.value(0).toDouble(), 0, StoredAmountDecimals(connection)) >= 0)
        return {};
    if (invoice)
        return LinesAboveAmountText(QStringLiteral("发票金额"));
    return LinesAboveAmountText(st.value(1).toInt() == 0 ? QStringLiteral("收款金额")
                                                         : QStringLiteral("付款金额"));
}

} // namespace arap

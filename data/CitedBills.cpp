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
    db::Statement st = connection.prepare(
        column == OpenAmountColumn::Settlement
            ? QStringLiteral("select billcode,billtype,billstate,j_w_amt,companyid from ss_sale "
                             "where saleid=?")
            : QStringLiteral("select billcode,billtype,billstate,p_w_amt,companyid from ss_sale "
                             "where saleid=?"));
    for (const qint64 saleId : saleIds) {
        st.reset();
        st.bind(1, saleId);
        if (!st.step())
            return UncoveredBill{saleId, QString(), 0, CoverFault::Gone};
        UncoveredBill bill{saleId, st.value(0).toString(), st.value(1).toInt(), CoverFault::Void};
        if (st.value(2).toInt() != 0)
            return bill;
        if (document && (st.value(4).isNull() || st.value(4).toLongLong() != document->companyId ||
                         bill.billtype != document->billType)) {
            bill.fault = CoverFault::Elsewhere;
            return bill;
        }
        // At the decimals the open amount is stored at: a bill entered at 4 decimals is
        // overdrawn by 0.0049 under a setting of 2 as well.
        if (CompareStoredAmounts(st.value(3).toDouble(), 0, decimals) < 0) {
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

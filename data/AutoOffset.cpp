#include "data/AutoOffset.h"

#include "app/KeyAllocator.h"
#include "data/AmountText.h"
#include "data/Balances.h"
#include "data/Rounding.h"
#include "data/SystemSettings.h"
#include "platform/db/AmountSum.h"
#include "platform/db/Database.h"

#include <QList>
#include <QString>

namespace arap {

namespace {

/// The tables and columns of one kind of prepayment.
struct PrepaymentTables {
    QString owner;    // ss_charge / ss_invoice
    QString ownerKey; // chargeid / invoiceid
    QString lines;    // ss_chargedetail / ss_invoicedetail
    QString lineKey;  // chargedetailid / invoicedetailid
    int balanceKind;  // the RecalcBillBalance kind of the owner
};

const PrepaymentTables& tablesOf(PrepaymentKind kind) {
    static const PrepaymentTables charge{"ss_charge", "chargeid", "ss_chargedetail",
                                         "chargedetailid", BalanceKind::Charge};
    static const PrepaymentTables invoice{"ss_invoice", "invoiceid", "ss_invoicedetail",
                                          "invoicedetailid", BalanceKind::Invoice};
    return kind == PrepaymentKind::Charge ? charge : invoice;
}

/// The open prepayments of one side and partner: in force, with an unallocated amount. The
/// "<>0" beside ">0" changes no row but lets the planner read them from the index that holds
/// the open ones alone (factory/datacfg/126_open_bills.sql), not the partner's every receipt.
QString openPrepaymentsWhere() {
    return QStringLiteral("y_amt>0 and y_amt<>0 and billstate=0 and billtype=? and companyid=?");
}

struct Candidate {
    qint64 id;
    double unallocated;
};

QList<Candidate> openPrepayments(db::Connection& connection, const PrepaymentTables& t,
                                 const QVariant& billType, const QVariant& companyId) {
    QList<Candidate> out;
    db::Statement st = connection.prepare(QStringLiteral("select %1,y_amt from %2 where %3 "
                                                         "order by %1")
                                              .arg(t.ownerKey, t.owner, openPrepaymentsWhere()));
    st.bindAll({billType, companyId});
    while (st.step())
        out.append({st.value(0).toLongLong(), AmountAsWritten(st.value(1).toDouble())});
    return out;
}

void offsetPass(db::Connection& connection, PrepaymentKind kind, const AutoOffsetRequest& request,
                double openAmount, const QVariant& billType, const QVariant& companyId,
                int decimals) {
    const PrepaymentTables& t = tablesOf(kind);
    // The list is read whole before the first posting changes the rows it was chosen from.
    const QList<Candidate> candidates = openPrepayments(connection, t, billType, companyId);
    double remainder = openAmount;
    // At the decimals the amounts are stored at, never at fewer: a prepayment of 99.9951 is not
    // taken for one of 100 under a setting of 2, so neither it nor the bill goes below 0.
    for (const Candidate& c : candidates) {
        if (CompareStoredAmounts(remainder, 0, decimals) <= 0)
            break;
        const double amount = CompareStoredAmounts(c.unallocated, remainder, decimals) >= 0
                                  ? remainder
                                  : c.unallocated;
        PostAutoOffset(connection, {kind, int(c.id), request.saleId, amount, request.amountUnit});
        RecalcBillBalance(connection, {t.balanceKind, int(c.id)});
        remainder = AmountRemainder(remainder, amount);
    }
}

} // namespace

void PostAutoOffset(db::Connection& connection, const AutoOffsetPosting& posting) {
    const PrepaymentTables& t = tablesOf(posting.kind);
    // A remainder of the program's own, stored to 4 decimals.
    const double amount = db::RoundedAmountSum(&posting.amount, 1, 4);

    const int lineId = GetNextKey(connection, t.lines);
    QVariantList values{posting.prepaymentId, posting.saleId, amount, QStringLiteral("自动抵扣"),
                        true};
    for (int place = 0; place < AmountDigitColumns.size(); ++place)
        values.append(GetAmountDigit(amount, place, posting.amountUnit));
    values.append(lineId);
    const QString placeholders = QStringLiteral("?,").repeated(values.size() - 1) + '?';
    connection.execute(
        QStringLiteral("insert into %1(%2,saleid,d_amt,d_remark,auto_dk,%3,%4) "
                       "values(%5)")
            .arg(t.lines, t.ownerKey, AmountDigitColumns.join(','), t.lineKey, placeholders),
        values);
    // The prepayment's allocated and unallocated amounts follow from its lines, summed exactly.
    RecalcOffsetDocumentSums(connection, t.balanceKind, posting.prepaymentId);
}

void AutoOffsetPrepayments(db::Connection& connection, const AutoOffsetRequest& request) {
    if (!request.offsetCharges && !request.offsetInvoices)
        return;
    double openAmount = 0;
    QVariant billType, companyId;
    {
        db::Statement bill = connection.prepare(QStringLiteral(
            "select ifnull(j_w_amt,0),billtype,companyid from ss_sale where saleid=?"));
        bill.bind(1, request.saleId);
        if (!bill.step())
            return;
        openAmount = AmountAsWritten(bill.value(0).toDouble());
        billType = bill.value(1);
        companyId = bill.value(2);
    }
    const int decimals = StoredAmountDecimals(connection);
    if (CompareStoredAmounts(openAmount, 0, decimals) <= 0)
        return;
    if (request.offsetCharges)
        offsetPass(connection, PrepaymentKind::Charge, request, openAmount, billType, companyId,
                   decimals);
    if (request.offsetInvoices)
        offsetPass(connection, PrepaymentKind::Invoice, request, openAmount, billType, companyId,
                   decimals);
}

double SumOpenPrepayments(db::Connection& connection, PrepaymentKind kind, int billType,
                          int companyId) {
    const PrepaymentTables& t = tablesOf(kind);
    return AmountAsWritten(
        connection
            .scalar(QStringLiteral("select ifnull(sum(y_amt),0) from %1 where %2")
                        .arg(t.owner, openPrepaymentsWhere()),
                    {billType, companyId})
            .toDouble());
}

} // namespace arap

#include "data/AutoOffset.h"

#include "data/AmountText.h"
#include "data/Balances.h"
#include "data/CitedBills.h"
#include "data/KeyAllocator.h"
#include "data/Refusal.h"
#include "data/Rounding.h"
#include "data/SystemSettings.h"
#include "platform/db/AmountSum.h"
#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <string>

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

/// The decimals an offset line is stored to.
constexpr int kStoredDecimals = 4;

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
    std::string unallocated; ///< exact, as `amount_sum_text` writes it
};

/// The open prepayments with what each leaves unallocated as its rows make it: its amount less
/// its lines, summed exactly. Its `y_amt` is only the double nearest that, which above about
/// 5·10^11 holds fewer decimals than the lines, so that taking it could leave the prepayment
/// below 0 by a ten-thousandth.
QList<Candidate> openPrepayments(db::Connection& connection, const PrepaymentTables& t,
                                 const QVariant& billType, const QVariant& companyId) {
    QList<Candidate> out;
    db::Statement st = connection.prepare(
        QStringLiteral("select %1,(select amount_sum_text(v) from (select t_amt v from %2 o where "
                       "o.%1=p.%1 union all select -d_amt from %3 l where l.%1=p.%1)) from %2 p "
                       "where %4 order by %1")
            .arg(t.ownerKey, t.owner, t.lines, openPrepaymentsWhere()));
    st.bindAll({billType, companyId});
    while (st.step())
        out.append({st.value(0).toLongLong(), st.value(1).toString().toStdString()});
    return out;
}

void offsetPass(db::Connection& connection, PrepaymentKind kind, const AutoOffsetRequest& request,
                double openAmount, const QVariant& billType, const QVariant& companyId,
                int decimals) {
    const PrepaymentTables& t = tablesOf(kind);
    // The list is read whole before the first posting changes the rows it was chosen from.
    const QList<Candidate> candidates = openPrepayments(connection, t, billType, companyId);
    double remainder = openAmount;
    for (const Candidate& c : candidates) {
        if (CompareStoredAmounts(remainder, 0, decimals) <= 0)
            break;
        // Compared exactly, as decimal texts: at the amount decimals a prepayment just short of
        // the remainder would count as covering it, and a large one's double holds fewer
        // decimals than its rows. What it gives short of the remainder is cut to a double
        // counted no larger than it, so that the prepayment is never left below 0.
        const double amount =
            db::CompareAmountText(c.unallocated, remainder) >= 0
                ? remainder
                : db::BoundedAmountText(c.unallocated, kStoredDecimals, db::AmountBound::AtMost);
        if (CompareStoredAmounts(amount, 0, decimals) <= 0)
            continue;
        PostAutoOffset(connection, {kind, int(c.id), request.saleId, amount, request.amountUnit});
        RecalcBillBalance(connection, {t.balanceKind, int(c.id)});
        remainder = AmountRemainder(remainder, amount);
    }
}

} // namespace

void PostAutoOffset(db::Connection& connection, const AutoOffsetPosting& posting) {
    const PrepaymentTables& t = tablesOf(posting.kind);
    // A remainder of the program's own, stored to 4 decimals.
    const double amount = db::RoundedAmountSum(&posting.amount, 1, kStoredDecimals);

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
    // The prepayment's allocated and unallocated amounts follow from its lines, summed exactly,
    // and its lines never total more than its amount, as a saved document's are held.
    RecalcOffsetDocumentSums(connection, t.balanceKind, posting.prepaymentId);
    if (const QString refused =
            LinesAboveAmountRefusal(connection, t.balanceKind, posting.prepaymentId);
        !refused.isEmpty())
        throw Refusal(refused);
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

QString OpenPrepaymentsSumSql(PrepaymentKind kind) {
    return QStringLiteral("select ifnull(sum(y_amt),0) from %1 where %2")
        .arg(tablesOf(kind).owner, openPrepaymentsWhere());
}

double SumOpenPrepayments(db::Connection& connection, PrepaymentKind kind, int billType,
                          int companyId) {
    return AmountAsWritten(
        connection.scalar(OpenPrepaymentsSumSql(kind), {billType, companyId}).toDouble());
}

} // namespace arap

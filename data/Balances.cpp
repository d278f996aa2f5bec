#include "data/Balances.h"

#include "platform/db/AmountSum.h"
#include "platform/db/Database.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>
#include <string>

namespace arap {

namespace {

std::optional<qint64> lookupKey(db::Connection& connection, const QString& sql, int key) {
    const QVariant value = connection.scalar(sql, {key});
    if (value.isNull())
        return std::nullopt;
    return value.toLongLong();
}

/// The partners of the given bills, each once, in the order first met; bills that are gone or
/// name no partner are passed over.
QList<qint64> partnersOfBills(db::Connection& connection, const QList<qint64>& saleIds) {
    QList<qint64> partners;
    if (saleIds.isEmpty())
        return partners;
    db::Statement st =
        connection.prepare(QStringLiteral("select companyid from ss_sale where saleid=?"));
    for (const qint64 saleId : saleIds) {
        st.reset();
        st.bind(1, saleId);
        if (st.step() && !st.value(0).isNull()) {
            const qint64 partner = st.value(0).toLongLong();
            if (!partners.contains(partner))
                partners.append(partner);
        }
    }
    return partners;
}

/// The tables and columns of one kind of settling document.
struct SettlingDocument {
    QString owner;    // ss_charge / ss_invoice
    QString ownerKey; // chargeid / invoiceid
    QString lines;    // ss_chargedetail / ss_invoicedetail
    QString settled;  // j_y_amt / p_y_amt
    QString open;     // j_w_amt / p_w_amt
};

const SettlingDocument& chargeDocument() {
    static const SettlingDocument d{"ss_charge", "chargeid", "ss_chargedetail", "j_y_amt",
                                    "j_w_amt"};
    return d;
}

const SettlingDocument& invoiceDocument() {
    static const SettlingDocument d{"ss_invoice", "invoiceid", "ss_invoicedetail", "p_y_amt",
                                    "p_w_amt"};
    return d;
}

/// Every bill the document's lines cite gets its settled sum over the lines of documents in
/// force, and its open amount from that sum. Answers the bills' keys.
QList<qint64> recalcCitedBills(db::Connection& connection, const SettlingDocument& d,
                               int documentId) {
    struct Cited {
        qint64 saleId;
        double settled;
    };
    QList<Cited> cited;
    {
        db::Statement st = connection.prepare(
            QStringLiteral("select c.saleid,ifnull((select sum(a.d_amt) from %1 a join %2 b on "
                           "b.%3=a.%3 where b.billstate=0 and a.saleid=c.saleid),0) from (select "
                           "distinct saleid from %1 where %3=? and saleid is not null) c")
                .arg(d.lines, d.owner, d.ownerKey));
        st.bind(1, documentId);
        while (st.step())
            cited.append({st.value(0).toLongLong(), AmountAsWritten(st.value(1).toDouble())});
    }
    db::Statement update = connection.prepare(
        QStringLiteral("update ss_sale set %1=:settled,%2=round(ifnull(t_amt,0)-:settled,4) "
                       "where saleid=:saleid")
            .arg(d.settled, d.open));
    for (const Cited& c : cited) {
        update.reset();
        update.bind(QStringLiteral(":settled"), c.settled);
        update.bind(QStringLiteral(":saleid"), c.saleId);
        update.run();
    }
    QList<qint64> keys;
    for (const Cited& c : cited)
        keys.append(c.saleId);
    return keys;
}

/// The written-off bill's amounts; answers its key when the write-off names one.
std::optional<qint64> recalcWrittenOffBill(db::Connection& connection, int writeOffId) {
    const std::optional<qint64> saleId = lookupKey(
        connection, QStringLiteral("select saleid from ss_badact where badactid=?"), writeOffId);
    if (saleId) {
        const double writtenOff = AmountAsWritten(
            connection
                .scalar(QStringLiteral("select ifnull(sum(t_amt),0) from ss_badact where saleid=?"),
                        {*saleId})
                .toDouble());
        // The base is the amount before write-offs as the bill carries it now: its amount to
        // settle plus what is already written off. Every right-hand side reads the old row.
        const QString base = QStringLiteral("(ifnull(t_amt,0)+ifnull(x_y_amt,0))");
        connection.execute(
            QStringLiteral("update ss_sale set x_y_amt=:x,t_amt=round(%1-:x,4),"
                           "j_w_amt=round(%1-ifnull(j_y_amt,0)-:x,4),"
                           "p_t_amt=case when btax=1 then round(%1-:x,4) else p_t_amt end,"
                           "p_w_amt=case when btax=1 then round(%1-ifnull(p_y_amt,0)-:x,4) "
                           "else p_w_amt end where saleid=:saleid")
                .arg(base),
            {writtenOff, *saleId});
    }
    return saleId;
}

} // namespace

double AmountAsWritten(double amount) {
    return QString::number(amount, 'g', 15).toDouble();
}

void RecalcBillBalance(db::Connection& connection, const BalanceTarget& target) {
    switch (target.kind) {
    case BalanceKind::Sale:
        RecalcPartnerTotalsOfBills(connection, {target.key});
        break;
    case BalanceKind::Charge: {
        const QList<qint64> bills = recalcCitedBills(connection, chargeDocument(), target.key);
        // The receipt's partner also when it cites nothing; the cited bills' partners too, so
        // that none is left behind where a receipt cites bills of a partner it no longer has.
        QSet<qint64> partners;
        if (const std::optional<qint64> partner = lookupKey(
                connection, QStringLiteral("select companyid from ss_charge where chargeid=?"),
                target.key))
            partners.insert(*partner);
        for (const qint64 partner : partnersOfBills(connection, bills))
            partners.insert(partner);
        for (const qint64 partner : std::as_const(partners))
            RecalcPartnerTotals(connection, partner);
        break;
    }
    case BalanceKind::Invoice:
        recalcCitedBills(connection, invoiceDocument(), target.key);
        break;
    case BalanceKind::WriteOff:
        if (const std::optional<qint64> bill = recalcWrittenOffBill(connection, target.key))
            RecalcPartnerTotalsOfBills(connection, {*bill});
        break;
    default:
        break;
    }
}

QString PartnerOpenSumsSql() {
    // A bill whose open amount is 0 adds nothing: the sums read the partner's open bills alone,
    // one range per side of the index that holds only those (factory/datacfg/125_open_amounts.sql),
    // and never its settled history. A negative open amount is not 0 and is summed. Each side
    // comes back as the exact text of its sum.
    return QStringLiteral(
        "select (select amount_sum_text(j_w_amt) from ss_sale where billtype=0 and billstate=0 "
        "and companyid=?1 and j_w_amt<>0),(select amount_sum_text(j_w_amt) from ss_sale where "
        "billtype=1 and billstate=0 and companyid=?1 and j_w_amt<>0)");
}

void RecalcPartnerTotals(db::Connection& connection, qint64 companyId) {
    db::Statement sums = connection.prepare(PartnerOpenSumsSql());
    sums.bind(1, companyId);
    sums.step();
    // The balance comes from the two exact sums, not from their doubles: above 10^11 a double
    // of a side no longer holds every decimal its bills have.
    const std::string receivable = sums.value(0).toByteArray().toStdString();
    const std::string payable = sums.value(1).toByteArray().toStdString();
    connection.execute(
        QStringLiteral("update aa_company set t_s_amt=?,t_f_amt=?,t_balance=? where companyid=?"),
        {db::AmountTextValue(receivable), db::AmountTextValue(payable),
         db::AmountTextDifference(receivable, payable), companyId});
}

void RecalcPartnerTotalsOfBills(db::Connection& connection, const QList<qint64>& saleIds) {
    for (const qint64 partner : partnersOfBills(connection, saleIds))
        RecalcPartnerTotals(connection, partner);
}

void RecalcAllPartnerTotals(db::Connection& connection) {
    QList<qint64> partners;
    {
        db::Statement st = connection.prepare(QStringLiteral("select companyid from aa_company"));
        while (st.step())
            partners.append(st.value(0).toLongLong());
    }
    for (const qint64 partner : std::as_const(partners))
        RecalcPartnerTotals(connection, partner);
}

} // namespace arap

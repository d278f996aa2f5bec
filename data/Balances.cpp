#include "data/Balances.h"

#include "data/LaterTables.h"
#include "platform/db/AmountSum.h"
#include "platform/db/Database.h"

#include <QList>
#include <QSet>
#include <QString>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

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
    QString lineKey;  // chargedetailid / invoicedetailid
    QString settled;  // j_y_amt / p_y_amt
    QString open;     // j_w_amt / p_w_amt
};

const SettlingDocument& chargeDocument() {
    static const SettlingDocument d{"ss_charge",      "chargeid", "ss_chargedetail",
                                    "chargedetailid", "j_y_amt",  "j_w_amt"};
    return d;
}

const SettlingDocument& invoiceDocument() {
    static const SettlingDocument d{"ss_invoice",      "invoiceid", "ss_invoicedetail",
                                    "invoicedetailid", "p_y_amt",   "p_w_amt"};
    return d;
}

const SettlingDocument& documentOf(int kind) {
    return kind == BalanceKind::Invoice ? invoiceDocument() : chargeDocument();
}

std::string textOf(const QVariant& value) {
    return value.toByteArray().toStdString();
}

/// The bills the document's lines cite, each once.
QList<qint64> billsOfDocument(db::Connection& connection, const SettlingDocument& d,
                              int documentId) {
    QList<qint64> bills;
    db::Statement st = connection.prepare(
        QStringLiteral("select distinct saleid from %1 where %2=? and saleid is not null")
            .arg(d.lines, d.ownerKey));
    st.bind(1, documentId);
    while (st.step())
        bills.append(st.value(0).toLongLong());
    return bills;
}

/// An open amount this small may be a residue of two decimals that share one double.
constexpr double ResidueBound = 0.01;

/// Whether the lines in force that settle (or invoice) `bill`, but the leaving ones, settle
/// its `amount` exactly as their doubles stand (`db::MaySumToAmount`): a bill paid by the open
/// amount it showed is closed even where that amount's double is counted a ten-thousandth off.
bool settledByTheDoubles(db::Connection& connection, const SettlingDocument& d, qint64 bill,
                         double amount, int leavingDocument, int leavingLine) {
    db::Statement st = connection.prepare(
        QStringLiteral("select a.d_amt from %1 a join %2 b on b.%3=a.%3 where b.billstate=0 and "
                       "a.saleid=?1 and a.%3<>?2 and a.%4<>?3 and a.d_amt is not null")
            .arg(d.lines, d.owner, d.ownerKey, d.lineKey));
    st.bindAll({bill, leavingDocument, leavingLine});
    std::vector<double> lines;
    while (st.step())
        lines.push_back(st.value(0).toDouble());
    return db::MaySumToAmount(amount, lines.data(), int(lines.size()));
}

/// Each bill that the lines of `citing` (their `citingKey`: a document's lines, or one line)
/// cite, its settled (or invoiced) sum afresh, exactly, over the lines of the documents in
/// force but those of the document `leavingDocument` and the line `leavingLine` (which are
/// about to be deleted; -1 for none), and its open amount from that sum and its amount, rounded
/// to 4 decimals or to as many as the amount's own size holds (`amount_open`), so that what its
/// double cannot tell apart never keeps a bill open. Each bill is summed once and all are
/// written in one statement, staged in a table of the connection's own: every statement on a
/// table with triggers journals each page it touches, so a statement per bill would journal the
/// same pages once per bill. The sums are staged by SQL alone, in one pass over the bills, so
/// that no bill's figures go out to the program and back. A bill whose two amounts stay as stored
/// is not written, so that its version stays and a window open on it still saves; a written one
/// raises its version in the same write, so the table's trigger never writes it again. Answers the
/// partners of the bills, each once.
QList<qint64> resumSettled(db::Connection& connection, const SettlingDocument& d,
                           const QString& citing, int citingKey, int leavingDocument,
                           int leavingLine) {
    // Without affinity, so each value reaches the bill as staged, as a bound update would.
    connection.execute(QStringLiteral("create temp table if not exists xt_resummedbills(saleid "
                                      "integer primary key,settled,open,partner)"));
    connection.execute(QStringLiteral("delete from temp.xt_resummedbills"));
    // Nothing settled: the whole amount is open as the bill stores it, as a new bill's is. A bill
    // that is gone has no row. The offset keeps the bills' reading apart from the insert, so
    // that each bill's lines are summed once, not once for each value taken from their sum.
    connection.execute(
        QStringLiteral(
            "insert into temp.xt_resummedbills(saleid,settled,open,partner) select saleid,"
            "amount_add(settled),amount_open(amount,settled),companyid from (select s.saleid,"
            "(select amount_sum_text(a.d_amt) from %1 a join %2 b on b.%3=a.%3 where "
            "b.billstate=0 and a.saleid=s.saleid and a.%3<>?1 and a.%4<>?2) settled,s.t_amt "
            "amount,s.companyid from ss_sale s where s.saleid in (select saleid from %1 where "
            "%5=?3) limit -1 offset 0)")
            .arg(d.lines, d.owner, d.ownerKey, d.lineKey, citing),
        {leavingDocument, leavingLine, citingKey});
    std::vector<qint64> residues;
    {
        db::Statement small = connection.prepare(QStringLiteral(
            "select r.saleid,ifnull(s.t_amt,0) from temp.xt_resummedbills r join ss_sale s on "
            "s.saleid=r.saleid where cast(r.open as real)<>0 and abs(cast(r.open as real))<?"));
        small.bind(1, ResidueBound);
        while (small.step())
            if (settledByTheDoubles(connection, d, small.value(0).toLongLong(),
                                    small.value(1).toDouble(), leavingDocument, leavingLine))
                residues.push_back(small.value(0).toLongLong());
    }
    if (!residues.empty()) {
        db::Statement close = connection.prepare(
            QStringLiteral("update temp.xt_resummedbills set open=0.0 where saleid=?"));
        for (const qint64 bill : residues) {
            close.rebindAll({bill});
            close.run();
        }
    }
    QList<qint64> partners;
    {
        db::Statement st = connection.prepare(QStringLiteral(
            "select distinct partner from temp.xt_resummedbills where partner is not null"));
        while (st.step())
            partners.append(st.value(0).toLongLong());
    }
    // The partners' open sums follow from the new open amounts: the callers sum them afresh
    // (RecalcPartnerTotals), so what these writes change of the kept sums need not be kept.
    if (d.open == QLatin1String("j_w_amt"))
        if (std::optional<db::Statement> letGo = PrepareOverLaterTables(
                connection, QStringLiteral("update xt_partnersums set summedat=null where "
                                           "partner=? and summedat is not null")))
            for (const qint64 partner : std::as_const(partners)) {
                letGo->reset();
                letGo->bind(1, partner);
                letGo->run();
            }
    const bool versioned = connection.columns(QStringLiteral("ss_sale"))
                               .contains(QStringLiteral("rowver"), Qt::CaseInsensitive);
    connection.execute(
        QStringLiteral("update ss_sale set %1=r.settled,%2=r.open%3 from temp.xt_resummedbills r "
                       "where r.saleid=ss_sale.saleid and (ss_sale.%1,ss_sale.%2) is not "
                       "(r.settled,r.open)")
            .arg(d.settled, d.open, versioned ? QStringLiteral(",rowver=rowver+1") : QString()));
    connection.execute(QStringLiteral("delete from temp.xt_resummedbills"));
    return partners;
}

/// The written-off bill's amounts from its write-offs but `leavingWriteOff` (-1 for none):
/// `x_y_amt` their exact sum, the amount to settle the amount before write-offs less it, the
/// open amounts that less the settled and invoiced sums.
void resumWrittenOff(db::Connection& connection, qint64 saleId, int leavingWriteOff) {
    // The base is the amount before write-offs as the bill carries it now: its amount to
    // settle plus what is already written off (the entered `o_t_amt` may be the undiscounted
    // line total).
    db::Statement st = connection.prepare(QStringLiteral(
        "select (select amount_sum_text(t_amt) from ss_badact where saleid=?1 and badactid<>?2),"
        "(select amount_sum_text(v) from (select t_amt v from ss_sale where saleid=?1 union all "
        "select x_y_amt from ss_sale where saleid=?1 union all select -t_amt from ss_badact "
        "where saleid=?1 and badactid<>?2)),(select amount_sum_text(j_y_amt) from ss_sale where "
        "saleid=?1),(select amount_sum_text(p_y_amt) from ss_sale where saleid=?1),(select "
        "amount_sum(v) from (select t_amt v from ss_sale where saleid=?1 union all select "
        "x_y_amt from ss_sale where saleid=?1))"));
    st.bindAll({saleId, leavingWriteOff});
    if (!st.step())
        return;
    const std::string writtenOff = textOf(st.value(0));
    const std::string toSettle = textOf(st.value(1));
    // Rounded as the amount before write-offs holds decimals, the base every figure comes from.
    const int decimals = db::HeldAmountDecimals(st.value(4).toDouble());
    const auto remainder = [&](const std::string& taken) {
        return db::RoundedAmountTextDifference(toSettle, taken, decimals);
    };
    const double amount = remainder("0");
    const double open = remainder(textOf(st.value(2)));
    const double notInvoiced = remainder(textOf(st.value(3)));
    connection.execute(QStringLiteral("update ss_sale set x_y_amt=:x,t_amt=:t,j_w_amt=:open,"
                                      "p_t_amt=case when btax=1 then :t else p_t_amt end,"
                                      "p_w_amt=case when btax=1 then :notinvoiced else p_w_amt end "
                                      "where saleid=:saleid"),
                       {db::AmountTextValue(writtenOff), amount, open, notInvoiced, saleId});
}

/// The written-off bill's amounts; answers its key when the write-off names one.
std::optional<qint64> recalcWrittenOffBill(db::Connection& connection, int writeOffId,
                                           int leavingWriteOff) {
    const std::optional<qint64> saleId = lookupKey(
        connection, QStringLiteral("select saleid from ss_badact where badactid=?"), writeOffId);
    if (saleId)
        resumWrittenOff(connection, *saleId, leavingWriteOff);
    return saleId;
}

} // namespace

double AmountAsWritten(double amount) {
    return db::ExactAmountSum(&amount, 1);
}

double AmountRemainder(double amount, double taken) {
    const double terms[] = {amount, -taken};
    return db::RoundedAmountSum(terms, 2, db::HeldAmountDecimals(amount));
}

void RecalcOffsetDocumentSums(db::Connection& connection, int kind, qint64 documentKey) {
    const SettlingDocument& d = documentOf(kind);
    // Summed exactly from the stored rows: the lines another window or program changed count,
    // whatever the saving window held.
    db::Statement st = connection.prepare(
        QStringLiteral("select (select amount_sum_text(t_amt) from %1 where %2=?1),(select "
                       "amount_sum_text(d_amt) from %3 where %2=?1),(select h_amt from %1 where "
                       "%2=?1),(select y_amt from %1 where %2=?1)")
            .arg(d.owner, d.ownerKey, d.lines));
    st.bind(1, documentKey);
    if (!st.step())
        return;
    const std::string amount = textOf(st.value(0));
    const std::string offset = textOf(st.value(1));
    const QVariant h = db::AmountTextValue(offset);
    const QVariant y = db::AmountTextDifference(amount, offset);
    if (st.value(2) == h && st.value(3) == y)
        return;
    st.reset();
    connection.execute(
        QStringLiteral("update %1 set h_amt=?,y_amt=? where %2=?").arg(d.owner, d.ownerKey),
        {h, y, documentKey});
}

QList<qint64> RecalcBillsWithout(db::Connection& connection, const LeavingRows& leaving) {
    QList<qint64> bills;
    if (leaving.kind == BalanceKind::WriteOff) {
        if (const std::optional<qint64> bill =
                recalcWrittenOffBill(connection, leaving.documentKey, leaving.documentKey))
            bills.append(*bill);
        return bills;
    }
    if (leaving.kind != BalanceKind::Charge && leaving.kind != BalanceKind::Invoice)
        return bills;
    const SettlingDocument& d = documentOf(leaving.kind);
    if (leaving.lineKey > 0) {
        if (const std::optional<qint64> bill = lookupKey(
                connection,
                QStringLiteral("select saleid from %1 where %2=?").arg(d.lines, d.lineKey),
                leaving.lineKey))
            bills.append(*bill);
    } else {
        bills = billsOfDocument(connection, d, leaving.documentKey);
    }
    if (leaving.lineKey > 0)
        resumSettled(connection, d, d.lineKey, leaving.lineKey, -1, leaving.lineKey);
    else
        resumSettled(connection, d, d.ownerKey, leaving.documentKey, leaving.documentKey, -1);
    return bills;
}

void RecalcBillBalance(db::Connection& connection, const BalanceTarget& target) {
    switch (target.kind) {
    case BalanceKind::Sale:
        RecalcPartnerTotalsOfBills(connection, {target.key});
        break;
    case BalanceKind::Charge: {
        // The receipt's partner also when it cites nothing; the cited bills' partners too, so
        // that none is left behind where a receipt cites bills of a partner it no longer has.
        QSet<qint64> partners;
        if (const std::optional<qint64> partner = lookupKey(
                connection, QStringLiteral("select companyid from ss_charge where chargeid=?"),
                target.key))
            partners.insert(*partner);
        for (const qint64 partner : resumSettled(connection, chargeDocument(),
                                                 chargeDocument().ownerKey, target.key, -1, -1))
            partners.insert(partner);
        for (const qint64 partner : std::as_const(partners))
            RecalcPartnerTotals(connection, partner);
        break;
    }
    case BalanceKind::Invoice:
        resumSettled(connection, invoiceDocument(), invoiceDocument().ownerKey, target.key, -1, -1);
        break;
    case BalanceKind::WriteOff:
        if (const std::optional<qint64> bill = recalcWrittenOffBill(connection, target.key, -1))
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

PartnerOpenSums RecalcPartnerTotals(db::Connection& connection, qint64 companyId) {
    db::Statement st = connection.prepare(PartnerOpenSumsSql());
    st.bind(1, companyId);
    st.step();
    const PartnerOpenSums sums{st.value(0).toByteArray().toStdString(),
                               st.value(1).toByteArray().toStdString()};
    WritePartnerTotals(connection, companyId, sums);
    KeepPartnerSums(connection, companyId, sums);
    return sums;
}

void WritePartnerTotals(db::Connection& connection, qint64 companyId, const PartnerOpenSums& sums) {
    // The balance comes from the two exact sums, not from their doubles: above 10^11 a double
    // of a side no longer holds every decimal its bills have.
    connection.execute(
        QStringLiteral("update aa_company set t_s_amt=?,t_f_amt=?,t_balance=? where companyid=?"),
        {db::AmountTextValue(sums.receivable), db::AmountTextValue(sums.payable),
         db::AmountTextDifference(sums.receivable, sums.payable), companyId});
}

void KeepPartnerSums(db::Connection& connection, qint64 companyId, const PartnerOpenSums& sums) {
    std::optional<db::Statement> keep = PrepareOverLaterTables(
        connection,
        QStringLiteral("insert into xt_partnersums(partner,summedat,receivable,payable) "
                       "values(?1,0,?2,?3) on conflict(partner) do update set summedat=writes,"
                       "receivable=excluded.receivable,payable=excluded.payable"));
    if (!keep)
        return;
    keep->bind(1, companyId);
    keep->bind(2, QString::fromStdString(sums.receivable));
    keep->bind(3, QString::fromStdString(sums.payable));
    keep->run();
    // What the bills' writes did to the sums until now is in them.
    if (std::optional<db::Statement> changes = PrepareOverLaterTables(
            connection, QStringLiteral("delete from xt_partnersumchanges where partner=?"))) {
        changes->bind(1, companyId);
        changes->run();
    }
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

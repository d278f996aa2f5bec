#include "data/LineAdjustPosting.h"

#include "data/AmountText.h"
#include "data/Balances.h"
#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "data/NumberTexts.h"
#include "data/OperationLog.h"
#include "data/Refusal.h"
#include "data/Rights.h"
#include "data/Rounding.h"
#include "data/RowVersion.h"
#include "data/SaveRequest.h"
#include "data/SessionState.h"
#include "data/SystemSettings.h"
#include "platform/db/Database.h"

#include <QStringList>
#include <functional>
#include <optional>

namespace arap {

namespace {

const QString PostingFailedText = QStringLiteral("保存失败！");
const QString PostingFailureCode = QStringLiteral("5_10000");

/// Every column of one row by name, or nothing when the row is gone.
std::optional<QVariantMap> readRow(db::Connection& connection, const QString& table,
                                   const QString& keyColumn, qint64 key) {
    auto st =
        connection.prepare(QStringLiteral("select * from %1 where %2=?").arg(table, keyColumn));
    st.bind(1, key);
    if (!st.step())
        return std::nullopt;
    QVariantMap row;
    for (int c = 0; c < st.columnCount(); ++c)
        row.insert(st.columnName(c), st.value(c));
    return row;
}

/// A stored number; null reads as 0.
double number(const QVariantMap& row, const char* column) {
    return row.value(QLatin1String(column)).toDouble();
}

const QString LineTable = QStringLiteral("ss_saledetail");
const QString LineKey = QStringLiteral("saledetailid");

/// The stored rows a posting works from, read inside its transaction.
struct PostingRows {
    QVariantMap line;
    QVariantMap bill;
};

/// Line `saleDetailId` and bill `saleId`, or nothing when either is gone or the line belongs to
/// another bill.
std::optional<PostingRows> readLineAndBill(db::Connection& connection, qint64 saleId,
                                           qint64 saleDetailId) {
    auto line = readRow(connection, LineTable, LineKey, saleDetailId);
    auto bill = readRow(connection, QStringLiteral("ss_sale"), QStringLiteral("saleid"), saleId);
    if (!line || !bill || line->value(QStringLiteral("saleid")).toLongLong() != saleId)
        return std::nullopt;
    return PostingRows{std::move(*line), std::move(*bill)};
}

/// Refuses a posting on a bill voided or deleted since its window read it, as a save of the bill
/// would be refused (StaleRecordText names who did it).
void refuseBillNotInForce(db::Connection& connection, qint64 saleId) {
    const QVariant state =
        connection.scalar(QStringLiteral("select billstate from ss_sale where saleid=?"), {saleId});
    if (!state.isNull() && state.toInt() == 0)
        return;
    throw Refusal(StaleRecordText(connection, {QStringLiteral("ss_sale"), QStringLiteral("saleid"),
                                               saleId, std::nullopt, int(SaveBillKind::Sale)}));
}

/// The first document of a kind that cites the bill, as "【code】", or nothing.
QString firstCitingCode(db::Connection& connection, const QString& sql, qint64 saleId) {
    const QVariant code = connection.scalar(sql, {saleId});
    return code.isNull() ? QString() : QStringLiteral("【") + code.toString() + QStringLiteral("】");
}

/// The refusal of a loss posting that would leave the bill's new amount `total` below what is
/// settled, invoiced or written off against it, naming the document to delete first; empty when
/// the amount still covers them. Only a posting that lowers the amount is judged, so a bill left
/// below its documents by an earlier version can still be raised. Judged at the decimals the
/// amounts are stored at, never at fewer: a bill open by 0.0051 under a setting of 2 does not
/// take a loss of 0.01.
QString refusalBelowCovered(db::Connection& connection, const QVariantMap& bill, double total,
                            double open, double notInvoiced) {
    const int decimals = StoredAmountDecimals(connection);
    const auto compare = [decimals](double a, double b) {
        return CompareStoredAmounts(a, b, decimals);
    };
    if (compare(total, number(bill, "t_amt")) >= 0)
        return {};
    const qint64 saleId = bill.value(QStringLiteral("saleid")).toLongLong();
    const bool receivable = bill.value(QStringLiteral("billtype")).toInt() == 0;
    const auto refusal = [](const QString& kind, const QString& code) {
        const QString lead =
            QStringLiteral("调整后的单据金额将小于已") + kind + QStringLiteral("金额，");
        if (code.isEmpty())
            return lead + QStringLiteral("不能调整！");
        return lead + QStringLiteral("请先删除") + kind + QStringLiteral("单号") + code +
               QStringLiteral("！");
    };
    if (compare(open, 0) < 0) {
        if (compare(number(bill, "j_y_amt"), 0) != 0)
            return refusal(receivable ? QStringLiteral("收款") : QStringLiteral("付款"),
                           firstCitingCode(connection,
                                           QStringLiteral(
                                               "select a.billcode from ss_charge a join "
                                               "ss_chargedetail b on b.chargeid=a.chargeid where "
                                               "b.saleid=? and a.billstate=0 order by a.chargeid "
                                               "limit 1"),
                                           saleId));
        return refusal(QStringLiteral("销账"),
                       firstCitingCode(connection,
                                       QStringLiteral("select billcode from ss_badact where "
                                                      "saleid=? order by badactid limit 1"),
                                       saleId));
    }
    if (bill.value(QStringLiteral("btax")).toInt() == 1 && compare(notInvoiced, 0) < 0 &&
        compare(number(bill, "p_y_amt"), 0) != 0)
        return refusal(receivable ? QStringLiteral("开票") : QStringLiteral("收票"),
                       firstCitingCode(connection,
                                       QStringLiteral(
                                           "select a.billcode from ss_invoice a join "
                                           "ss_invoicedetail b on b.invoiceid=a.invoiceid where "
                                           "b.saleid=? and a.billstate=0 order by a.invoiceid "
                                           "limit 1"),
                                       saleId));
    return {};
}

using PostingBody = std::function<void(db::Connection&, const PostingRows&)>;

/// The frame both postings share: the administrator test, the transaction, the rows read and
/// judged inside it, the body's statements, the line read back, the commit, and the failure
/// texts.
LinePostingResult postLine(const LineAdjustEntry& entry, const SessionState& session,
                           const PostingBody& body) {
    LinePostingResult result;
    if (!session.isAdministrator()) {
        result.message = AdminOnlyRefusalText();
        return result;
    }
    try {
        db::Connection connection(PoolDataDef);
        db::Transaction transaction(connection);
        refuseBillNotInForce(connection, entry.saleId);
        const auto rows = readLineAndBill(connection, entry.saleId, entry.saleDetailId);
        if (!rows)
            throw Refusal(LineGoneText());
        const QVariantMap& line = rows->line;
        const QString refusal = CheckLineAdjustEntry(
            entry, {number(line, "qty"), number(line, "abqty"), number(line, "lossqty")});
        if (!refusal.isEmpty())
            throw Refusal(refusal);
        body(connection, *rows);
        result.line = readRow(connection, LineTable, LineKey, entry.saleDetailId).value();
        transaction.commit();
    } catch (const Refusal& refusal) {
        result = {refusal.text(), {}};
    } catch (const std::exception& failure) {
        WriteErrorLog(PostingFailureCode, ErrorLogMessage(failure));
        result = {PostingFailedText, {}};
    }
    return result;
}

/// The digit places of `amount` as column assignments: they follow every change of an amount, as
/// the bill and line rules write them.
void appendDigitPlaces(QStringList& sets, QVariantList& values, double amount,
                       const SessionState& session) {
    for (int position = 0; position < AmountDigitColumns.size(); ++position) {
        sets << AmountDigitColumns[position] + QStringLiteral("=?");
        values << GetAmountDigit(amount, position, session.AmountUnitText);
    }
}

/// The log text "【verb】kind(change)before→after".
QString adjustmentLogText(const QString& head, double change, double before, double after) {
    return head + QLatin1Char('(') + GeneralNumberText(change) + QLatin1Char(')') +
           GeneralNumberText(before) + QStringLiteral("→") + GeneralNumberText(after);
}

} // namespace

AdjustedLine ReadAdjustedLine(qint64 saleId, qint64 saleDetailId) {
    db::Connection connection(PoolDataDef);
    const auto rows = readLineAndBill(connection, saleId, saleDetailId);
    if (!rows)
        return {};
    return {true, rows->line, rows->bill.value(QStringLiteral("billcode")).toString()};
}

QString LineGoneText() {
    return QStringLiteral("单据状态已改变或已删除！");
}

QString CheckLineAdjustEntry(const LineAdjustEntry& entry, const LineQuantities& line) {
    const bool abnormal = entry.kind == LineAdjustKind::AbnormalQuantity;
    if (entry.entry < 0)
        return abnormal ? QStringLiteral("本次核销异常数量不能为负数！")
                        : QStringLiteral("本次调整损耗数量不能为负数！");
    if (abnormal)
        return entry.entry > line.abqty
                   ? QStringLiteral(
                         "核销异常数量不能大于剩余异常数量，请重新输入本次核销异常数量！")
                   : QString();
    // The remainder as it would be written, so binary noise never refuses an exact entry.
    const double remaining = GeneralNumberText(line.qty - line.lossqty).toDouble();
    if (entry.ThisQty() > remaining)
        return QStringLiteral("调整损耗数量不能大于剩余损耗数量，请重新输入本次调整损耗数量！");
    if (entry.decrease && entry.entry > line.lossqty)
        return QStringLiteral("调整损耗数量不能大于已损耗数量，请重新输入本次调整损耗数量！");
    return {};
}

LinePostingResult PostAbnormalQuantity(const LineAdjustEntry& entry, const SessionState& session) {
    return postLine(entry, session, [&](db::Connection& c, const PostingRows& rows) {
        const double thisQty = entry.ThisQty();
        const double price = number(rows.line, "newprice");
        const double remaining = number(rows.line, "abqty");
        const double thisAmt = RoundAmountToText(thisQty * price, session).toDouble();
        const double leftQty = GeneralNumberText(remaining - thisQty).toDouble();
        const double leftAmt = RoundAmountToText(leftQty * price, session).toDouble();
        c.execute(QStringLiteral("update ss_saledetail set abqty=?,abamt=? where saledetailid=?"),
                  {leftQty, leftAmt, entry.saleDetailId});
        c.execute(QStringLiteral("update ss_sale set a_t_qty=?,a_t_amt=? where saleid=?"),
                  {RoundQtyToText(number(rows.bill, "a_t_qty") - thisQty, session).toDouble(),
                   RoundAmountToText(number(rows.bill, "a_t_amt") - thisAmt, session).toDouble(),
                   entry.saleId});
        AppendOperationLog(
            c, session.OperatorName,
            adjustmentLogText(QStringLiteral("【核销】异常数量"), thisQty, remaining, leftQty),
            rows.bill.value(QStringLiteral("billcode")).toString(), entry.saleId, 0);
    });
}

LinePostingResult PostLossQuantity(const LineAdjustEntry& entry, const SessionState& session) {
    return postLine(entry, session, [&](db::Connection& c, const PostingRows& rows) {
        const auto amount = [&](double v) { return RoundAmountToText(v, session).toDouble(); };
        const auto quantity = [&](double v) { return RoundQtyToText(v, session).toDouble(); };
        const double thisQty = entry.ThisQty();
        const double qty = number(rows.line, "qty");
        const double recorded = number(rows.line, "lossqty");
        const double thisAmt = amount(thisQty * number(rows.line, "newprice"));
        const double thisRate =
            qty != 0 ? RoundRatioToText(thisQty / qty, session).toDouble() : 0.0;
        // The change is at the amount decimals; the amounts it moves, the losses with them, keep
        // the decimals they are stored with, so that what is judged below is what is written: a bill entered at 4
        // decimals and open by 0.01 takes a loss of 0.01 to exactly 0, never to -0.0049.
        const auto moved = [thisAmt](const QVariantMap& row, const char* column) {
            return AmountRemainder(number(row, column), thisAmt);
        };
        // The line's amount is net of its loss, as the line rule computes it; it moves with the
        // bill's total, so a later save of the bill, which totals its lines, keeps the loss.
        const double lineAmt = moved(rows.line, "amt");
        QStringList lineSets{QStringLiteral("lossrate=?"), QStringLiteral("lossqty=?"),
                             QStringLiteral("lossamt=?"), QStringLiteral("amt=?")};
        QVariantList lineValues{
            RoundRatioToText(number(rows.line, "lossrate") + thisRate, session).toDouble(),
            quantity(recorded + thisQty),
            AmountRemainder(number(rows.line, "lossamt"), -thisAmt), lineAmt};
        appendDigitPlaces(lineSets, lineValues, lineAmt, session);
        lineValues << entry.saleDetailId;
        c.execute(QStringLiteral("update ss_saledetail set ") + lineSets.join(QLatin1Char(',')) +
                      QStringLiteral(" where saledetailid=?"),
                  lineValues);

        const double total = moved(rows.bill, "t_amt");
        const double open = moved(rows.bill, "j_w_amt");
        const double notInvoiced = moved(rows.bill, "p_w_amt");
        const QString below = refusalBelowCovered(c, rows.bill, total, open, notInvoiced);
        if (!below.isEmpty())
            throw Refusal(below);
        QStringList sets{QStringLiteral("t_amt=?"), QStringLiteral("j_w_amt=?"),
                         QStringLiteral("cnamt=?"), QStringLiteral("l_t_amt=?"),
                         QStringLiteral("l_t_qty=?")};
        QVariantList values{total, open, AmountToCapitals(total),
                            AmountRemainder(number(rows.bill, "l_t_amt"), -thisAmt),
                            quantity(number(rows.bill, "l_t_qty") + thisQty)};
        appendDigitPlaces(sets, values, total, session);
        // A bill with tax carries its to-invoice amounts with its total.
        if (rows.bill.value(QStringLiteral("btax")).toInt() == 1) {
            sets << QStringLiteral("p_t_amt=?") << QStringLiteral("p_w_amt=?");
            values << moved(rows.bill, "p_t_amt") << notInvoiced;
        }
        values << entry.saleId;
        c.execute(QStringLiteral("update ss_sale set ") + sets.join(QLatin1Char(',')) +
                      QStringLiteral(" where saleid=?"),
                  values);
        RecalcBillBalance(c, {BalanceKind::Sale, int(entry.saleId)});
        AppendOperationLog(c, session.OperatorName,
                           adjustmentLogText(QStringLiteral("【调整】损耗数量"), thisQty, recorded,
                                             recorded + thisQty),
                           rows.bill.value(QStringLiteral("billcode")).toString(), entry.saleId, 0);
    });
}

} // namespace arap

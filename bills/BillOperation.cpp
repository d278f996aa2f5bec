#include "bills/BillOperation.h"

#include "bills/BillOperationReversal.h"
#include "data/Balances.h"
#include "data/CitedBills.h"
#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "data/LineAdjustPosting.h"
#include "data/OperationLog.h"
#include "data/Refusal.h"
#include "data/SaleReferences.h"
#include "platform/db/Database.h"
#include "platform/sys/Clock.h"

#include <optional>

namespace arap {

namespace {

/// What the operations need to know of one kind of bill. Names are the program's own.
struct BillTable {
    QString table;
    QString key;
    /// The table of its lines (product or offset lines); empty for a write-off.
    QString lines;
    /// The log row's object for `billtype` 0 and for any other `billtype`.
    QString receivableNoun;
    QString payableNoun;
};

const BillTable* billTable(int billKind) {
    static const BillTable tables[] = {
        {"ss_sale", "saleid", "ss_saledetail", "应收单", "应付单"},
        {"ss_charge", "chargeid", "ss_chargedetail", "收款单", "付款单"},
        {"ss_invoice", "invoiceid", "ss_invoicedetail", "开票单", "收票单"},
        {"ss_badact", "badactid", QString(), "销账单", "销账单"},
    };
    if (billKind < BillKind::Sale || billKind > BillKind::WriteOff)
        return nullptr;
    return &tables[billKind];
}

const QString kChangedState = QStringLiteral("单据状态已改变或已删除！");

/// The refusal of an un-void whose lines cite `bill`.
QString unvoidRefusalText(const UncoveredBill& bill) {
    const QString lead = QStringLiteral("反作废失败：");
    switch (bill.fault) {
    case CoverFault::Overdrawn:
        return lead + QStringLiteral("单据【") + bill.billcode +
               QStringLiteral("】已被其他单据核销！");
    case CoverFault::Void:
        return lead + QStringLiteral("单据【") + bill.billcode +
               QStringLiteral("】已作废或已删除！");
    case CoverFault::Gone:
    case CoverFault::Elsewhere:
        break;
    }
    return lead + LineGoneText();
}

/// One operation on one bill inside the frame's transaction; refusals throw `Refusal`.
class BillOperationRun {
public:
    BillOperationRun(db::Connection& connection, const BillTable& bill, int billKind, int key,
                     const QString& operatorName)
        : connection_(connection), bill_(bill), billKind_(billKind), key_(key),
          operatorName_(operatorName) {
        // Read at the start: the log row keeps the code of a bill the operation removes.
        db::Statement st = connection_.prepare(QStringLiteral("select billcode,billtype from ") +
                                               bill_.table + " where " + bill_.key + "=?");
        st.bind(1, key_);
        if (st.step()) {
            billCode_ = st.value(0).toString();
            billType_ = st.value(1).toInt();
        }
    }

    /// Void (`billstate` 0 → 2) or un-void (2 → 0).
    void changeState(bool toVoid) {
        refuseUnlessInState(toVoid ? 0 : 2, kChangedState);
        const QString where = QStringLiteral(" where ") + bill_.key + QStringLiteral("=?");
        if (toVoid)
            connection_.execute(QStringLiteral("update ") + bill_.table +
                                    QStringLiteral(" set billstate=2,zf_name=?,zfdate=?") + where,
                                {operatorName_,
                                 Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                 key_});
        else
            connection_.execute(QStringLiteral("update ") + bill_.table +
                                    QStringLiteral(" set billstate=0,zf_name='',zfdate=null") +
                                    where,
                                {key_});
        RecalcBillBalance(connection_, {billKind_, key_});
        if (!toVoid)
            refuseUncoveredLines();
        log(toVoid ? QStringLiteral("【作废】") : QStringLiteral("【反作废】"));
    }

    void remove() {
        refuseUnlessInState(0, billKind_ == BillKind::Sale ? QStringLiteral("单据已作废或已删除！")
                                                           : kChangedState);
        // The partners whose totals the delete changes: a bill's own (read while its row is
        // there), or those of the bills a document gives its amounts back to.
        QList<qint64> partners;
        QList<qint64> settledBills;
        if (billKind_ == BillKind::Sale) {
            RefuseIfSaleReferenced(connection_, key_);
            const QVariant partner = connection_.scalar(
                QStringLiteral("select companyid from ss_sale where saleid=?"), {key_});
            if (!partner.isNull())
                partners.append(partner.toLongLong());
        } else {
            settledBills = ReverseBillSettlement(connection_, billKind_, key_);
        }
        if (!bill_.lines.isEmpty())
            connection_.execute(QStringLiteral("delete from ") + bill_.lines + " where " +
                                    bill_.key + "=?",
                                {key_});
        connection_.execute(
            QStringLiteral("delete from ") + bill_.table + " where " + bill_.key + "=?", {key_});
        for (const qint64 partner : std::as_const(partners))
            RecalcPartnerTotals(connection_, partner);
        RecalcPartnerTotalsOfBills(connection_, settledBills);
        log(QStringLiteral("【删除】"));
    }

private:
    /// While the receipt, payment or invoice was void, other documents may have taken what it
    /// had set against its bills; counting it again must not overdraw them.
    void refuseUncoveredLines() {
        if (billKind_ != BillKind::Charge && billKind_ != BillKind::Invoice)
            return;
        QList<qint64> cited;
        db::Statement st = connection_.prepare(QStringLiteral("select distinct saleid from ") +
                                               bill_.lines + QStringLiteral(" where ") + bill_.key +
                                               QStringLiteral("=? and saleid is not null"));
        st.bind(1, key_);
        while (st.step())
            cited.append(st.value(0).toLongLong());
        const OpenAmountColumn column = billKind_ == BillKind::Charge ? OpenAmountColumn::Settlement
                                                                      : OpenAmountColumn::Invoicing;
        if (const std::optional<UncoveredBill> bill =
                FirstUncoveredBill(connection_, column, cited))
            throw Refusal(unvoidRefusalText(*bill));
    }

    void refuseUnlessInState(int state, const QString& refusal) {
        const QVariant found =
            connection_.scalar(QStringLiteral("select count(*) from ") + bill_.table +
                                   QStringLiteral(" where billstate=? and ") + bill_.key + "=?",
                               {state, key_});
        if (found.toInt() == 0)
            throw Refusal(refusal);
    }

    /// The operation's row, the last statement before the commit.
    void log(const QString& verb) {
        AppendOperationLog(connection_, operatorName_,
                           verb + (billType_ == 0 ? bill_.receivableNoun : bill_.payableNoun),
                           billCode_, key_, billKind_);
    }

    db::Connection& connection_;
    const BillTable& bill_;
    int billKind_;
    int key_;
    const QString& operatorName_;
    QString billCode_;
    int billType_ = 0;
};

} // namespace

QString BillOperationFailureText(int operation) {
    switch (operation) {
    case BillOperationCode::Void:
        return QStringLiteral("作废失败！");
    case BillOperationCode::Unvoid:
        return QStringLiteral("反作废失败！");
    case BillOperationCode::Delete:
        return QStringLiteral("删除失败！");
    case BillOperationCode::Audit:
        return QStringLiteral("审核失败！");
    case BillOperationCode::Unaudit:
        return QStringLiteral("反审核失败！");
    default:
        return QString();
    }
}

QString ApplyBillOperation(int billKind, int operation, int key, const QString& operatorName) {
    const BillTable* bill = billTable(billKind);
    const bool changesState =
        operation == BillOperationCode::Void || operation == BillOperationCode::Unvoid;
    if (!bill)
        return QString();
    // A write-off has no void, and audit and un-audit do nothing to any bill: answering "done"
    // would make the caller treat the row as handled, so they answer the operation's failure text
    // (nothing changed, nothing logged).
    if ((!changesState && operation != BillOperationCode::Delete) ||
        (changesState && billKind == BillKind::WriteOff))
        return BillOperationFailureText(operation);
    try {
        db::Connection connection(PoolDataDef);
        db::Transaction transaction(connection);
        BillOperationRun run(connection, *bill, billKind, key, operatorName);
        if (changesState)
            run.changeState(operation == BillOperationCode::Void);
        else
            run.remove();
        transaction.commit();
        return QString();
    } catch (const Refusal& refusal) {
        return refusal.text();
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("B_10014"), ErrorLogMessage(e));
        return BillOperationFailureText(operation);
    }
}

RowWalkResult RunBillOperations(int billKind, int operation, const QVector<TickedRow>& rows,
                                const QString& operatorName) {
    return WalkTickedRows(
        rows,
        [&](qint64 key) { return ApplyBillOperation(billKind, operation, int(key), operatorName); },
        QStringLiteral("序号"), QStringLiteral("操作失败："));
}

} // namespace arap

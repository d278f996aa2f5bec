#include "bills/SS_SaleInfo4Model.h"

#include "data/AmountText.h"
#include "data/Balances.h"
#include "data/CitedBills.h"
#include "data/LineAdjustPosting.h"
#include "data/Rights.h"
#include "data/Rounding.h"
#include "data/SaveRequest.h"
#include "data/SessionState.h"
#include "data/SystemSettings.h"
#include "platform/db/Database.h"

#include <optional>

namespace arap {

namespace {

QString amountAboveOpenText(int side) {
    return side == 0 ? QStringLiteral("核销金额不能大于待收金额！")
                     : QStringLiteral("核销金额不能大于待付金额！");
}

/// The refusal of a write-off that moves nothing: the bill's side's text that it has nothing
/// left open, where its open amount as stored is 0 (something settled it meanwhile), else that
/// the amount must not be 0.
QString zeroWriteOffText(db::Connection& connection, qint64 saleId, int side, int decimals) {
    const double open =
        connection.scalar(QStringLiteral("select j_w_amt from ss_sale where saleid=?"), {saleId})
            .toDouble();
    if (CompareStoredAmounts(open, 0, decimals) != 0)
        return QStringLiteral("销账金额不能为0！");
    return side == 0 ? QStringLiteral("该应收单已完成收款无需销账！")
                     : QStringLiteral("该应付单已完成付款无需销账！");
}

} // namespace

WriteOffRefusal CheckWriteOffFields(const WriteOffEntry& entry, int pointAmt) {
    if (CompareAmounts(entry.amount, entry.OpenAmt, pointAmt) > 0)
        return {amountAboveOpenText(entry.BillType), WriteOffField::Amount};
    if (CompareAmounts(entry.amount, 0, pointAmt) < 0)
        return {QStringLiteral("销账金额不能为负数！"), WriteOffField::Amount};
    if (entry.xzyy_name.isEmpty())
        return {QStringLiteral("销账原因不能为空，请重新选择！"), WriteOffField::Reason};
    return {};
}

QString CheckWriteOffEntry(const WriteOffEntry& entry, int pointAmt) {
    return CheckWriteOffFields(entry, pointAmt).text;
}

double WriteOffAmount(const WriteOffEntry& entry, int pointAmt) {
    const double rounded = RoundToDecimals(entry.amount, pointAmt);
    // The box shows the open amount at the window's decimals but holds every decimal it is
    // stored with: what reaches it closes the bill, also where it is open by less than a unit.
    if (CompareStoredAmounts(entry.amount, entry.OpenAmt, pointAmt) >= 0 ||
        CompareStoredAmounts(rounded, entry.OpenAmt, pointAmt) >= 0)
        return AmountAsWritten(entry.OpenAmt);
    return rounded;
}

SaveRequest WriteOffSaveRequest(const WriteOffEntry& entry, const SessionState& session) {
    SaveRequest request(SaveBillKind::WriteOff, SaveUpdateFlag::Insert);
    request.m_tbname = QStringLiteral("ss_badact");
    request.m_pkname = QStringLiteral("badactid");
    request.m_billcodde = entry.billcode;
    request.m_billid = 10;
    const QString dateForm = QStringLiteral("yyyy-MM-dd");
    const double amount = WriteOffAmount(entry, session.point_amt);
    QVector<ColumnValue>& values = request.m_content;
    values = {{QStringLiteral("billsource"), 0},
              {QStringLiteral("billdate"), entry.billdate.toString(dateForm)},
              {QStringLiteral("op_name"), session.OperatorName},
              {QStringLiteral("billtype"), entry.BillType},
              {QStringLiteral("saleid"), entry.SaleId},
              {QStringLiteral("t_amt"), amount},
              {QStringLiteral("cnamt"), AmountToCapitals(amount)}};
    for (int position = 0; position < AmountDigitColumns.size(); ++position)
        values.push_back({AmountDigitColumns[position],
                          GetAmountDigit(amount, position, session.AmountUnitText)});
    values.push_back({QStringLiteral("actdate"), entry.actdate.toString(dateForm)});
    if (!entry.xzyy_name.isEmpty())
        values.push_back({QStringLiteral("xzyy_name"), entry.xzyy_name});
    if (!entry.jbr_name.isEmpty())
        values.push_back({QStringLiteral("jbr_name"), entry.jbr_name});
    values.push_back({QStringLiteral("m_remark"), entry.m_remark});
    return request;
}

SaveResult BuildWriteOffSavePackage(const WriteOffEntry& entry, const SessionState& session) {
    if (!session.isAdministrator())
        return {AdminOnlyRefusalText(), 0, entry.billcode};
    SaveRecordOptions options = SaveRecordOptions::ForSession(session);
    // The open amount was read before the window opened: after the bill is recomputed, it must
    // still be in force and not overdrawn, or something settled or voided it meanwhile.
    // A write-off of 0 at the decimals it is stored at moves nothing and is never stored, nor
    // numbered: the bill closed meanwhile, by a receipt or an allocation of another window.
    options.finalCheck = [saleId = entry.SaleId, side = entry.BillType,
                          amount = WriteOffAmount(entry, session.point_amt)](db::Connection& c) {
        if (const std::optional<UncoveredBill> bill =
                FirstUncoveredBill(c, OpenAmountColumn::Settlement, {saleId}))
            return bill->fault == CoverFault::Overdrawn ? amountAboveOpenText(side)
                                                        : LineGoneText();
        if (const int decimals = StoredAmountDecimals(c);
            CompareStoredAmounts(amount, 0, decimals) == 0)
            return zeroWriteOffText(c, saleId, side, decimals);
        return QString();
    };
    try {
        return SaveRecord(WriteOffSaveRequest(entry, session), options);
    } catch (const std::exception&) {
        return {QStringLiteral("保存失败！"), 0, entry.billcode};
    }
}

} // namespace arap

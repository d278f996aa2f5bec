#pragma once
#include "data/SaveRecord.h"

#include <QDate>
#include <QString>

// The headless part of the write-off bill (销账单): the entry checks, the save request of a new
// `ss_badact` row and its save through the record save engine.
namespace arap {

struct SessionState;
struct SaveRequest;

/// What the write-off window holds when 保存 is pressed.
struct WriteOffEntry {
    int BillType = 0;      ///< the opener's side: 0 receivable, 1 payable
    qint64 SaleId = 0;     ///< `saleid` of the bill written off
    double OpenAmt = 0;    ///< the bill's open amount as the opener read it
    QDate billdate;        ///< 开单日期
    QString billcode;      ///< 单据编号: a proposal; empty or taken gets the next number
    double amount = 0;     ///< 销账金额
    QDate actdate;         ///< 销账日期
    QString xzyy_name;     ///< 销账原因
    QString jbr_name;      ///< 经办人
    QString m_remark;      ///< 备注
};

/// The box of the write-off window a refusal names.
enum class WriteOffField { None, Amount, Reason };

/// A refusal of an entry and the box it names (none and an empty text when the entry passes).
struct WriteOffRefusal {
    QString text;
    WriteOffField field = WriteOffField::None;
};

/// The refusal of an entry with the box it names: the amount for the amount checks, the reason
/// for the empty reason; in the order of CheckWriteOffEntry. Pure.
WriteOffRefusal CheckWriteOffFields(const WriteOffEntry& entry, int pointAmt);

/// The refusal of an entry, or the empty text, in this order: an amount above `OpenAmt`
/// ("核销金额不能大于待收金额！" / "…待付金额！" by side), a negative amount
/// ("销账金额不能为负数！"), an empty reason ("销账原因不能为空，请重新选择！"). Amounts are
/// compared at `pointAmt` decimals. Pure.
QString CheckWriteOffEntry(const WriteOffEntry& entry, int pointAmt);

/// The amount a write-off of `entry` stores: the entry rounded to `pointAmt` decimals, or the
/// bill's open amount with every decimal it is stored with when the entry, or the entry rounded,
/// reaches it (`CompareStoredAmounts`), so a bill open by 0.0049 under a setting of 2 is written
/// off by 0.0049, never by 0.00, and one open by 99.9951 by 99.9951 where 100.00 was typed. Pure.
double WriteOffAmount(const WriteOffEntry& entry, int pointAmt);

/// The save request of the new write-off: columns `billsource` … `m_remark` as typed values, the
/// amount (`WriteOffAmount` at the session's amount decimals) with its capitals and digit places
/// (after the amount unit of `session`), `xzyy_name` and `jbr_name` only when not empty. Pure.
SaveRequest WriteOffSaveRequest(const WriteOffEntry& entry, const SessionState& session);

/// Saves the write-off as a new `ss_badact` row through the record save engine (numbered by
/// rule 10, logged "【新增】单据", the bill and its partner recomputed). Inside the transaction
/// the bill must still be in force and its open amount must still cover the amount
/// (`FirstUncoveredBill`), else the save is refused ("单据状态已改变或已删除！", the side's
/// amount text); an amount (`WriteOffAmount`) that is 0 at the decimals it is stored at is
/// refused there too, nothing stored and no number spent: with "该应收单已完成收款无需销账！"
/// ("该应付单已完成付款无需销账！") where the bill has nothing left open, else with
/// "销账金额不能为0！". An operator who is no
/// administrator is refused before anything is read. Worker; never throws.
SaveResult BuildWriteOffSavePackage(const WriteOffEntry& entry, const SessionState& session);

} // namespace arap

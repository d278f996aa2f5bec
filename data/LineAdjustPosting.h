#pragma once
#include <QString>
#include <QVariantMap>

// The two adjustments of one product line of a receivable or payable bill: the write-off of
// part of its abnormal quantity (`abqty`) and the move of its loss quantity (`lossqty`), each
// posted in one BEGIN IMMEDIATE transaction from the rows as they stand inside it.
namespace arap {

struct SessionState;

/// Which quantity of the line an adjustment changes.
enum class LineAdjustKind {
    AbnormalQuantity, ///< 核销异常数量: lowers `abqty`, `abamt` and the bill's `a_t_qty`, `a_t_amt`
    LossQuantity,     ///< 调整损耗数量: moves the loss columns, the bill's total and open amount
};

/// What the operator confirmed for one line.
struct LineAdjustEntry {
    LineAdjustKind kind = LineAdjustKind::AbnormalQuantity;
    qint64 saleId = 0;       ///< `saleid` of the bill
    qint64 saleDetailId = 0; ///< `saledetailid` of the line
    double entry = 0;        ///< the quantity typed, as typed
    bool decrease = false;   ///< loss only: "减少损耗数量" chosen
    /// The signed change of the adjusted quantity: the entry, negated for a loss decrease.
    double ThisQty() const { return decrease ? 0 - entry : entry; }
};

/// The quantities of a line an entry is judged against.
struct LineQuantities {
    double qty = 0;     ///< `qty`
    double abqty = 0;   ///< `abqty`, the abnormal quantity still open
    double lossqty = 0; ///< `lossqty`, the loss quantity recorded
};

/// The refusal of `entry` against the line's quantities, or the empty text: a negative entry;
/// an abnormal write-off above `abqty`; a loss increase above `qty` - `lossqty`; a loss decrease
/// above `lossqty`. Equality passes. Pure.
QString CheckLineAdjustEntry(const LineAdjustEntry& entry, const LineQuantities& line);

/// A line and its bill as a quantity window shows them.
struct AdjustedLine {
    bool found = false; ///< both rows are stored and the line belongs to the bill
    QVariantMap line;   ///< every column of the `ss_saledetail` row
    QString billCode;   ///< `billcode` of the bill
};
/// Reads line `saleDetailId` of bill `saleId` on a connection of its own. Throws db::DbError.
/// Worker.
AdjustedLine ReadAdjustedLine(qint64 saleId, qint64 saleDetailId);

/// The text of a line or bill that is gone: "单据状态已改变或已删除！".
QString LineGoneText();

/// What a posting did.
struct LinePostingResult {
    /// Empty when committed; else the refusal or "保存失败！".
    QString message;
    /// The line as stored after the commit, every column of `ss_saledetail` by name.
    QVariantMap line;
};

/// Writes off `entry.ThisQty()` of the line's abnormal quantity: the line gets `abqty` minus it
/// and that quantity's amount at `newprice`; the bill's `a_t_qty`, `a_t_amt` drop by the
/// quantity and its rounded amount; one log row "【核销】异常数量(q)before→after" (flag 0).
/// Refuses (nothing written, nothing logged) an operator who is no administrator, a bill voided
/// or deleted meanwhile (StaleRecordText, as a save of the bill), a line gone, and an entry
/// CheckLineAdjustEntry refuses against the stored line. A database
/// failure rolls everything back, is logged under "5_10000" and answers "保存失败！". Worker.
LinePostingResult PostAbnormalQuantity(const LineAdjustEntry& entry, const SessionState& session);

/// Moves the line's loss quantity by `entry.ThisQty()`: `lossqty`, `lossamt` and `lossrate`
/// each take the sum of their stored value and the rounded change; the line's `amt` and the
/// bill's `t_amt` and `j_w_amt` (with `btax` 1 also `p_t_amt`, `p_w_amt`) drop by the change's
/// amount, exactly, keeping the decimals they are stored with (`AmountRemainder`), its
/// `cnamt` and digit places follow the new total, its `l_t_amt`, `l_t_qty` follow the change;
/// the partner's totals are summed afresh; one log row "【调整】损耗数量(q)before→after" (flag 0).
/// Refusals and failures as PostAbnormalQuantity; a change that lowers the bill's amount below
/// what is settled, invoiced or written off against it (its open or uninvoiced amount below 0 at
/// the data file's amount decimals or at the more decimals it is stored at,
/// `CompareStoredAmounts`) is refused too, naming the document to delete first:
/// "调整后的单据金额将小于已收款金额，请先删除收款单号【…】！" (付款, 开票, 收票, 销账 alike).
/// Worker.
LinePostingResult PostLossQuantity(const LineAdjustEntry& entry, const SessionState& session);

} // namespace arap

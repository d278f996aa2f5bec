#pragma once
#include "masterdata/MasterListModel.h"

#include <QString>
#include <QVector>

namespace arap {

/// The kinds of bill the bill operations handle; the same codes as the save package's
/// `billflag` and the operation log's `logflag`.
namespace BillKind {
/// `ss_sale` (`saleid`): receivable bill (`billtype` 0) or payable bill.
inline constexpr int Sale = 0;
/// `ss_charge` (`chargeid`): receipt (`billtype` 0) or payment.
inline constexpr int Charge = 1;
/// `ss_invoice` (`invoiceid`): invoice issued (`billtype` 0) or invoice received.
inline constexpr int Invoice = 2;
/// `ss_badact` (`badactid`): write-off; it has no void.
inline constexpr int WriteOff = 3;
} // namespace BillKind

/// The operation codes of the bill operations. Audit and un-audit have no command: they change
/// nothing and write no log row.
namespace BillOperationCode {
inline constexpr int Void = 0;
inline constexpr int Unvoid = 1;
inline constexpr int Delete = 2;
inline constexpr int Audit = 3;
inline constexpr int Unaudit = 4;
} // namespace BillOperationCode

/// The failure text of an operation code: "作废失败！", "反作废失败！", "删除失败！", "审核失败！",
/// "反审核失败！", and the empty text for any other code.
QString BillOperationFailureText(int operation);

/// Voids, restores (un-voids) or deletes one bill (`BillKind`, `BillOperationCode`, the bill's
/// key) in one `BEGIN IMMEDIATE` transaction on a connection of its own, and returns the empty
/// text when it was done and committed.
///
/// Void and un-void (kinds 0 to 2) need the bill in force or void ("单据状态已改变或已删除！"),
/// set `billstate` with `zf_name` (`operatorName`) and `zfdate` (the clock) or clear them, and
/// recompute what depends on the bill (`RecalcBillBalance` with the kind), so a voided bill
/// stops counting and a restored one counts again; the lines that cite a bill stay. An un-void of
/// a receipt, payment or invoice whose lines cite a bill that is then gone, void or overdrawn
/// (`FirstUncoveredBill`) is refused ("反作废失败：单据【…】已被其他单据核销！",
/// "…已作废或已删除！"). Delete needs the bill in force ("单据已作废或已删除！" for kind 0,
/// "单据状态已改变或已删除！" otherwise); a receivable or payable bill that any document cites is
/// refused with `CheckSaleReferences`' text; a receipt, invoice or write-off first gives back what
/// it settled
/// (`ReverseBillSettlement`); the partner totals follow; then the lines and the bill go. Every
/// committed void, un-void and delete writes one `xt_log` row ("【作废】应收单" …, `logflag` the
/// kind, `op_name` `operatorName`) as its last statement. A write-off's void and un-void, audit
/// and un-audit change nothing and return the operation's failure text, so that no caller counts
/// them as done; kinds or codes outside these change nothing and return the empty text.
///
/// A refusal rolls back and returns its text without logging. Any other failure, at any step,
/// rolls back everything, writes one "B_10014" error-log line and returns the operation's
/// failure text (`BillOperationFailureText`). Any thread; touches no window.
QString ApplyBillOperation(int billKind, int operation, int key, const QString& operatorName);

/// Applies one operation to the bills of selected grid rows (`row` the position in the grid from
/// 0, `key` the bill's key), bottom-most row first, one `ApplyBillOperation` each. Returns the
/// keys done, in that order, and the failure text: "序号" + row number from 1 + "：" + the
/// returned text + CR LF per refused or failed row, in falling row order. Any thread; touches no
/// window.
RowWalkResult RunBillOperations(int billKind, int operation, const QVector<TickedRow>& rows,
                                const QString& operatorName);

} // namespace arap

#pragma once
#include <QList>
#include <QString>
#include <optional>

// The guard of money that documents set against receivable and payable bills: inside the
// transaction that writes a receipt, payment, invoice or write-off, after the bills were
// recomputed, every bill the document draws on must still be stored, in force and not
// overdrawn. What another window or program instance committed meanwhile then counts.
namespace arap {
namespace db {
class Connection;
}

/// Which open amount of a bill (`ss_sale`) a document draws on.
enum class OpenAmountColumn {
    Settlement, ///< `j_w_amt`: receipts, payments, write-offs
    Invoicing,  ///< `p_w_amt`: invoices
};

/// Why a cited bill no longer takes what a document sets against it.
enum class CoverFault {
    Gone,
    Void,
    Overdrawn,
    /// It belongs to another partner or side than the document (moved there meanwhile).
    Elsewhere,
};

/// The partner and side of the document that draws on the bills: only a bill of that partner
/// and side is its to settle or invoice.
struct CoveringDocument {
    qint64 companyId = 0;
    int billType = 0;
};

/// A bill that fails the guard.
struct UncoveredBill {
    qint64 saleId = 0;
    QString billcode; ///< empty when the bill is gone
    int billtype = 0; ///< 0 receivable, 1 payable
    CoverFault fault = CoverFault::Gone;
};

/// The first of `saleIds`, in their order, that is no longer stored, not in force, no longer of
/// `document`'s partner and side (when given), or whose open amount (`column`) is below 0
/// compared at the amount decimals of the data file's settings (`StoredAmountDecimals`) or at
/// the more decimals the open amount is stored at (`CompareStoredAmounts`);
/// nothing when every one covers what cites it. Reads them in one statement, however many
/// they are, on the caller's connection inside its transaction; throws db::DbError on a
/// database failure.
std::optional<UncoveredBill>
FirstUncoveredBill(db::Connection& connection, OpenAmountColumn column,
                   const QList<qint64>& saleIds,
                   const std::optional<CoveringDocument>& document = std::nullopt);

/// The refusal of a save that draws on `bill`: "单据状态已改变或已删除！" for a bill gone or of
/// another partner or side, "单据【" + code + "】已作废，请重新选择！" for a void bill, else
/// "单据【" + code + "】的待收金额已改变，请重新选择！" ("待付" for a payable bill).
QString CoverRefusalText(const UncoveredBill& bill);

/// The refusal of a receipt, payment or invoice whose lines total more than its amount:
/// `amountName` (the amount's label without its colon, "收款金额") and "不能小于核销金额！".
QString LinesAboveAmountText(const QString& amountName);

/// The refusal of receipt or payment (`BalanceKind::Charge`) or invoice (`BalanceKind::Invoice`)
/// `documentKey` whose stored lines total more than its amount, as its `y_amt` holds it once
/// summed (`RecalcOffsetDocumentSums`): below 0 at the amount decimals of the data file's
/// settings or at the more decimals the amounts are stored at (`CompareStoredAmounts`), so a
/// line of 0.0049 never leaves a prepayment of -0.0049 under a setting of 2. LinesAboveAmountText
/// with "收款金额", "付款金额" or "发票金额"; empty when the amount covers the lines or the
/// document is gone. Runs on the caller's connection inside its transaction; throws db::DbError.
QString LinesAboveAmountRefusal(db::Connection& connection, int kind, qint64 documentKey);

} // namespace arap

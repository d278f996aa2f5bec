#pragma once
#include <QString>

namespace arap {
namespace db {
class Connection;
}

/// The two kinds of prepayment that a receivable or payable bill can be set against.
enum class PrepaymentKind {
    /// A receipt (for a receivable bill) or payment (for a payable bill) of `ss_charge`, with
    /// offset lines in `ss_chargedetail`.
    Charge,
    /// An invoice issued or received in advance (`ss_invoice`, lines in `ss_invoicedetail`).
    Invoice,
};

/// One automatic offset: `amount` of prepayment `prepaymentId` (`chargeid` or `invoiceid`) set
/// against bill `saleId`.
struct AutoOffsetPosting {
    PrepaymentKind kind = PrepaymentKind::Charge;
    int prepaymentId = 0;
    int saleId = 0;
    double amount = 0;
    QString amountUnit; ///< the AmountUnitText setting, for the digit places
};

/// Books one automatic offset: inserts an offset line citing the bill, with `d_amt` the amount
/// rounded to 4 decimals, `d_remark` "自动抵扣", `auto_dk` yes, the digit places
/// `f1` to `qy1` of the amount and a new key from the key allocator, and sums the prepayment's
/// allocated `h_amt` and unallocated `y_amt` afresh from its lines (`RecalcOffsetDocumentSums`).
/// Lines that then total more than the prepayment's amount are refused as a saved document's
/// are (`LinesAboveAmountRefusal`, thrown as a `Refusal`). It does not recompute the
/// bill: the caller does that with `RecalcBillBalance`.
/// Runs on the caller's connection inside its transaction; throws on any failure (the update
/// and the line then go back together with the caller's rollback).
void PostAutoOffset(db::Connection& connection, const AutoOffsetPosting& posting);

/// What the operator accepted for the save of receivable or payable bill `saleId`: set its open
/// amount against the partner's prepaid receipts or payments, against the partner's invoices
/// issued or received in advance, or both.
struct AutoOffsetRequest {
    int saleId = 0;
    bool offsetCharges = false;
    bool offsetInvoices = false;
    QString amountUnit; ///< the AmountUnitText setting, for the offset lines' digit places
};

/// Sets the bill's open amount (`j_w_amt`) against the open prepayments of its partner: the
/// candidates are the prepayments in force of the bill's own side (`billtype`) and partner with
/// an unallocated amount above 0, oldest key first. Each takes the smaller of what is left of
/// the open amount and its unallocated amount as its rows make it (its amount less its lines,
/// summed exactly, not the double `y_amt` holds), compared exactly (`db::CompareAmountText`), a
/// prepayment's amount cut to a double counted no larger (`db::BoundedAmountText`), so that
/// neither goes below 0 at any size; it is booked by `PostAutoOffset` and recomputed by
/// `RecalcBillBalance`; the pass ends when the open amount is used up or the candidates run
/// out. The invoice pass starts again from the bill's whole open amount. A bill whose open
/// amount is zero or less, or that does not exist, gets nothing.
/// Runs on the caller's connection inside its transaction; throws on any failure, leaving the
/// caller to roll back.
void AutoOffsetPrepayments(db::Connection& connection, const AutoOffsetRequest& request);

/// The sum of the unallocated amounts of exactly the prepayments that `AutoOffsetPrepayments`
/// would draw on for a bill of side `billType` and partner `companyId`: what a bill entry offers
/// to offset before it saves. 0 when there are none.
double SumOpenPrepayments(db::Connection& connection, PrepaymentKind kind, int billType,
                          int companyId);

/// The statement `SumOpenPrepayments` runs for `kind` (side and partner bound as ?1, ?2), for
/// the log line of a failed read.
QString OpenPrepaymentsSumSql(PrepaymentKind kind);

} // namespace arap

#pragma once

namespace arap {
namespace db {
class Connection;
}

/// What `RecalcBillBalance` recomputes, named by the kind of record whose key it is given. For
/// 0 to 3 the kind is the save package's `billflag`.
namespace BalanceKind {
/// `ss_sale` key: nothing left to recompute (the partner's totals follow the bill by itself).
inline constexpr int Sale = 0;
/// `ss_charge` key: `j_y_amt`, `j_w_amt` of every bill the receipt or payment settles.
inline constexpr int Charge = 1;
/// `ss_invoice` key: `p_y_amt`, `p_w_amt` of every bill the invoice covers.
inline constexpr int Invoice = 2;
/// `ss_badact` key: `x_y_amt`, `t_amt`, `j_w_amt` (and for a bill with tax `p_t_amt`, `p_w_amt`)
/// of the written-off bill.
inline constexpr int WriteOff = 3;
} // namespace BalanceKind

/// One recomputation: the kind (a `BalanceKind`, or any other value, which does nothing) and the
/// key of the record the kind names.
struct BalanceTarget {
    int kind = 0;
    int key = 0;
};

/// Brings the derived amounts of receivable and payable bills (`ss_sale`) back in line with the
/// documents that settle, invoice and write off the bills. Only receipts, payments and invoices
/// in force (`billstate` 0) count in settled and invoiced sums; every write-off of a bill counts.
/// Open amounts are rounded to 4 decimals; sums are kept as their 15 significant digits give
/// them. The open totals of a trading partner (`aa_company`: `t_s_amt`, `t_f_amt`,
/// `t_balance`: its bills in force) are not recomputed here: the bill table's triggers keep
/// them as every bill's open amount, state, side or partner changes, whoever writes it.
///
/// A write-off recomputation takes as its base the bill's amount before write-offs, its current
/// `t_amt` plus its current `x_y_amt` (the entered `o_t_amt` may be the undiscounted line total).
///
/// Runs on the caller's connection inside the caller's transaction. Throws db::DbError on a
/// database failure, leaving the caller to roll back.
void RecalcBillBalance(db::Connection& connection, const BalanceTarget& target);

/// The value an amount has when written with at most 15 significant digits: 0.1 + 0.2 gives 0.3.
/// Sums and remainders pass through it before they are stored, so binary noise never reaches
/// the data.
double AmountAsWritten(double amount);

} // namespace arap

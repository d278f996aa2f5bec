#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <string>

namespace arap {
namespace db {
class Connection;
}

/// What `RecalcBillBalance` recomputes, named by the kind of record whose key it is given. For
/// 0 to 3 the kind is the save package's `billflag`.
namespace BalanceKind {
/// `ss_sale` key: the totals of the bill's partner.
inline constexpr int Sale = 0;
/// `ss_charge` key: `j_y_amt`, `j_w_amt` of every bill the receipt or payment settles, and the
/// totals of its partner and of the partners of those bills.
inline constexpr int Charge = 1;
/// `ss_invoice` key: `p_y_amt`, `p_w_amt` of every bill the invoice covers.
inline constexpr int Invoice = 2;
/// `ss_badact` key: `x_y_amt`, `t_amt`, `j_w_amt` (and for a bill with tax `p_t_amt`, `p_w_amt`)
/// of the written-off bill, and the totals of its partner.
inline constexpr int WriteOff = 3;
} // namespace BalanceKind

/// One recomputation: the kind (a `BalanceKind`, or any other value, which does nothing) and the
/// key of the record the kind names.
struct BalanceTarget {
    int kind = 0;
    int key = 0;
};

/// Brings the derived amounts of receivable and payable bills (`ss_sale`) and the open totals
/// of trading partners (`aa_company`: `t_s_amt`, `t_f_amt`, `t_balance`) back in line with the
/// documents that settle, invoice and write off the bills. Only receipts, payments and invoices
/// in force (`billstate` 0) count in settled and invoiced sums; every write-off of a bill counts;
/// only bills in force count in partner totals. The settled, invoiced and written-off sums are
/// summed afresh from those rows with `amount_sum_text` (platform/db/AmountSum.h), exactly as
/// the partner totals are, and each open amount is the exact difference of the bill's amount
/// and its sum, rounded to 4 decimals (to as many as the amount's size holds, 3 from about
/// 9·10^11, 2 from 9·10^12): rows that add up to the amount leave exactly 0 open, and so does
/// paying what the bill shows open, also where its double stands for two decimals
/// (`db::MaySumToAmount`). A bill with nothing against it is open by its amount. The
/// partner totals are summed afresh by `RecalcPartnerTotals` after this call's own bill updates.
///
/// A write-off recomputation takes as its base the bill's amount before write-offs, its current
/// `t_amt` plus its current `x_y_amt` (the entered `o_t_amt` may be the undiscounted line total).
///
/// Runs on the caller's connection inside the caller's transaction. Throws db::DbError on a
/// database failure, leaving the caller to roll back.
void RecalcBillBalance(db::Connection& connection, const BalanceTarget& target);

/// A partner's open sums as `amount_sum_text` writes them ("0" when nothing is open): of its
/// receivable bills in force and of its payable ones.
struct PartnerOpenSums {
    std::string receivable = "0";
    std::string payable = "0";
};

/// Sums the open totals of one trading partner afresh from its bills in force: `t_s_amt` the
/// open amounts (`j_w_amt`) of its receivable bills (`billtype` 0), `t_f_amt` those of its
/// payable bills (1), `t_balance` the one less the other. The sums are exact decimal sums
/// (`amount_sum_text`, platform/db/AmountSum.h), the balance taken from them exactly: exactly 0
/// when nothing is open, every decimal the bills hold kept however large the totals grow. A
/// partner key without a row changes nothing. Every write that
/// changes a bill's open amount, state, side or partner calls it, inside its transaction, for
/// the partner the bill left as well as the one it has. Answers the sums it wrote, which it
/// keeps (`KeepPartnerSums`). Throws db::DbError.
PartnerOpenSums RecalcPartnerTotals(db::Connection& connection, qint64 companyId);

/// Writes a partner's open totals from its exact open sums: `t_s_amt` and `t_f_amt` the
/// doubles nearest them, `t_balance` the one less the other taken exactly. Throws db::DbError.
void WritePartnerTotals(db::Connection& connection, qint64 companyId, const PartnerOpenSums& sums);

/// Keeps a partner's open sums as just summed (or added to) inside the caller's transaction,
/// against the writes of its bills so far (xt_partnersums, factory/datacfg/
/// 165_partner_bill_writes.sql), for the next save of a new bill of the partner
/// (data/NewBillTotals.h), and empties what those writes changed of them (xt_partnersumchanges,
/// 166_partner_sum_changes.sql), which they now hold. Nothing on a file made before the sums
/// were kept. Throws db::DbError.
void KeepPartnerSums(db::Connection& connection, qint64 companyId, const PartnerOpenSums& sums);

/// The statement `RecalcPartnerTotals` sums a partner's open bills with (?1 the partner's key):
/// one row, the exact sum of the open amounts of its receivable bills in force and that of its
/// payable ones. Only bills whose open amount is not 0 are read, so its cost follows what the
/// partner has open, not how many bills it ever had. Benchmarks run it raw.
QString PartnerOpenSumsSql();

/// `RecalcPartnerTotals` once for each partner of the given bills (keys of `ss_sale`); bills
/// that are gone are passed over.
void RecalcPartnerTotalsOfBills(db::Connection& connection, const QList<qint64>& saleIds);

/// Every partner's open totals summed afresh from the bills, as `RecalcPartnerTotals` sums
/// one's: after a repair, an import or anything else that may have left totals behind.
void RecalcAllPartnerTotals(db::Connection& connection);

/// Settling rows about to be deleted: a receipt's, payment's or invoice's line (`kind`
/// `BalanceKind::Charge` or `Invoice`, `lineKey` its `chargedetailid` or `invoicedetailid`), all
/// lines of such a document (`lineKey` 0, `documentKey` its key), or a write-off (`kind`
/// `BalanceKind::WriteOff`, `documentKey` its `badactid`).
struct LeavingRows {
    int kind = BalanceKind::Charge;
    int documentKey = 0;
    int lineKey = 0;
};

/// Sums the bills the leaving rows cite afresh, as `RecalcBillBalance` does, from the rows that
/// remain once they are gone, while they are still there: what a delete or a deleted line gives
/// back is never subtracted, so deleting every row that settles a bill leaves its sums exactly
/// 0. Answers the bills' keys (each once); the caller sums their partners' totals afresh. Any
/// other kind changes nothing. Throws db::DbError.
QList<qint64> RecalcBillsWithout(db::Connection& connection, const LeavingRows& leaving);

/// A receipt's, payment's or invoice's (`kind` `BalanceKind::Charge` or `Invoice`) offset sum
/// `h_amt`, summed exactly from its stored lines, and its unallocated amount `y_amt`, its
/// `t_amt` less that sum exactly; written only where either differs. Throws db::DbError.
void RecalcOffsetDocumentSums(db::Connection& connection, int kind, qint64 documentKey);

/// The value an amount has as `amount_sum` counts it (platform/db/AmountSum.h): its shortest
/// decimal to 15 significant digits, but with every decimal up to the 4th that its double tells
/// apart, so 0.1 + 0.2 gives 0.3 and 123456789012.3456 keeps its ten-thousandths. Sums pass
/// through it before they are compared or stored, so binary noise never reaches the data.
double AmountAsWritten(double amount);

/// What the program stores as `amount` less `taken` (a remainder, an open amount): the exact
/// difference of the two as written, rounded half away from zero to 4 decimals, or to as many
/// as `amount`'s size holds (`db::HeldAmountDecimals`: 3 from about 9·10^11, 2 from 9·10^12),
/// before the nearest double is taken (`db::RoundedAmountSum`), so neither binary noise nor the
/// magnitude of the terms reaches the stored amount. The engine keeps open amounts by this rule.
double AmountRemainder(double amount, double taken);

} // namespace arap

#pragma once

#include <QtGlobal>
#include <optional>

namespace arap {
namespace db {
class Connection;
}

/// One offset line about to be deleted by a save: the save package's `billflag` (1 a receipt
/// or payment line of `ss_chargedetail`; any other value an invoice line of `ss_invoicedetail`)
/// and the line's key (`chargedetailid` or `invoicedetailid`).
struct OffsetLineRef {
    int billflag = 1;
    int lineId = 0;
};

/// Gives back to the cited receivable or payable bill what the line set against it, before the
/// caller deletes the line: the bill's `j_y_amt` and `j_w_amt` (for an invoice line `p_y_amt`
/// and `p_w_amt`) are summed afresh from the other lines of documents in force
/// (`RecalcBillsWithout`), never by subtracting the line. The bill's state is not looked at.
/// Answers the bill's key; a key of no line, or a line citing no bill, changes nothing and
/// answers none. The caller sums the bill's partner's totals afresh once its bills are settled.
///
/// The owning receipt, payment or invoice is not changed, for manual and automatic lines alike:
/// the save that deletes the line writes the owner's `h_amt` (the sum of the lines that remain)
/// and `y_amt` (`t_amt` less that sum) in its master row, and returning an automatic line's
/// amount to `y_amt` here as well would return it twice.
///
/// Runs on the caller's connection inside its transaction; throws db::DbError on a database
/// failure, leaving the caller to roll back.
std::optional<qint64> ReverseOffsetLines(db::Connection& connection, const OffsetLineRef& line);

} // namespace arap

#pragma once

#include <QtGlobal>

namespace arap {
namespace db {
class Connection;
}

/// The partner totals of receivable and payable bills saved one by one, each new in its own
/// transaction (an import, a run of new bills): after a commit the connection keeps the exact
/// open sums it wrote, and a later save on it adds its new bill to them instead of reading every
/// open bill of the partner again, as long as nothing has written to the file since (another
/// connection's commit changes the file's data version, any write of this connection its count
/// of changed rows). Otherwise, and for a partner it has no sums of, it sums them afresh with
/// `RecalcPartnerTotals`. Either way the totals are the exact sums of the bills in force after
/// the commit; a save that writes anything else before its commit keeps nothing.
///
/// Made right after the transaction began, before the save writes anything.
class NewBillTotals {
public:
    explicit NewBillTotals(db::Connection& connection);
    ~NewBillTotals();
    NewBillTotals(const NewBillTotals&) = delete;
    NewBillTotals& operator=(const NewBillTotals&) = delete;

    /// Writes the totals of the partner of bill `saleId` (`ss_sale`), which the transaction has
    /// just inserted and whose partner's other bills it has left as they were. Throws
    /// db::DbError.
    void addNewBill(qint64 saleId);
    /// After the transaction committed: keeps the sums for the connection's next save when
    /// nothing but `addNewBill`'s statements changed the partner's bills' totals since.
    void committed() noexcept;

    /// Where the file and the connection's writes stand: the file's data version and the rows
    /// the connection has changed since it opened.
    struct Mark {
        qint64 dataVersion = -1;
        qint64 changes = -1;
        bool operator==(const Mark&) const = default;
    };

private:
    Mark markNow() const;

    db::Connection& connection_;
    Mark begun_;
    Mark written_;
    qint64 partner_ = 0;
    bool added_ = false;
    bool committed_ = false;
};

} // namespace arap

// Giving back what a receipt, invoice or write-off had settled, before it is deleted.
#include "bills/BillOperationReversal.h"
#include "data/Balances.h"
#include "tests/bills/BillOperationFixture.h"

#include <functional>

using namespace arap;
using namespace arap::test;

namespace {

// One document to reverse and what bills 10 and 11 must hold afterwards. Both bills are stated for
// each case, so a reversal that touches the wrong bill fails too.
struct ReversalCase {
    const char* what;
    /// Makes the document (and brings the bills in line where the case needs it).
    std::function<void(LedgerTest&)> make;
    // Passed to ReverseBillSettlement as they stand. The cases use 1 for a receipt, 2 for an
    // invoice and 3 for a write-off; the key is the document's own, except under kind 0, where it
    // is the bill's.
    int kind, key;
    SaleAmounts bill10, bill11; // after the reversal
};

void PrintTo(const ReversalCase& c, std::ostream* os) {
    *os << c.what;
}

/// Receipt 20 with one line per (bill, amount), lines 100 on, and the bills brought in line.
void settledReceipt(LedgerTest& t, std::initializer_list<std::pair<int, double>> lines) {
    double sum = 0;
    int id = 100;
    for (const auto& [saleId, amount] : lines) {
        t.chargeLine(id++, 20, saleId, amount);
        sum += amount;
    }
    t.charge(20, 0, 1, sum, sum);
    RecalcBillBalance(*t.conn, {BalanceKind::Charge, 20});
}

// Bill 10 takes invoices (100), bill 11 does not (80); both start wholly open.
const SaleAmounts kBill10{100, 0, 100, 100, 0, 100, 0};
// The zeros from the fourth value on would show a reversal that writes invoice amounts to a bill
// without invoices.
const SaleAmounts kBill11{80, 0, 80, 0, 0, 0, 0};

const ReversalCase kReversalCases[] = {
    {"a receipt with two lines on one bill",
     [](LedgerTest& t) {
         settledReceipt(t, {{10, 30}, {10, 20}});
     },
     1, 20, kBill10, kBill11},
    {"a receipt without lines", [](LedgerTest& t) { settledReceipt(t, {}); }, 1, 20, kBill10,
     kBill11},
    {"a line on a bill that is gone, beside one on a bill that is there",
     [](LedgerTest& t) {
         // The missing bill 99 must not stop the reversal: bill 11 still has to get its 20 back
         // and stand at 80 open.
         settledReceipt(t, {{99, 5}, {11, 20}});
     },
     1, 20, kBill10, kBill11},
    {"a negative line amount",
     [](LedgerTest& t) {
         settledReceipt(t, {{10, -7.5}});
     },
     1, 20, kBill10, kBill11},
    {"a line amount of more than four decimals",
     [](LedgerTest& t) {
         // The amounts expected are the starting ones, so no rounding remainder may stay on the
         // bill.
         settledReceipt(t, {{10, 12.345678}});
     },
     1, 20, kBill10, kBill11},
    {"a bill whose settled sum the lines do not make up: what the others settle is left",
     [](LedgerTest& t) {
         settledReceipt(t, {{10, 30}});
         // Receipt 21 is stored without a recalculation, and the bill's sums are then overwritten.
         // Taking receipt 20's 30 off the stored 999 would leave 969; the expected 12.5 settled
         // and 87.5 open can only come from the line that remains.
         t.charge(21, 0, 1, 12.5, 12.5);
         t.chargeLine(110, 21, 10, 12.5);
         t.conn->execute("update ss_sale set j_y_amt=999,j_w_amt=-899 where saleid=10");
     },
     1,
     20,
     {100, 12.5, 87.5, 100, 0, 100, 0},
     kBill11},
    {"an invoice",
     [](LedgerTest& t) {
         // Only the invoice is reversed: its 25 goes back, while the receipt's 30 leaves 100 - 30
         // = 70 open.
         t.invoice(30, 0, 1, 25, 25);
         t.invoiceLine(200, 30, 10, 25);
         RecalcBillBalance(*t.conn, {BalanceKind::Invoice, 30});
         settledReceipt(t, {{10, 30}}); // stays counted
     },
     2,
     30,
     {100, 30, 70, 100, 0, 100, 0},
     kBill11},
    {"a write-off on a bill that takes invoices",
     [](LedgerTest& t) {
         t.writeOff(40, 10, 30);
         RecalcBillBalance(*t.conn, {BalanceKind::WriteOff, 40});
     },
     3, 40, kBill10, kBill11},
    {"a write-off on a bill without invoices",
     [](LedgerTest& t) {
         t.writeOff(41, 11, 8);
         RecalcBillBalance(*t.conn, {BalanceKind::WriteOff, 41});
     },
     3, 41, kBill10, kBill11},
    {"a receivable bill's key (kind 0)",
     [](LedgerTest& t) {
         // No recalculation follows, so the bill stays at 0 settled; a reversal that recounted its
         // lines would show 30.
         t.chargeLine(100, 10, 10, 30); // a receipt keyed like the bill: not looked at
     },
     0, 10, kBill10, kBill11},
    {"kind 4", [](LedgerTest& t) { t.writeOff(10, 10, 30); }, 4, 10, kBill10, kBill11},
};

class BillSettlementReversalTest : public TwoBillLedgerTest,
                                   public ::testing::WithParamInterface<ReversalCase> {};

TEST_P(BillSettlementReversalTest, GivesBackWhatTheDocumentSettledAndNothingElse) {
    const ReversalCase& c = GetParam();
    c.make(*this);
    const QString documents = conn->scalar("select (select group_concat(d_amt) from "
                                           "ss_chargedetail)||(select count(*) from ss_badact)")
                                  .toString();
    // Taken after the document is made, so that only a change by the reversal itself can fail the
    // comparison.
    const PartnerTotals partnerBefore = totals(1);
    ReverseBillSettlement(*conn, c.kind, c.key);
    expectSale(saleAmounts(10), c.bill10);
    expectSale(saleAmounts(11), c.bill11);
    // The document and the partner totals are the caller's to change.
    EXPECT_EQ(conn->scalar("select (select group_concat(d_amt) from ss_chargedetail)||(select "
                           "count(*) from ss_badact)")
                  .toString(),
              documents);
    expectTotals(totals(1), partnerBefore);
}

INSTANTIATE_TEST_SUITE_P(Documents, BillSettlementReversalTest,
                         ::testing::ValuesIn(kReversalCases));

} // namespace

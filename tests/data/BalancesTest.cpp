/*
 * Checks that the stored amounts of a bill, and the totals of its partner, are rebuilt correctly
 * from the documents that cite the bill. The tests insert receipts, invoices and write-offs into
 * the ledger, call a recomputation for a document, a bill or a partner, and read the stored
 * amounts back. What counts is the rows present at that moment, not an earlier stored result, so
 * editing or voiding a document and recomputing gives fresh sums. Partner totals add up the open
 * amounts of bills, so a bill has to be brought up to date before its partner.
 */
#include "data/Balances.h"
#include "data/Rounding.h"
#include "tests/data/LedgerFixture.h"

#include <cmath>
#include <functional>

using namespace arap;
using namespace arap::test;

namespace {

// One partner (1) with a receivable bill with tax (10: 100), a receivable bill without tax
// (11: 200), a payable bill (12: 50) and a bill of another partner (20: 80).
class BalancesTest : public LedgerTest {
public:
    // Partner 1 therefore starts with 100 + 200 = 300 receivable and 50 payable open, a balance of
    // 250; the totals expected in the tests are departures from these.
    void SetUp() override {
        LedgerTest::SetUp();
        partner(1);
        partner(2);
        sale(10, 0, 1, 100, true);
        sale(11, 0, 1, 200);
        sale(12, 1, 1, 50, true);
        sale(20, 0, 2, 80);
    }
    void recalc(int kind, int key) { RecalcBillBalance(*conn, {kind, key}); }
};

// A receipt, payment or write-off changes what is open and so reaches the partner totals; an
// invoice changes only the invoiced part of its bill.
TEST_F(BalancesTest, EachKindAfterReceiptsInvoicesWriteOffsAndVoids) {
    struct Case {
        const char* what;
        std::function<void(BalancesTest&)> act;
        int bill;
        // In order: the amount after write-offs, settled, open, the amount to invoice, invoiced,
        // not yet invoiced, and written off. The three invoicing figures are 0 for a bill without
        // tax.
        SaleAmounts bill_after;
        PartnerTotals totals_after; // of partner 1; -999 where the kind leaves them alone
    } cases[] = {
        {"receipt settles part of a bill",
         [](BalancesTest& t) {
             t.charge(1, 0, 1, 30);
             t.chargeLine(1, 1, 10, 30);
             t.recalc(BalanceKind::Charge, 1);
         },
         10,
         {100, 30, 70, 100, 0, 100, 0},
         {270, 50, 220}},
        {"two receipts, one of them void, settle one bill",
         [](BalancesTest& t) {
             // The void 45 is ignored, while receipt 1 counts although the recomputation is asked
             // for receipt 3: 30 + 20.5 = 50.5 settled, 200 - 50.5 = 149.5 open.
             t.charge(1, 0, 1, 30);
             t.chargeLine(1, 1, 11, 30);
             t.charge(2, 0, 1, 45, 0, 2);
             t.chargeLine(2, 2, 11, 45);
             t.charge(3, 0, 1, 20.5);
             t.chargeLine(3, 3, 11, 20.5);
             t.recalc(BalanceKind::Charge, 3);
         },
         11,
         {200, 50.5, 149.5, 0, 0, 0, 0},
         {249.5, 50, 199.5}},
        {"voided receipt gives the bill back",
         [](BalancesTest& t) {
             // Recomputed in both states: first 30 is settled, then the voided receipt drops out
             // and all 100 is open again, though its line still exists.
             t.charge(1, 0, 1, 30);
             t.chargeLine(1, 1, 10, 30);
             t.recalc(BalanceKind::Charge, 1);
             t.conn->execute("update ss_charge set billstate=2 where chargeid=1");
             t.recalc(BalanceKind::Charge, 1);
         },
         10,
         {100, 0, 100, 100, 0, 100, 0},
         {300, 50, 250}},
        {"a bill cited twice by one receipt",
         [](BalancesTest& t) {
             // Both lines count, 25 + 35 = 60, but the bill enters the partner's total just once:
             // 40 + 200 = 240.
             t.charge(1, 0, 1, 60);
             t.chargeLine(1, 1, 10, 25);
             t.chargeLine(2, 1, 10, 35);
             t.recalc(BalanceKind::Charge, 1);
         },
         10,
         {100, 60, 40, 100, 0, 100, 0},
         {240, 50, 190}},
        {"payment settles a payable bill",
         [](BalancesTest& t) {
             t.charge(1, 1, 1, 50);
             t.chargeLine(1, 1, 12, 50);
             t.recalc(BalanceKind::Charge, 1);
         },
         12,
         {50, 50, 0, 50, 0, 50, 0},
         {300, 0, 300}},
        {"receipt without lines recomputes only its partner",
         [](BalancesTest& t) {
             // No bill is cited, so bill 10 stays as it was; the partner to recompute comes from
             // the receipt itself.
             t.charge(1, 0, 1, 30);
             t.recalc(BalanceKind::Charge, 1);
         },
         10,
         {100, 0, 100, 100, 0, 100, 0},
         {300, 50, 250}},
        {"invoice covers part of a bill, partner totals untouched",
         [](BalancesTest& t) {
             // The void invoice's 15 is left out, so 100 - 40 = 60 is not yet invoiced. The totals
             // still read -999, which shows that they were not written.
             t.invoice(1, 0, 1, 40);
             t.invoiceLine(1, 1, 10, 40);
             t.invoice(2, 0, 1, 15, 0, 2);
             t.invoiceLine(2, 2, 10, 15);
             t.recalc(BalanceKind::Invoice, 1);
         },
         10,
         {100, 0, 100, 100, 40, 60, 0},
         {-999, -999, -999}},
        {"write-off of a bill with tax after a receipt and an invoice",
         [](BalancesTest& t) {
             // Each document is recomputed as it is added. The write-off lowers both bases to 100
             // - 10 = 90, leaving 90 - 30 = 60 open and 90 - 40 = 50 not invoiced.
             t.charge(1, 0, 1, 30);
             t.chargeLine(1, 1, 10, 30);
             t.recalc(BalanceKind::Charge, 1);
             t.invoice(1, 0, 1, 40);
             t.invoiceLine(1, 1, 10, 40);
             t.recalc(BalanceKind::Invoice, 1);
             t.writeOff(1, 10, 10);
             t.recalc(BalanceKind::WriteOff, 1);
         },
         10,
         {90, 30, 60, 90, 40, 50, 10},
         {260, 50, 210}},
        {"write-off of a bill without tax leaves the invoicing alone",
         [](BalancesTest& t) {
             t.writeOff(1, 11, 25);
             t.recalc(BalanceKind::WriteOff, 1);
         },
         11,
         {175, 0, 175, 0, 0, 0, 25},
         {275, 50, 225}},
        {"a second write-off counts both",
         [](BalancesTest& t) {
             // The second pass starts again from 100 and takes off 10 + 5. Starting from the
             // stored 90 and taking off 15 would count the first write-off twice and give 75.
             t.writeOff(1, 10, 10);
             t.recalc(BalanceKind::WriteOff, 1);
             t.writeOff(2, 10, 5);
             t.recalc(BalanceKind::WriteOff, 2);
         },
         10,
         {85, 0, 85, 85, 0, 85, 15},
         {285, 50, 235}},
        {"an edited write-off is recomputed from the amount before write-offs",
         [](BalancesTest& t) {
             // The stored 90 already lacks the old 10, so it cannot be the base: the amount before
             // write-offs is 100, and 100 - 4 = 96.
             t.writeOff(1, 10, 10);
             t.recalc(BalanceKind::WriteOff, 1);
             t.conn->execute("update ss_badact set t_amt=4 where badactid=1");
             t.recalc(BalanceKind::WriteOff, 1);
         },
         10,
         {96, 0, 96, 96, 0, 96, 4},
         {296, 50, 246}},
        {"a void bill leaves its partner's totals",
         [](BalancesTest& t) {
             // The bill keeps its own amounts, but its 200 leaves the partner: 300 - 200 = 100
             // receivable.
             t.conn->execute("update ss_sale set billstate=2 where saleid=11");
             t.recalc(BalanceKind::Sale, 11);
         },
         11,
         {200, 0, 200, 0, 0, 0, 0},
         {100, 50, 50}},
        {"other kinds do nothing",
         [](BalancesTest& t) {
             t.charge(1, 0, 1, 30);
             t.chargeLine(1, 1, 10, 30);
             for (int kind : {-4, -3, -2, -1, 4, 100, 200})
                 t.recalc(kind, 1);
         },
         10,
         {100, 0, 100, 100, 0, 100, 0},
         {-999, -999, -999}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        {
            // Cases reuse the same document keys, so each ends without a commit and leaves the
            // rows of SetUp for the next.
            db::Transaction tx(*conn);
            k.act(*this);
            expectSale(saleAmounts(k.bill), k.bill_after);
            expectTotals(totals(1), k.totals_after);
            // The other partner is never touched by partner 1's documents.
            expectTotals(totals(2), {-999, -999, -999});
        }
    }
}

TEST_F(BalancesTest, WriteOffOfADiscountedBillKeepsTheDiscount) {
    // Entered lines total 120; the bill is 100 after its discount.
    sale(30, 0, 1, 100, true, 0, 120);
    // 10 comes off the discounted 100, giving 90. Rebuilding the amount from the entered lines
    // would give 120 - 10 = 110 and lose the discount.
    writeOff(1, 30, 10);
    recalc(BalanceKind::WriteOff, 1);
    expectSale(saleAmounts(30), {90, 0, 90, 90, 0, 90, 10});
}

TEST_F(BalancesTest, SumsAreStoredWithoutBinaryNoiseAndOpenAmountsRounded) {
    sale(31, 0, 1, 1);
    charge(1, 0, 1, 0.1);
    chargeLine(1, 1, 31, 0.1);
    charge(2, 0, 1, 0.2);
    chargeLine(2, 2, 31, 0.2);
    recalc(BalanceKind::Charge, 2);
    const SaleAmounts a = saleAmounts(31);
    EXPECT_EQ(a.j_y_amt, 0.3); // exactly, not 0.30000000000000004
    EXPECT_EQ(a.j_w_amt, 0.7);

    // A negative settled sum subtracts as a negative number.
    sale(32, 0, 1, 10);
    charge(3, 0, 1, -5);
    chargeLine(3, 3, 32, -5);
    recalc(BalanceKind::Charge, 3);
    EXPECT_EQ(saleAmounts(32).j_y_amt, -5);
    EXPECT_EQ(saleAmounts(32).j_w_amt, 15);

    // Open amounts are rounded to 4 decimals.
    sale(33, 0, 1, 10);
    charge(4, 0, 1, 3.33333333);
    chargeLine(4, 4, 33, 3.33333333);
    recalc(BalanceKind::Charge, 4);
    EXPECT_EQ(saleAmounts(33).j_w_amt, 6.6667);
    // Bills 10, 11, 31, 32 and 33 make up the total, 322.3667. Payable bill 12 and partner 2's
    // bill 20 stay out of it.
    EXPECT_EQ(totals(1).t_s_amt, AmountAsWritten(100 + 200 + 0.7 + 15 + 6.6667));
}

TEST_F(BalancesTest, ADatabaseFailureReachesTheCaller) {
    charge(1, 0, 1, 30);
    chargeLine(1, 1, 10, 30);
    conn->execute("create trigger no_update before update on ss_sale begin "
                  "select raise(abort,'锁定'); end");
    EXPECT_THROW(recalc(BalanceKind::Charge, 1), db::DbError);
    writeOff(1, 10, 10);
    EXPECT_THROW(recalc(BalanceKind::WriteOff, 1), db::DbError);
}

// A partner's totals are summed afresh from its bills in force, whatever wrote them: exactly the
// decimal sums, with no binary noise and every decimal kept above 10^13.
TEST_F(BalancesTest, PartnerTotalsAreTheExactSumsOfTheBillsInForce) {
    struct Case {
        const char* what;
        const char* sql;
        // Receivable, payable, and the first less the second: 80.3 and 80.4 give a balance of
        // -0.1.
        PartnerTotals partner1, partner2;
    } cases[] = {
        {"the bills as they are", "", {300, 50, 250}, {80, 0, 80}},
        {"a new bill in force", "insert into ss_sale(saleid,billtype,billstate,companyid,j_w_amt) "
                                "values(13,0,0,1,0.1)",
         {300.1, 50, 250.1}, {80, 0, 80}},
        {"a new void bill and one of no side",
         "insert into ss_sale(saleid,billtype,billstate,companyid,j_w_amt) "
         "values(13,0,2,1,40),(14,2,0,1,40)",
         {300, 50, 250}, {80, 0, 80}},
        {"an open amount cleared", "update ss_sale set j_w_amt=null where saleid=10",
         {200, 50, 150}, {80, 0, 80}},
        {"a bill moved to another partner and side",
         "update ss_sale set companyid=2,billtype=1,j_w_amt=7.25 where saleid=12",
         {300, 0, 300}, {80, 7.25, 72.75}},
        {"every bill void: exactly 0, no noise left",
         "update ss_sale set j_w_amt=0.1 where saleid=10;update ss_sale set j_w_amt=0.2 "
         "where saleid=11;update ss_sale set j_w_amt=0.3 where saleid=12;"
         "update ss_sale set billstate=2 where companyid=1",
         {0, 0, 0}, {80, 0, 80}},
        {"tenths that add up in binary with noise",
         "insert into ss_sale(saleid,billtype,billstate,companyid,j_w_amt) values"
         "(13,0,0,2,0.1),(14,0,0,2,0.2),(15,1,0,2,0.3),(16,1,0,2,80.1)",
         {300, 50, 250}, {80.3, 80.4, -0.1}},
        {"the largest amount a box takes, then a hundred small ones",
         "update ss_sale set j_w_amt=9999999999999.99 where saleid=10;"
         "with recursive n(i) as (select 1 union all select i+1 from n where i<100) "
         "insert into ss_sale(saleid,billtype,billstate,companyid,j_w_amt) "
         "select 100+i,0,0,1,0.04 from n",
         {10000000000203.99, 50, 10000000000153.99}, {80, 0, 80}},
        {"two large amounts of each side",
         "update ss_sale set j_w_amt=9999999999999.99 where saleid in (10,11);"
         "update ss_sale set j_w_amt=9999999999999.97 where saleid=12;"
         "insert into ss_sale(saleid,billtype,billstate,companyid,j_w_amt) "
         "values(13,1,0,1,9999999999999.99)",
         {19999999999999.98, 19999999999999.96, 0.02}, {80, 0, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db::Transaction tx(*conn);
        conn->executeScript(c.sql);
        RecalcPartnerTotals(*conn, 1);
        RecalcPartnerTotals(*conn, 2);
        for (const auto& [partner, want] : {std::pair{1, c.partner1}, std::pair{2, c.partner2}}) {
            SCOPED_TRACE(partner);
            const PartnerTotals got = totals(partner);
            // EXPECT_EQ and not EXPECT_DOUBLE_EQ, which accepts doubles up to four steps apart and
            // so would let binary noise pass.
            EXPECT_EQ(got.t_s_amt, want.t_s_amt);
            EXPECT_EQ(got.t_f_amt, want.t_f_amt);
            // Around 2·10^13 doubles lie 1/256 apart, so subtracting the two rounded sides cannot
            // give 0.02; the balance has to come from the exact amounts.
            EXPECT_EQ(got.t_balance, want.t_balance);
            // -0.0 compares equal to 0, so the checks above cannot tell them apart and the sign
            // bit is looked at separately.
            if (got.t_balance == 0) {
                EXPECT_FALSE(std::signbit(got.t_balance)) << "no negative zero";
            }
        }
    }
}

// A partner's sums read only its bills whose open amount is not 0, through the index that holds
// those alone, whatever statistics the planner has (the factory's, or rows measured where
// settled bills are most of the partner's), and they equal the sums of all its bills in force:
// settled bills, an open amount of 0, -0.0 or none, credits, amounts below a millionth and
// texts the column could not take as numbers.
TEST_F(BalancesTest, PartnerSumsReadTheOpenBillsAloneAndEqualTheSumsOfAllBills) {
    // Partner 3's history: two hundred settled bills of each side, one open of each.
    conn->execute("insert into aa_company(companyid,name) values(3,'单位3')");
    conn->execute("with recursive n(i) as (select 1 union all select i+1 from n where i<400) "
                  "insert into ss_sale(saleid,billtype,billstate,companyid,t_amt,j_y_amt,j_w_amt)"
                  " select 1000+i,i%2,0,3,50,50,0 from n");
    conn->execute("insert into ss_sale(saleid,billtype,billstate,companyid,j_w_amt) values"
                  "(2001,0,0,3,12.5),(2002,1,0,3,7.25)");
    // The yardstick: the same sums without a restriction to open bills. ?1 stands twice but is one
    // parameter, so a single bind serves both sides.
    const QString everyBill = "select (select amount_sum(j_w_amt) from ss_sale where billtype=0 "
                              "and billstate=0 and companyid=?1),(select amount_sum(j_w_amt) "
                              "from ss_sale where billtype=1 and billstate=0 and companyid=?1)";
    // What analyze measures stays in effect once it has run, so the factory's statistics have to
    // be tried first.
    for (const char* statistics : {"the factory's", "measured"}) {
        SCOPED_TRACE(statistics);
        if (QByteArray(statistics) == "measured")
            conn->executeScript("analyze");
        const int reads = [&] {
            int n = 0;
            db::Statement plan = conn->prepare("explain query plan " + PartnerOpenSumsSql());
            while (plan.step()) {
                // Column 3 of a plan row is SQLite's description of the step. Scans are counted
                // along with searches, so a full pass over the table is caught by the index check
                // instead of being skipped.
                const QString step = plan.value(3).toString();
                if (!step.startsWith("SEARCH ss_sale") && !step.startsWith("SCAN ss_sale"))
                    continue;
                ++n;
                EXPECT_TRUE(step.contains("idx_ss_sale_open_amounts")) << step.toStdString();
            }
            return n;
        }();
        EXPECT_EQ(reads, 2);
    }
    struct Case {
        const char* what;
        const char* bills; // saleid, billtype, billstate, j_w_amt of partner 1
    } cases[] = {
        {"settled bills", "(40,0,0,0),(41,1,0,0.0),(42,0,0,0)"},
        {"negative zero and no open amount", "(40,0,0,-0.0),(41,1,0,null),(42,1,0,-0.0)"},
        {"credits", "(40,0,0,-3.05),(41,1,0,-0.01),(42,0,0,-300)"},
        {"below a millionth", "(40,0,0,0.000001),(41,0,0,1e-9),(42,1,0,-0.0000004)"},
        {"texts", "(40,0,0,'abc'),(41,1,0,'0.00'),(42,0,0,'12.5x'),(43,1,0,'')"},
        {"void bills", "(40,0,2,9),(41,1,2,-9)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db::Transaction tx(*conn);
        // The value lists carry no partner, so the rows go in without one and the next statement
        // gives them to partner 1.
        conn->execute(QString("insert into ss_sale(saleid,billtype,billstate,j_w_amt) values %1")
                          .arg(c.bills));
        conn->execute("update ss_sale set companyid=1 where companyid is null");
        for (const int partner : {1, 3}) {
            SCOPED_TRACE(partner);
            RecalcPartnerTotals(*conn, partner);
            db::Statement want = conn->prepare(everyBill);
            want.bind(1, partner);
            ASSERT_TRUE(want.step());
            const PartnerTotals got = totals(partner);
            EXPECT_EQ(got.t_s_amt, want.value(0).toDouble());
            EXPECT_EQ(got.t_f_amt, want.value(1).toDouble());
            EXPECT_FALSE(std::signbit(got.t_s_amt) && got.t_s_amt == 0) << "no negative zero";
            EXPECT_FALSE(std::signbit(got.t_f_amt) && got.t_f_amt == 0) << "no negative zero";
        }
    }
}

// The kinds that touch bills sum the partners those bills belong to, and the partner-wide
// routines find every partner: a stale total heals at the next recomputation.
TEST_F(BalancesTest, RecomputationsReachThePartnersOfTheBillsTheyTouch) {
    // A receipt of partner 1 that cites a bill of partner 2.
    charge(1, 0, 1, 30);
    // Bill 20 drops to 80 - 30 = 50 for partner 2. Partner 1 is summed too, as the owner of the
    // receipt, and its 300 is unchanged.
    chargeLine(1, 1, 20, 30);
    recalc(BalanceKind::Charge, 1);
    expectTotals(totals(1), {300, 50, 250});
    expectTotals(totals(2), {50, 0, 50});

    // A wrong value planted in the totals shows afterwards which partners were recomputed.
    conn->execute("update aa_company set t_s_amt=-5,t_f_amt=-5,t_balance=-5");
    // 12 leads to partner 1 and 20 to partner 2; 999 is no bill here and is passed over.
    RecalcPartnerTotalsOfBills(*conn, {12, 20, 999});
    expectTotals(totals(1), {300, 50, 250});
    expectTotals(totals(2), {50, 0, 50});

    conn->execute("update aa_company set t_s_amt=-5,t_f_amt=-5,t_balance=-5");
    writeOff(1, 11, 20);
    // Bill 11 belongs to partner 1, so partner 2 keeps its planted -5. Partner 1 has 100 + (200 -
    // 20) = 280 receivable.
    recalc(BalanceKind::WriteOff, 1);
    expectTotals(totals(1), {280, 50, 230});
    expectTotals(totals(2), {-5, -5, -5});

    partner(3);
    RecalcAllPartnerTotals(*conn);
    expectTotals(totals(1), {280, 50, 230});
    expectTotals(totals(2), {50, 0, 50});
    expectTotals(totals(3), {0, 0, 0});
}

TEST(AmountAsWritten, FifteenSignificantDigits) {
    // 0.1 + 0.2 is 0.30000000000000004 in binary; the stray digit is the 17th and falls away at
    // 15.
    EXPECT_EQ(AmountAsWritten(0.1 + 0.2), 0.3);
    EXPECT_EQ(AmountAsWritten(100 - 30.1), 69.9);
    EXPECT_EQ(AmountAsWritten(1234.5), 1234.5);
    EXPECT_EQ(AmountAsWritten(-5), -5);
    // Digits are counted from the first that is not 0, so a small amount is not rounded away as it
    // would be with a fixed four decimals.
    EXPECT_EQ(AmountAsWritten(0.000001), 0.000001);
    EXPECT_EQ(AmountAsWritten(0), 0);
}

} // namespace

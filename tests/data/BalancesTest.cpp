#include "data/Balances.h"
#include "data/Rounding.h"
#include "tests/data/LedgerFixture.h"

#include <QRandomGenerator>
#include <functional>

using namespace arap;
using namespace arap::test;

namespace {

// One partner (1) with a receivable bill with tax (10: 100), a receivable bill without tax
// (11: 200), a payable bill (12: 50) and a bill of another partner (20: 80).
class BalancesTest : public LedgerTest {
public:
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

TEST_F(BalancesTest, EachKindAfterReceiptsInvoicesWriteOffsAndVoids) {
    struct Case {
        const char* what;
        std::function<void(BalancesTest&)> act;
        int bill;
        SaleAmounts bill_after;
        PartnerTotals totals_after; // of partner 1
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
        {"receipt without lines changes no bill",
         [](BalancesTest& t) {
             t.charge(1, 0, 1, 30);
             t.recalc(BalanceKind::Charge, 1);
         },
         10,
         {100, 0, 100, 100, 0, 100, 0},
         {300, 50, 250}},
        {"invoice covers part of a bill, partner totals untouched",
         [](BalancesTest& t) {
             t.invoice(1, 0, 1, 40);
             t.invoiceLine(1, 1, 10, 40);
             t.invoice(2, 0, 1, 15, 0, 2);
             t.invoiceLine(2, 2, 10, 15);
             t.recalc(BalanceKind::Invoice, 1);
         },
         10,
         {100, 0, 100, 100, 40, 60, 0},
         {300, 50, 250}},
        {"write-off of a bill with tax after a receipt and an invoice",
         [](BalancesTest& t) {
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
         {300, 50, 250}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        {
            db::Transaction tx(*conn);
            k.act(*this);
            expectSale(saleAmounts(k.bill), k.bill_after);
            expectTotals(totals(1), k.totals_after);
            // The other partner is never touched by partner 1's documents.
            expectTotals(totals(2), {80, 0, 80});
        }
    }
}

TEST_F(BalancesTest, WriteOffOfADiscountedBillKeepsTheDiscount) {
    // Entered lines total 120; the bill is 100 after its discount.
    sale(30, 0, 1, 100, true, 0, 120);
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

// The partner totals follow each bill as it is written, by whatever statement writes it.
TEST_F(BalancesTest, PartnerTotalsFollowEveryChangeOfABill) {
    struct Case {
        const char* what;
        const char* sql;
        PartnerTotals partner1, partner2;
    } cases[] = {
        {"a new bill in force", "insert into ss_sale(saleid,billtype,billstate,companyid,j_w_amt) "
                                "values(13,0,0,1,0.1)",
         {300.1, 50, 250.1}, {80, 0, 80}},
        {"a new void bill", "insert into ss_sale(saleid,billtype,billstate,companyid,j_w_amt) "
                            "values(13,0,2,1,40)",
         {300, 50, 250}, {80, 0, 80}},
        {"a new bill of no side", "insert into ss_sale(saleid,billtype,billstate,companyid,"
                                  "j_w_amt) values(13,2,0,1,40)",
         {300, 50, 250}, {80, 0, 80}},
        {"an open amount settled in part", "update ss_sale set j_w_amt=70.3 where saleid=10",
         {270.3, 50, 220.3}, {80, 0, 80}},
        {"an open amount cleared", "update ss_sale set j_w_amt=null where saleid=10",
         {200, 50, 150}, {80, 0, 80}},
        {"a void", "update ss_sale set billstate=2 where saleid=11", {100, 50, 50}, {80, 0, 80}},
        {"a void and its un-void",
         "update ss_sale set billstate=2 where saleid=11;"
         "update ss_sale set billstate=0 where saleid=11",
         {300, 50, 250}, {80, 0, 80}},
        {"a bill moved to another partner", "update ss_sale set companyid=2 where saleid=11",
         {100, 50, 50}, {280, 0, 280}},
        {"a bill moved to the other side", "update ss_sale set billtype=1 where saleid=11",
         {100, 250, -150}, {80, 0, 80}},
        {"partner, side and amount at once",
         "update ss_sale set companyid=2,billtype=1,j_w_amt=7.25 where saleid=12",
         {300, 0, 300}, {80, 7.25, 72.75}},
        {"a delete", "delete from ss_sale where saleid=12", {300, 0, 300}, {80, 0, 80}},
        {"a void bill deleted",
         "update ss_sale set billstate=2 where saleid=12; delete from ss_sale where saleid=12",
         {300, 0, 300}, {80, 0, 80}},
        {"a change of nothing counted", "update ss_sale set m_remark='x',j_w_amt=j_w_amt",
         {300, 50, 250}, {80, 0, 80}},
        {"tenths that add up in binary with noise",
         "insert into ss_sale(saleid,billtype,billstate,companyid,j_w_amt) values"
         "(13,0,0,2,0.1),(14,0,0,2,0.2);update ss_sale set j_w_amt=0.3 where saleid=14",
         {300, 50, 250}, {80.4, 0, 80.4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db::Transaction tx(*conn);
        conn->executeScript(c.sql);
        // Exactly the decimal sums, with no binary noise.
        EXPECT_EQ(totals(1).t_s_amt, c.partner1.t_s_amt);
        EXPECT_EQ(totals(1).t_f_amt, c.partner1.t_f_amt);
        EXPECT_EQ(totals(1).t_balance, c.partner1.t_balance);
        EXPECT_EQ(totals(2).t_s_amt, c.partner2.t_s_amt);
        EXPECT_EQ(totals(2).t_f_amt, c.partner2.t_f_amt);
        EXPECT_EQ(totals(2).t_balance, c.partner2.t_balance);
    }
}

TEST_F(BalancesTest, PartnerTotalsAreTheSumsOfTheirBillsAfterAnySequenceOfChanges) {
    QRandomGenerator rng(59);
    for (int p = 3; p <= 6; ++p)
        partner(p);
    const auto amount = [&] { return rng.bounded(-5000, 2000000) / 100.0; };
    int next = 100;
    for (int step = 0; step < 3000; ++step) {
        const int bill = int(rng.bounded(100, qMax(101, next)));
        switch (rng.bounded(7)) {
        case 0:
        case 1:
            sale(next++, int(rng.bounded(2)), int(rng.bounded(1, 7)), amount(), false,
                 rng.bounded(5) == 0 ? 2 : 0);
            break;
        case 2:
            conn->execute("update ss_sale set j_w_amt=round(j_w_amt-?,4) where saleid=?",
                          {amount() / 3, bill});
            break;
        case 3:
            conn->execute("update ss_sale set billstate=2-billstate where saleid=?", {bill});
            break;
        case 4:
            conn->execute("update ss_sale set companyid=? where saleid=?",
                          {int(rng.bounded(1, 7)), bill});
            break;
        case 5:
            conn->execute("update ss_sale set billtype=1-billtype where saleid=?", {bill});
            break;
        default:
            conn->execute("delete from ss_sale where saleid=?", {bill});
        }
    }
    for (int p = 1; p <= 6; ++p) {
        SCOPED_TRACE(p);
        const PartnerTotals got = totals(p);
        double sums[2] = {0, 0};
        auto st = conn->prepare("select billtype,j_w_amt from ss_sale where billstate=0 and "
                                "companyid=? order by saleid");
        st.bind(1, p);
        while (st.step())
            sums[st.value(0).toInt()] += st.value(1).toDouble();
        EXPECT_EQ(CompareAmounts(got.t_s_amt, sums[0], 6), 0) << got.t_s_amt << " " << sums[0];
        EXPECT_EQ(CompareAmounts(got.t_f_amt, sums[1], 6), 0) << got.t_f_amt << " " << sums[1];
        EXPECT_EQ(CompareAmounts(got.t_balance, sums[0] - sums[1], 6), 0);
    }
}

TEST(AmountAsWritten, FifteenSignificantDigits) {
    EXPECT_EQ(AmountAsWritten(0.1 + 0.2), 0.3);
    EXPECT_EQ(AmountAsWritten(100 - 30.1), 69.9);
    EXPECT_EQ(AmountAsWritten(1234.5), 1234.5);
    EXPECT_EQ(AmountAsWritten(-5), -5);
    EXPECT_EQ(AmountAsWritten(0.000001), 0.000001);
    EXPECT_EQ(AmountAsWritten(0), 0);
}

} // namespace

/*
 * Checks that a bill's open amount is set against its partner's existing prepayments, and that the
 * written lines, the prepayments, the bill and the partner's sums agree afterwards. The tests
 * arrange bills and prepayments through the ledger fixture, then call either
 * AutoOffsetPrepayments, which chooses the prepayments and amounts itself, or PostAutoOffset,
 * which posts one given amount, and read the tables back through the same connection. Where each
 * case inserts the same keys again, it runs in a transaction of its own. The last test covers the
 * digit positions of an amount, which the posted lines also store.
 */
#include "data/AutoOffset.h"
#include "data/AmountText.h"
#include "data/Balances.h"
#include "data/Refusal.h"
#include "platform/db/AmountSum.h"
#include "tests/data/LedgerFixture.h"

#include <algorithm>
#include <functional>

using namespace arap;
using namespace arap::test;

namespace {

struct Line {
    int prepayment;
    double amount;
};

class AutoOffsetTest : public LedgerTest {
public:
    void SetUp() override {
        LedgerTest::SetUp();
        partner(1);
        partner(2);
    }
    /// The automatic lines citing a bill, oldest first.
    QList<Line> lines(const QString& table, const QString& owner, int saleId) {
        QList<Line> out;
        // Just the lines with auto_dk=-1 and this remark are picked, so a line that reached the
        // bill another way is not counted. Oldest first means ascending prepayment key. Table and
        // column names cannot be bound as parameters and are put in by arg; the bill's key is
        // bound.
        auto st = conn->prepare(QString("select %1,d_amt from %2 where saleid=? and auto_dk=-1 "
                                        "and d_remark='自动抵扣' order by %1")
                                    .arg(owner, table));
        st.bind(1, saleId);
        while (st.step())
            out.append({st.value(0).toInt(), st.value(1).toDouble()});
        return out;
    }
    QList<Line> chargeLines(int saleId) { return lines("ss_chargedetail", "chargeid", saleId); }
    QList<Line> invoiceLines(int saleId) { return lines("ss_invoicedetail", "invoiceid", saleId); }
};

// The size check comes first and leaves this helper on a mismatch, since the loop indexes both
// lists. It ends only the helper: the calling test goes on with its remaining checks.
void expectLines(const QList<Line>& got, const QList<Line>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (int i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].prepayment, want[i].prepayment) << i;
        EXPECT_DOUBLE_EQ(got[i].amount, want[i].amount) << i;
    }
}

TEST_F(AutoOffsetTest, OpenAmountIsSetAgainstTheOldestPrepaymentsFirst) {
    struct Case {
        const char* what;
        // Runs after bills 10 (receivable, 100) and 11 (payable, 50) are inserted, so it adds
        // prepayments or alters those bills.
        std::function<void(AutoOffsetTest&)> arrange;
        AutoOffsetRequest request;
        QList<Line> receipts, invoices;
        // What the bill still lacks in payment and in invoices; the two are reduced independently.
        double open_after, uninvoiced_after;
    } cases[] = {
        {"two receipts, the second partly",
         [](AutoOffsetTest& t) {
             // Receipt 3 is inserted before 2, yet 2 goes first: it gives its whole 30, and 3
             // gives 70 of its 90.
             t.charge(3, 0, 1, 90);
             t.charge(2, 0, 1, 30);
         },
         {10, true, false},
         {{2, 30}, {3, 70}},
         {},
         0,
         100},
        {"a receipt that equals the remainder ends the pass",
         [](AutoOffsetTest& t) {
             // The first receipt brings the remainder to exactly 0, so receipt 2 gets no line, not
             // even one of 0.
             t.charge(1, 0, 1, 100);
             t.charge(2, 0, 1, 50);
         },
         {10, true, false},
         {{1, 100}},
         {},
         0,
         100},
        {"prepayments that do not cover the bill are used up",
         [](AutoOffsetTest& t) {
             // 30 of receipt 1 is already allocated, to bill 12, so it has 20 to give; with 25
             // from receipt 2 the bill is left with 100 - 45 = 55.
             t.charge(1, 0, 1, 50, 30);
             t.chargeLine(901, 1, 12, 30);
             t.charge(2, 0, 1, 25);
         },
         {10, true, false},
         {{1, 20}, {2, 25}},
         {},
         55,
         100},
        {"receipts and an invoice each start from the whole open amount",
         [](AutoOffsetTest& t) {
             // The receipts take 60 and leave 40 open, but the invoice still covers 100 and not
             // 40: invoicing is measured against its own remainder.
             t.charge(1, 0, 1, 35);
             t.charge(2, 0, 1, 25);
             t.invoice(1, 0, 1, 150);
         },
         {10, true, true},
         {{1, 35}, {2, 25}},
         {{1, 100}},
         40,
         0},
        {"only invoices asked for",
         [](AutoOffsetTest& t) {
             t.charge(1, 0, 1, 35);
             t.invoice(1, 0, 1, 30);
         },
         {10, false, true},
         {},
         {{1, 30}},
         100,
         70},
        {"void, other partner's and other side's prepayments are left alone",
         [](AutoOffsetTest& t) {
             // One exclusion each: a void receipt, one of partner 2, one of the payable side, one
             // fully allocated, and an invoice of the payable side. Receipt 5 alone can give, so
             // 100 - 15 = 85 stays open.
             t.charge(1, 0, 1, 40, 0, 2);
             t.charge(2, 0, 2, 40);
             t.charge(3, 1, 1, 40);
             t.charge(4, 0, 1, 40, 40);
             t.invoice(1, 1, 1, 40);
             t.charge(5, 0, 1, 15);
         },
         {10, true, true},
         {{5, 15}},
         {},
         85,
         100},
        {"a payable bill draws on payments and invoices received",
         [](AutoOffsetTest& t) {
             // The side follows the bill: for payable bill 11, document 2 of the receivable side
             // is passed over although it is the same partner's.
             t.charge(1, 1, 1, 20);
             t.charge(2, 0, 1, 20);
             t.invoice(1, 1, 1, 20);
         },
         {11, true, true},
         {{1, 20}},
         {{1, 20}},
         30,
         30},
        {"a settled bill gets nothing",
         [](AutoOffsetTest& t) {
             t.conn->execute("update ss_sale set j_y_amt=100,j_w_amt=0 where saleid=10");
             t.charge(1, 0, 1, 40);
         },
         {10, true, true},
         {},
         {},
         0,
         100},
        {"an overpaid bill gets nothing",
         [](AutoOffsetTest& t) {
             t.conn->execute("update ss_sale set j_y_amt=120,j_w_amt=-20 where saleid=10");
             t.charge(1, 0, 1, 40);
         },
         {10, true, false},
         {},
         {},
         -20,
         100},
        {"nothing asked for",
         [](AutoOffsetTest& t) { t.charge(1, 0, 1, 40); },
         {10, false, false},
         {},
         {},
         100,
         100},
        {"the remainder carries no binary noise",
         [](AutoOffsetTest& t) {
             // 30.1 and 69.9 make exactly 100 in decimals; a tiny binary remainder would show as a
             // third line, on receipt 3.
             t.charge(1, 0, 1, 30.1);
             t.charge(2, 0, 1, 69.9);
             t.charge(3, 0, 1, 50);
         },
         {10, true, false},
         {{1, 30.1}, {2, 69.9}},
         {},
         0,
         100},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Ends uncommitted with each pass, so that the next case can insert bills 10 and 11 again.
        db::Transaction tx(*conn);
        sale(10, 0, 1, 100, true);
        sale(11, 1, 1, 50, true);
        k.arrange(*this);
        AutoOffsetPrepayments(*conn, k.request);
        const int bill = k.request.saleId;
        expectLines(chargeLines(bill), k.receipts);
        expectLines(invoiceLines(bill), k.invoices);
        EXPECT_DOUBLE_EQ(saleAmounts(bill).j_w_amt, k.open_after);
        EXPECT_DOUBLE_EQ(saleAmounts(bill).p_w_amt, k.uninvoiced_after);
        // Every prepayment drawn on moved exactly its lines from unallocated to allocated.
        for (const Line& l : k.receipts) {
            // t_amt is the prepayment's full amount, h_amt the allocated part and y_amt the rest,
            // so the two parts must still make up the whole after a posting.
            const PrepaymentAmounts p = chargeAmounts(l.prepayment);
            EXPECT_DOUBLE_EQ(p.t_amt, p.h_amt + p.y_amt);
        }
        for (const Line& l : k.invoices) {
            const PrepaymentAmounts p = invoiceAmounts(l.prepayment);
            EXPECT_DOUBLE_EQ(p.t_amt, p.h_amt + p.y_amt);
        }
    }
}

TEST_F(AutoOffsetTest, PrepaymentsAndPartnerTotalsFollowTheOffsets) {
    sale(10, 0, 1, 100);
    charge(2, 0, 1, 30);
    charge(3, 0, 1, 90);
    // 30 + 90 are unallocated at first. The bill takes 100: receipt 2 is used up, receipt 3 gives
    // 70, and the 20 left on it is then the partner's whole unallocated sum.
    EXPECT_DOUBLE_EQ(SumOpenPrepayments(*conn, PrepaymentKind::Charge, 0, 1), 120);
    AutoOffsetPrepayments(*conn, {10, true, false});
    const PrepaymentAmounts first = chargeAmounts(2), second = chargeAmounts(3);
    EXPECT_DOUBLE_EQ(first.y_amt, 0);
    EXPECT_DOUBLE_EQ(first.h_amt, 30);
    EXPECT_DOUBLE_EQ(second.y_amt, 20);
    EXPECT_DOUBLE_EQ(second.h_amt, 70);
    EXPECT_DOUBLE_EQ(saleAmounts(10).j_y_amt, 100);
    EXPECT_DOUBLE_EQ(totals(1).t_s_amt, 0);
    EXPECT_DOUBLE_EQ(SumOpenPrepayments(*conn, PrepaymentKind::Charge, 0, 1), 20);
    EXPECT_DOUBLE_EQ(SumOpenPrepayments(*conn, PrepaymentKind::Invoice, 0, 1), 0);
    // The line keys come from the key counter, inside the caller's transaction.
    EXPECT_EQ(
        conn->scalar("select maxkey from xt_tablekey where tablename='ss_chargedetail'").toInt(),
        2);
}

// A receipt of a large amount with lines of four decimals, then a bill of about what it leaves
// unallocated: above about 5·10^11 the double of its y_amt holds fewer decimals than its lines
// (…279.3038 is counted as …279.304), so the offset takes what its rows leave, exactly, and
// neither the receipt nor the bill goes below 0, whichever of the two is the larger.
TEST_F(AutoOffsetTest, LargeAmountsWithFourDecimalLinesGoBelow0Nowhere) {
    const double lines[] = {5740.9049, 13814.8583}; // 19,555.7632 set against other bills
    const double receipts[] = {1000000835.067,    10000000835.067,   100000000835.067,
                               1000000000835.067, 2283275690835.067, 10000000000835.07};
    // What the bill is short of or beyond the unallocated amount the lines leave.
    const double beyond[] = {0.0012, 0.0002, 0, -0.0008, -0.0012, 25};
    for (const double receipt : receipts)
        for (const double excess : beyond) {
            const double terms[] = {receipt, -lines[0], -lines[1], excess};
            // Summed exactly and turned into a double once, so intermediate results add no
            // rounding of their own: 1000000835.067 - 19555.7632 + 0.0012 = 999981279.305.
            const double billed = db::ExactAmountSum(terms, 4);
            SCOPED_TRACE(QString("receipt %1, bill %2")
                             .arg(QString::fromStdString(db::WrittenAmountText(receipt)),
                                  QString::fromStdString(db::WrittenAmountText(billed)))
                             .toStdString());
            db::Transaction tx(*conn);
            sale(10, 0, 1, billed);
            sale(20, 0, 1, 20000);
            charge(1, 0, 1, receipt);
            chargeLine(901, 1, 20, lines[0]);
            chargeLine(902, 1, 20, lines[1]);
            // The two earlier lines must be in the receipt's stored sums before the offset looks
            // for what is unallocated.
            RecalcOffsetDocumentSums(*conn, BalanceKind::Charge, 1);
            AutoOffsetPrepayments(*conn, {10, true, false});
            // Adds up the receipt and its lines as exact decimals and returns text, so the sign is
            // judged on the rows themselves and not on the rounded y_amt.
            const QString unallocated = conn->scalar("select amount_sum_text(v) from (select t_amt "
                                                     "v from ss_charge union all select -d_amt "
                                                     "from ss_chargedetail)")
                                            .toString();
            EXPECT_FALSE(unallocated.startsWith('-')) << qPrintable(unallocated);
            EXPECT_GE(chargeAmounts(1).y_amt, 0.0);
            // One of the two has to end up used up, but the other may rightly keep something,
            // hence the smaller is tested below: with an excess of 25 the bill keeps about 25
            // while the receipt runs out.
            const double open = saleAmounts(10).j_w_amt;
            EXPECT_GE(open, 0.0);
            // What is left on either is less than the unit the amounts hold at that size.
            EXPECT_LT(std::min(open, chargeAmounts(1).y_amt), 0.01);
            EXPECT_EQ(chargeLines(10).size(), 1);
        }
}

// Lines the automatic offset posts are held to the prepayment's amount as a saved document's
// are: beyond it the posting is refused, on either side and for invoices alike.
TEST_F(AutoOffsetTest, APostingBeyondThePrepaymentIsRefused) {
    sale(10, 0, 1, 100);
    charge(1, 0, 1, 50);
    charge(2, 1, 1, 50);
    invoice(1, 0, 1, 50);
    const struct {
        PrepaymentKind kind;
        int prepayment;
        double amount;
        // The wording depends on side and kind: receipt, payment or invoice. An empty text marks
        // the row that must go through, where the amount equals the prepayment's 50; 50.0001 is
        // already refused.
        const char* refusal;
    } cases[] = {
        {PrepaymentKind::Charge, 1, 50.0001, "收款金额不能小于核销金额！"},
        {PrepaymentKind::Charge, 2, 60, "付款金额不能小于核销金额！"},
        {PrepaymentKind::Invoice, 1, 50.0001, "发票金额不能小于核销金额！"},
        {PrepaymentKind::Charge, 1, 50, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        db::Transaction tx(*conn);
        try {
            PostAutoOffset(*conn, {c.kind, c.prepayment, 10, c.amount, ""});
            EXPECT_STREQ(c.refusal, "");
        } catch (const Refusal& refused) {
            EXPECT_EQ(refused.text(), QString::fromUtf8(c.refusal));
        }
    }
}

TEST_F(AutoOffsetTest, LinesCarryTheDigitPlacesOfTheirAmount) {
    sale(10, 0, 1, 1234.5);
    charge(1, 0, 1, 5000);
    PostAutoOffset(*conn, {PrepaymentKind::Charge, 1, 10, 1234.5, "￥"});
    // The table holds just this one line, so the query needs no condition. The columns are read in
    // the order of AmountDigitColumns, which has to be that of positions 0 to 13.
    auto st = conn->prepare("select " + AmountDigitColumns.join(',') + " from ss_chargedetail");
    ASSERT_TRUE(st.step());
    const QStringList expected = {"0", "5", "4", "3", "2", "1", "￥", "", "", "", "", "", "", ""};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(st.value(i).toString(), expected[i]) << AmountDigitColumns[i].toStdString();
}

TEST_F(AutoOffsetTest, NegativeAmountsAndQuotesInTheUnitStayValues) {
    sale(10, 0, 1, 100);
    charge(1, 0, 1, 50);
    invoice(1, 0, 1, 50);
    const struct {
        PrepaymentKind kind;
        double amount;
        // Contains a quote, and in one case an SQL comment mark, which would break or cut short a
        // statement that had the unit pasted into its text.
        const char* unit;
        // f1, y1, s1 and b1 are positions 0, 2, 3 and 4. O'--1250 read from the right starts 0, 5,
        // 2, 1, -, so these columns show 0 2 1 -.
        const char* stored; // d_amt, then f1 y1 s1 b1
        // A negative line raises what is unallocated: 50 - (-5) = 55.
        const char* owner;  // h_amt|y_amt of the prepayment afterwards
    } cases[] = {
        {PrepaymentKind::Charge, -5, "'¥", "-5.0|0 5 - ¥", "ss_charge"},
        {PrepaymentKind::Invoice, 12.5, "O'--", "12.5|0 2 1 -", "ss_invoice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        const bool charges = c.kind == PrepaymentKind::Charge;
        PostAutoOffset(*conn, {c.kind, 1, 10, c.amount, QString::fromUtf8(c.unit)});
        const QString table = charges ? "ss_chargedetail" : "ss_invoicedetail";
        EXPECT_EQ(conn->scalar("select d_amt||'|'||f1||' '||y1||' '||s1||' '||b1 from " + table)
                      .toString(),
                  QString::fromUtf8(c.stored));
        EXPECT_EQ(conn->scalar(QString("select h_amt||'|'||y_amt from %1").arg(c.owner)).toString(),
                  charges ? "-5.0|55.0" : "12.5|37.5");
    }
}

TEST_F(AutoOffsetTest, AFailedPostingReachesTheCallerAndRollsBackWhole) {
    sale(10, 0, 1, 100);
    charge(1, 0, 1, 40);
    // Inserted before the trigger exists, which would refuse it as well; it is the one line that
    // must remain at the end.
    chargeLine(1, 1, 10, 0);
    // The data file refuses the offset line the posting writes.
    conn->execute("create temp trigger refuse_offset_lines before insert on main.ss_chargedetail "
                  "begin select raise(abort, 'injected'); end");
    {
        // The inner block ends tx before the checks, so they see the state after the rollback.
        db::Transaction tx(*conn);
        EXPECT_THROW(AutoOffsetPrepayments(*conn, {10, true, false}), db::DbError);
    }
    conn->execute("drop trigger temp.refuse_offset_lines");
    EXPECT_DOUBLE_EQ(chargeAmounts(1).y_amt, 40);
    EXPECT_DOUBLE_EQ(chargeAmounts(1).h_amt, 0);
    EXPECT_EQ(conn->scalar("select count(*) from ss_chargedetail").toInt(), 1);
}

TEST(GetAmountDigit, PlacesWithTheAmountUnit) {
    QString unit = "￥";
    struct Case {
        double amount;
        QStringList places;
    } cases[] = {
        {123.45, {"5", "4", "3", "2", "1", "￥", "", "", "", "", "", "", "", ""}},
        {-5, {"0", "0", "5", "-", "￥", "", "", "", "", "", "", "", "", ""}},
        {0.07, {"7", "0", "0", "￥", "", "", "", "", "", "", "", "", "", ""}},
        {1.005, {"1", "0", "1", "￥", "", "", "", "", "", "", "", "", "", ""}},
        {12345678901, {"0", "0", "1", "0", "9", "8", "7", "6", "5", "4", "3", "2", "1", "￥"}},
        {123456789012, {"0", "0", "2", "1", "0", "9", "8", "7", "6", "5", "4", "3", "2", "￥1"}},
    };
    for (const Case& k : cases)
        for (int p = 0; p < 14; ++p)
            EXPECT_EQ(GetAmountDigit(k.amount, p, unit), k.places[p]) << k.amount << " @" << p;
    EXPECT_EQ(GetAmountDigit(123.45, 14, unit), "");
    EXPECT_EQ(GetAmountDigit(123.45, -1, unit), "");
    // Without a unit, position 5 of 123.45 is empty while the sign of -5 keeps position 3: the
    // sign does not depend on the unit.
    unit.clear();
    EXPECT_EQ(GetAmountDigit(123.45, 5, unit), "");
    EXPECT_EQ(GetAmountDigit(-5, 3, unit), "-");
    EXPECT_EQ(GetAmountDigit(-5, 4, unit), "");
}

} // namespace

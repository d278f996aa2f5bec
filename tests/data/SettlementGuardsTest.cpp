// The reference guard of receivable and payable bills and the reversal of offset lines.
#include "data/OffsetReversal.h"
#include "data/Refusal.h"
#include "data/SaleReferences.h"
#include "tests/data/LedgerFixture.h"

#include <functional>

using namespace arap;
using namespace arap::test;

namespace {

// Stores partner 1 with two bills before each test: receivable 10 over 100 and payable 12 over 50.
// The tests cite them by these keys; key 999 is left unstored.
class SettlementGuardsTest : public LedgerTest {
public:
    void SetUp() override {
        LedgerTest::SetUp();
        partner(1);
        sale(10, 0, 1, 100, true); // receivable
        sale(12, 1, 1, 50, true);  // payable
    }
    void codedCharge(int id, int billtype, const QString& code, int state = 0) {
        charge(id, billtype, 1, 10, 0, state);
        conn->execute("update ss_charge set billcode=? where chargeid=?", {code, id});
    }
    void codedInvoice(int id, int billtype, const QString& code) {
        invoice(id, billtype, 1, 10);
        conn->execute("update ss_invoice set billcode=? where invoiceid=?", {code, id});
    }
};

// Each row stores its citing records, then asks the guard for the text and for the refusal, which
// must agree; an empty text means no refusal. Where several records cite a bill, the rows fix the
// choice: a write-off goes before a receipt, an invoice before a receipt, and of two receipts the
// one with the lower key is named.
TEST_F(SettlementGuardsTest, ReferenceTextNamesOneCitingBill) {
    struct Case {
        const char* what;
        std::function<void(SettlementGuardsTest&)> cite;
        int bill;
        QString expected;
    } cases[] = {
        {"nothing cites the bill", [](SettlementGuardsTest&) {}, 10, ""},
        {"receipt",
         [](SettlementGuardsTest& t) {
             t.codedCharge(1, 0, "SK-1");
             t.chargeLine(1, 1, 10, 10);
         },
         10, "请先删除收款单号【SK-1】！"},
        {"payment",
         [](SettlementGuardsTest& t) {
             t.codedCharge(1, 1, "FK-1");
             t.chargeLine(1, 1, 12, 10);
         },
         12, "请先删除付款单号【FK-1】！"},
        {"invoice issued",
         [](SettlementGuardsTest& t) {
             t.codedInvoice(1, 0, "KP-1");
             t.invoiceLine(1, 1, 10, 10);
         },
         10, "请先删除开票单号【KP-1】！"},
        {"invoice received",
         [](SettlementGuardsTest& t) {
             t.codedInvoice(1, 1, "SP-1");
             t.invoiceLine(1, 1, 12, 10);
         },
         12, "请先删除收票单号【SP-1】！"},
        {"receipt and write-off: the write-off",
         [](SettlementGuardsTest& t) {
             t.codedCharge(1, 0, "SK-1");
             t.chargeLine(1, 1, 10, 10);
             t.writeOff(7, 10, 5);
         },
         10, "请先删除销账单号【XZ7】！"},
        {"invoice and receipt: the invoice",
         [](SettlementGuardsTest& t) {
             t.codedCharge(1, 0, "SK-1");
             t.chargeLine(1, 1, 10, 10);
             t.codedInvoice(1, 0, "KP-1");
             t.invoiceLine(1, 1, 10, 10);
         },
         10, "请先删除开票单号【KP-1】！"},
        {"two receipts: the oldest",
         [](SettlementGuardsTest& t) {
             t.codedCharge(5, 0, "SK-5");
             t.chargeLine(1, 5, 10, 10);
             t.codedCharge(3, 0, "SK-3");
             t.chargeLine(2, 3, 10, 10);
         },
         10, "请先删除收款单号【SK-3】！"},
        {"a void receipt still cites",
         [](SettlementGuardsTest& t) {
             // State 2 makes the receipt void. It still blocks the bill, whereas the reversal
             // tested further down leaves void receipts out of its sum.
             t.codedCharge(1, 0, "SK-1", 2);
             t.chargeLine(1, 1, 10, 10);
         },
         10, "请先删除收款单号【SK-1】！"},
        {"a receipt of another bill",
         [](SettlementGuardsTest& t) {
             t.codedCharge(1, 0, "SK-1");
             t.chargeLine(1, 1, 12, 10);
         },
         10, ""},
        {"no such bill", [](SettlementGuardsTest&) {}, 999, ""},
        {"a void write-off still cites",
         [](SettlementGuardsTest& t) {
             t.writeOff(7, 12, 5);
             t.conn->execute("update ss_badact set billstate=2 where badactid=7");
         },
         12, "请先删除销账单号【XZ7】！"},
        {"a payment citing no stored bill: named as a receipt",
         [](SettlementGuardsTest& t) {
             // The payment has billtype 1, yet the text says receipt, so the wording does not
             // follow the citing record's own type. With bill 999 not stored there is no bill type
             // to go by either.
             t.codedCharge(1, 1, "FK-1");
             t.chargeLine(1, 1, 999, 10);
         },
         999, "请先删除收款单号【FK-1】！"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Never committed, so the citing records are rolled back at the end of the pass. The rows
        // reuse keys such as receipt 1, which would collide with, or add citations to, a later
        // row.
        db::Transaction tx(*conn);
        k.cite(*this);
        EXPECT_EQ(CheckSaleReferences(*conn, k.bill), k.expected);
        if (k.expected.isEmpty()) {
            EXPECT_NO_THROW(RefuseIfSaleReferenced(*conn, k.bill));
        } else {
            try {
                RefuseIfSaleReferenced(*conn, k.bill);
                ADD_FAILURE() << "no refusal";
            } catch (const Refusal& r) {
                EXPECT_STREQ(r.what(), "自定义异常处理");
                EXPECT_EQ(r.text(), k.expected);
            }
        }
    }
}

TEST_F(SettlementGuardsTest, ReversalGivesTheCitedBillItsAmountBack) {
    // Receipt 1 settles 30 of bill 10 by hand and 20.5 automatically; invoice 1 covers 40 by
    // hand and 10 automatically. Bill amounts as RecalcBillBalance leaves them.
    charge(1, 0, 1, 60, 50.5);
    chargeLine(1, 1, 10, 30);
    chargeLine(2, 1, 10, 20.5, true);
    invoice(1, 0, 1, 50, 50);
    invoiceLine(1, 1, 10, 40);
    invoiceLine(2, 1, 10, 10, true);
    conn->execute("update ss_sale set j_y_amt=50.5,j_w_amt=49.5,p_y_amt=50,p_w_amt=50 "
                  "where saleid=10");
    struct Case {
        const char* what;
        OffsetLineRef line;
        // Settled and open amounts stand second and third, invoiced and uninvoiced fifth and
        // sixth. For the manual receipt line, 50.5 less 30 leaves 20.5 settled and 100 - 20.5 =
        // 79.5 open, while the invoice side keeps 50 and 50.
        SaleAmounts bill_after;
    } cases[] = {
        {"manual receipt line", {1, 1}, {100, 20.5, 79.5, 100, 50, 50, 0}},
        {"automatic receipt line", {1, 2}, {100, 30, 70, 100, 50, 50, 0}},
        {"manual invoice line", {2, 1}, {100, 50.5, 49.5, 100, 10, 90, 0}},
        {"automatic invoice line", {2, 2}, {100, 50.5, 49.5, 100, 40, 60, 0}},
        {"any other billflag reads invoice lines", {3, 2}, {100, 50.5, 49.5, 100, 40, 60, 0}},
        {"no such line", {1, 99}, {100, 50.5, 49.5, 100, 50, 50, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        db::Transaction tx(*conn);
        ReverseOffsetLines(*conn, k.line);
        expectSale(saleAmounts(10), k.bill_after);
        // The owners keep what their own save writes.
        EXPECT_DOUBLE_EQ(chargeAmounts(1).y_amt, 9.5);
        EXPECT_DOUBLE_EQ(invoiceAmounts(1).y_amt, 0);
    }
}

// Guards against giving the 30 back twice. The master row already stores 100 as unallocated; if
// the reversal also added the line's 30 to the receipt, y_amt would end at 130.
TEST_F(SettlementGuardsTest, DeletingAnAutomaticLineReturnsItsAmountOnce) {
    // Receipt 1 of 100: 30 set against bill 10 automatically, 70 still unallocated.
    charge(1, 0, 1, 100, 30);
    chargeLine(1, 1, 10, 30, true);
    conn->execute("update ss_sale set j_y_amt=30,j_w_amt=70 where saleid=10");
    // The save of the receipt that drops the line, in its order: master row with the window's
    // totals of the lines that remain, then the reversal and the delete of the line.
    db::Transaction tx(*conn);
    conn->execute("update ss_charge set h_amt=0,y_amt=100 where chargeid=1");
    // Has to run before the delete: the reversal reaches the bill through the stored line and
    // changes nothing when the line is missing, which would leave bill 10 with 30 settled.
    ReverseOffsetLines(*conn, {1, 1});
    conn->execute("delete from ss_chargedetail where chargedetailid=1");
    tx.commit();
    EXPECT_DOUBLE_EQ(chargeAmounts(1).h_amt, 0);
    EXPECT_DOUBLE_EQ(chargeAmounts(1).y_amt, 100);
    EXPECT_DOUBLE_EQ(saleAmounts(10).j_y_amt, 0);
    EXPECT_DOUBLE_EQ(saleAmounts(10).j_w_amt, 100);
}

TEST_F(SettlementGuardsTest, ReversalSumsTheLinesThatRemainInsteadOfSubtracting) {
    // The bill's settled sum is stale (100); what the line gives back is whatever the other
    // lines of receipts in force no longer add up to, not its own amount taken off.
    charge(1, 0, 1, 0.00004);
    chargeLine(1, 1, 10, 0.00004);
    charge(2, 0, 1, 30.1234);
    chargeLine(2, 2, 10, 30.1234);
    charge(3, 0, 1, 5, 0, 2); // void: counts nothing
    chargeLine(3, 3, 10, 5);
    conn->execute("update ss_sale set j_y_amt=100,j_w_amt=0 where saleid=10");
    // The reversed line is still stored, so the sum leaves it out, as it does the void receipt's
    // 5. That leaves 30.1234 settled and 100 - 30.1234 = 69.8766 open; subtracting the line would
    // give 99.99996 settled. The return value is the key of the cited bill.
    EXPECT_EQ(ReverseOffsetLines(*conn, {1, 1}), 10);
    EXPECT_EQ(saleAmounts(10).j_y_amt, 30.1234);
    EXPECT_EQ(saleAmounts(10).j_w_amt, 69.8766);
}

} // namespace

// Void, un-void and delete of single bills: what each kind and operation leaves behind, the
// refusals, and the batch over selected rows.
#include "bills/BillOperation.h"
#include "platform/sys/Clock.h"
#include "tests/bills/BillOperationFixture.h"

using namespace arap;
using namespace arap::test;

namespace {

const QString kOperator = QStringLiteral("张三");
const QString kChanged = QStringLiteral("单据状态已改变或已删除！");
const QString kSaleGone = QStringLiteral("单据已作废或已删除！");

class BillOperationTest : public BillLedgerTest {};

/// One operation that is done, and what it leaves.
struct DoneCase {
    const char* what;
    int kind, operation, key;
    QString logText, billCode;
    std::map<int, SaleAmounts> amounts; // cited bills that change
    PartnerTotals totals;
};

const DoneCase kDoneCases[] = {
    {"void of a receivable bill that receipts, invoices and a write-off cite",
     BillKind::Sale,
     BillOperationCode::Void,
     10,
     "【作废】应收单",
     "YS10",
     {},
     {122, 79, 43}},
    {"un-void of a payable bill that a payment cites",
     BillKind::Sale,
     BillOperationCode::Unvoid,
     16,
     "【反作废】应付单",
     "YS16",
     {},
     {177, 129, 48}},
    {"void of a payable bill nothing cites",
     BillKind::Sale,
     BillOperationCode::Void,
     15,
     "【作废】应付单",
     "YS15",
     {},
     {177, 35, 142}},
    {"void of a receipt with two lines on one bill",
     BillKind::Charge,
     BillOperationCode::Void,
     20,
     "【作废】收款单",
     "ss_charge-20",
     {{10, {95, 0, 95, 95, 25, 70, 5}}, {11, {72, 0, 72, 0, 0, 0, 8}}},
     {237, 79, 158}},
    {"un-void of a receipt",
     BillKind::Charge,
     BillOperationCode::Unvoid,
     22,
     "【反作废】收款单",
     "ss_charge-22",
     {{11, {72, 32, 40, 0, 0, 0, 8}}},
     {165, 79, 86}},
    {"void of a payment that also cites a void bill",
     BillKind::Charge,
     BillOperationCode::Void,
     21,
     "【作废】付款单",
     "ss_charge-21",
     {{12, {50, 0, 50, 50, 20, 30, 0}}, {16, {60, 0, 60, 60, 0, 60, 0}}},
     {177, 94, 83}},
    {"void of an invoice issued",
     BillKind::Invoice,
     BillOperationCode::Void,
     30,
     "【作废】开票单",
     "ss_invoice-30",
     {{10, {95, 40, 55, 95, 0, 95, 5}}},
     kLedgerStartTotals},
    {"void of an invoice received",
     BillKind::Invoice,
     BillOperationCode::Void,
     31,
     "【作废】收票单",
     "ss_invoice-31",
     {{12, {50, 15, 35, 50, 0, 50, 0}}},
     kLedgerStartTotals},
    {"un-void of an invoice",
     BillKind::Invoice,
     BillOperationCode::Unvoid,
     32,
     "【反作废】开票单",
     "ss_invoice-32",
     {{10, {95, 40, 55, 95, 30, 65, 5}}},
     kLedgerStartTotals},
    {"delete of a receivable bill nothing cites",
     BillKind::Sale,
     BillOperationCode::Delete,
     13,
     "【删除】应收单",
     "YS13",
     {},
     {107, 79, 28}},
    {"delete of a payable bill nothing cites",
     BillKind::Sale,
     BillOperationCode::Delete,
     15,
     "【删除】应付单",
     "YS15",
     {},
     {177, 35, 142}},
    {"delete of a receipt with two lines on one bill",
     BillKind::Charge,
     BillOperationCode::Delete,
     20,
     "【删除】收款单",
     "ss_charge-20",
     {{10, {95, 0, 95, 95, 25, 70, 5}}, {11, {72, 0, 72, 0, 0, 0, 8}}},
     {237, 79, 158}},
    {"delete of a payment: a void bill it cites gets its amount back too",
     BillKind::Charge,
     BillOperationCode::Delete,
     21,
     "【删除】付款单",
     "ss_charge-21",
     {{12, {50, 0, 50, 50, 20, 30, 0}}, {16, {60, 0, 60, 60, 0, 60, 0}}},
     {177, 94, 83}},
    {"delete of an invoice issued",
     BillKind::Invoice,
     BillOperationCode::Delete,
     30,
     "【删除】开票单",
     "ss_invoice-30",
     {{10, {95, 40, 55, 95, 0, 95, 5}}},
     kLedgerStartTotals},
    {"delete of an invoice received",
     BillKind::Invoice,
     BillOperationCode::Delete,
     31,
     "【删除】收票单",
     "ss_invoice-31",
     {{12, {50, 15, 35, 50, 0, 50, 0}}},
     kLedgerStartTotals},
    {"delete of a write-off on a bill that takes invoices",
     BillKind::WriteOff,
     BillOperationCode::Delete,
     40,
     "【删除】销账单",
     "XZ40",
     {{10, {100, 40, 60, 100, 25, 75, 0}}},
     {182, 79, 103}},
    {"delete of a write-off on a bill without invoices",
     BillKind::WriteOff,
     BillOperationCode::Delete,
     41,
     "【删除】销账单",
     "XZ41",
     {{11, {80, 20, 60, 0, 0, 0, 0}}},
     {185, 79, 106}},
};

void PrintTo(const DoneCase& c, std::ostream* os) {
    *os << c.what;
}

class BillOperationDoneTest : public BillLedgerTest,
                              public ::testing::WithParamInterface<DoneCase> {};

TEST_P(BillOperationDoneTest, LeavesItsRowsAmountsTotalsAndOneLogRow) {
    const DoneCase& c = GetParam();
    SCOPED_TRACE(c.what);
    const KindTables& t = kKindTables[c.kind];
    const QString billSql = QString("select count(*) from %1 where %2=?").arg(t.table, t.key);
    const QString linesSql = QString("select count(*) from %1 where %2=?").arg(t.lines, t.key);
    const int linesBefore = *t.lines ? count(linesSql, {c.key}) : 0;
    const int citingLinesBefore =
        count("select (select count(*) from ss_chargedetail)+(select count(*) from "
              "ss_invoicedetail)");
    const int logId = logCounter() + 1;

    ASSERT_EQ(ApplyBillOperation(c.kind, c.operation, c.key, kOperator), QString());

    // The bill and its lines.
    if (c.operation == BillOperationCode::Delete) {
        EXPECT_EQ(count(billSql, {c.key}), 0);
        if (*t.lines) {
            EXPECT_EQ(count(linesSql, {c.key}), 0);
        }
    } else {
        auto st = conn->prepare(
            QString("select billstate,zf_name,zfdate from %1 where %2=?").arg(t.table, t.key));
        st.bind(1, c.key);
        ASSERT_TRUE(st.step());
        const bool voided = c.operation == BillOperationCode::Void;
        EXPECT_EQ(st.value(0).toInt(), voided ? 2 : 0);
        EXPECT_EQ(st.value(1).toString(), voided ? kOperator : QString());
        EXPECT_EQ(st.value(2).isNull(), !voided);
        if (voided) {
            EXPECT_EQ(st.value(2).toString(), Clock::now().toString("yyyy-MM-dd HH:mm:ss"));
        }
        EXPECT_EQ(count(linesSql, {c.key}), linesBefore);
        // Lines of other documents that cite a voided or restored bill stay too.
        EXPECT_EQ(count("select (select count(*) from ss_chargedetail)+(select count(*) "
                        "from ss_invoicedetail)"),
                  citingLinesBefore);
    }

    // The amounts of every cited bill and the partner's totals.
    for (const auto& [saleId, start] : LedgerStartAmounts()) {
        SCOPED_TRACE(saleId);
        const auto changed = c.amounts.find(saleId);
        expectSale(saleAmounts(saleId), changed == c.amounts.end() ? start : changed->second);
    }
    expectTotals(totals(1), c.totals);

    // Exactly one log row, the operation's last statement.
    ASSERT_EQ(logRows(), 1);
    auto log =
        conn->prepare("select op_name,opdate,opcontent,billcode,billid,logflag,logid from xt_log");
    ASSERT_TRUE(log.step());
    EXPECT_EQ(log.value(0).toString(), kOperator);
    EXPECT_EQ(log.value(1).toString(), Clock::now().toString("yyyy-MM-dd HH:mm:ss"));
    EXPECT_EQ(log.value(2).toString(), c.logText);
    EXPECT_EQ(log.value(3).toString(), c.billCode);
    EXPECT_EQ(log.value(4).toInt(), c.key);
    EXPECT_EQ(log.value(5).toInt(), c.kind);
    EXPECT_EQ(log.value(6).toInt(), logId);
    EXPECT_EQ(logCounter(), logId);
    EXPECT_EQ(ReadTestErrorLog(), QString());
}

INSTANTIATE_TEST_SUITE_P(EachKindAndOperation, BillOperationDoneTest,
                         ::testing::ValuesIn(kDoneCases));

TEST_F(BillOperationTest, RefusalsAndNoOperationsChangeNothingAndLogNothing) {
    conn->execute("update ss_badact set billstate=2 where badactid=41"); // never made so; refused
    struct Case {
        const char* what;
        int kind, operation, key;
        QString expected;
    } cases[] = {
        {"void of a void bill", BillKind::Sale, BillOperationCode::Void, 16, kChanged},
        {"un-void of a bill in force", BillKind::Sale, BillOperationCode::Unvoid, 10, kChanged},
        {"void of a missing bill", BillKind::Sale, BillOperationCode::Void, 99, kChanged},
        {"un-void of a missing bill", BillKind::Sale, BillOperationCode::Unvoid, 99, kChanged},
        {"void of a void receipt", BillKind::Charge, BillOperationCode::Void, 22, kChanged},
        {"un-void of a receipt in force", BillKind::Charge, BillOperationCode::Unvoid, 20,
         kChanged},
        {"void of a void invoice", BillKind::Invoice, BillOperationCode::Void, 32, kChanged},
        {"un-void of an invoice in force", BillKind::Invoice, BillOperationCode::Unvoid, 30,
         kChanged},
        {"delete of a void bill", BillKind::Sale, BillOperationCode::Delete, 16, kSaleGone},
        {"delete of a missing bill", BillKind::Sale, BillOperationCode::Delete, 99, kSaleGone},
        {"delete of a void receipt", BillKind::Charge, BillOperationCode::Delete, 22, kChanged},
        {"delete of a missing payment", BillKind::Charge, BillOperationCode::Delete, 99, kChanged},
        {"delete of a void invoice", BillKind::Invoice, BillOperationCode::Delete, 32, kChanged},
        {"delete of a missing write-off", BillKind::WriteOff, BillOperationCode::Delete, 99,
         kChanged},
        {"delete of a write-off not in force", BillKind::WriteOff, BillOperationCode::Delete, 41,
         kChanged},
        {"void of a write-off", BillKind::WriteOff, BillOperationCode::Void, 40, "作废失败！"},
        {"un-void of a write-off", BillKind::WriteOff, BillOperationCode::Unvoid, 40,
         "反作废失败！"},
        {"audit", BillKind::Sale, BillOperationCode::Audit, 10, "审核失败！"},
        {"un-audit", BillKind::Charge, BillOperationCode::Unaudit, 20, "反审核失败！"},
        {"an operation code beyond un-audit", BillKind::Sale, 7, 10, ""},
        {"a bill kind beyond write-offs", 4, BillOperationCode::Delete, 10, ""},
    };
    const QString before = snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ApplyBillOperation(c.kind, c.operation, c.key, kOperator), c.expected);
        EXPECT_EQ(snapshot(), before);
    }
    EXPECT_EQ(ReadTestErrorLog(), QString());
}

TEST_F(BillOperationTest, DeleteOfACitedBillIsRefusedNamingAWriteOffBeforeAnInvoiceBeforeAReceipt) {
    // Bill 13 (receivable) and bill 15 (payable) start uncited.
    conn->execute("update ss_charge set billcode='SK-20' where chargeid=20");
    conn->execute("update ss_charge set billcode='SK''22' where chargeid=22");
    conn->execute("update ss_charge set billcode='FK-21' where chargeid=21");
    conn->execute("update ss_invoice set billcode='KP-30' where invoiceid=30");
    conn->execute("update ss_invoice set billcode='SP-31' where invoiceid=31");
    struct Case {
        const char* what;
        QStringList citing; // statements that make documents cite the bill
        int bill;
        QString expected;
    } cases[] = {
        {"a receipt",
         {"insert into ss_chargedetail(chargedetailid,chargeid,saleid,d_amt) "
          "values(900,20,13,1)"},
         13,
         "请先删除收款单号【SK-20】！"},
        {"a void receipt",
         {"insert into ss_chargedetail(chargedetailid,chargeid,saleid,d_amt) values(900,22,13,1)"},
         13,
         "请先删除收款单号【SK'22】！"},
        {"a payment",
         {"insert into ss_chargedetail(chargedetailid,chargeid,saleid,d_amt) "
          "values(900,21,15,1)"},
         15,
         "请先删除付款单号【FK-21】！"},
        {"an invoice and a receipt",
         {"insert into ss_chargedetail(chargedetailid,chargeid,saleid,d_amt) values(900,20,13,1)",
          "insert into ss_invoicedetail(invoicedetailid,invoiceid,saleid,d_amt) "
          "values(900,30,13,1)"},
         13,
         "请先删除开票单号【KP-30】！"},
        {"an invoice received",
         {"insert into ss_invoicedetail(invoicedetailid,invoiceid,saleid,"
          "d_amt) values(900,31,15,1)"},
         15,
         "请先删除收票单号【SP-31】！"},
        {"a write-off, an invoice and a receipt",
         {"insert into ss_chargedetail(chargedetailid,chargeid,saleid,d_amt) values(900,20,13,1)",
          "insert into ss_invoicedetail(invoicedetailid,invoiceid,saleid,d_amt) "
          "values(900,30,13,1)",
          "insert into ss_badact(badactid,billcode,saleid,t_amt) values(900,'XZ-900',13,1)"},
         13,
         "请先删除销账单号【XZ-900】！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        conn->execute("delete from ss_chargedetail where chargedetailid=900");
        conn->execute("delete from ss_invoicedetail where invoicedetailid=900");
        conn->execute("delete from ss_badact where badactid=900");
        for (const QString& sql : c.citing)
            conn->execute(sql);
        const QString before = snapshot();
        EXPECT_EQ(ApplyBillOperation(BillKind::Sale, BillOperationCode::Delete, c.bill, kOperator),
                  c.expected);
        EXPECT_EQ(snapshot(), before);
    }
    EXPECT_EQ(ReadTestErrorLog(), QString());
}

TEST_F(BillOperationTest, ABillCitedOnlyByAVoidReceiptGoesOnceTheReceiptIsRestoredAndDeleted) {
    // Bill 11 is cited by receipt 20, write-off 41 and the void receipt 22.
    ASSERT_EQ(ApplyBillOperation(BillKind::Charge, BillOperationCode::Delete, 20, kOperator), "");
    ASSERT_EQ(ApplyBillOperation(BillKind::WriteOff, BillOperationCode::Delete, 41, kOperator), "");
    EXPECT_EQ(ApplyBillOperation(BillKind::Sale, BillOperationCode::Delete, 11, kOperator),
              "请先删除收款单号【ss_charge-22】！");
    EXPECT_EQ(ApplyBillOperation(BillKind::Charge, BillOperationCode::Delete, 22, kOperator),
              kChanged);
    EXPECT_EQ(ApplyBillOperation(BillKind::Charge, BillOperationCode::Unvoid, 22, kOperator), "");
    expectSale(saleAmounts(11), {80, 12, 68, 0, 0, 0, 0});
    EXPECT_EQ(ApplyBillOperation(BillKind::Charge, BillOperationCode::Delete, 22, kOperator), "");
    expectSale(saleAmounts(11), {80, 0, 80, 0, 0, 0, 0});
    EXPECT_EQ(ApplyBillOperation(BillKind::Sale, BillOperationCode::Delete, 11, kOperator), "");
    EXPECT_EQ(count("select count(*) from ss_sale where saleid=11"), 0);
    // Left: bill 10 without its receipt (95 open) and bill 13; the payables as they were.
    expectTotals(totals(1), {165, 79, 86});
    EXPECT_EQ(logRows(), 5);
}

TEST_F(BillOperationTest, VoidThenUnvoidOfACitedBillRestoresItsTotalsAndKeepsEveryLine) {
    const QString before = snapshot();
    ASSERT_EQ(ApplyBillOperation(BillKind::Sale, BillOperationCode::Void, 10, kOperator), "");
    expectTotals(totals(1), {122, 79, 43});
    ASSERT_EQ(ApplyBillOperation(BillKind::Sale, BillOperationCode::Unvoid, 10, kOperator), "");
    expectTotals(totals(1), kLedgerStartTotals);
    // Only the two log rows and their counter, and the bill's version, which each raised,
    // differ from the start.
    conn->execute("delete from xt_log");
    conn->execute("delete from xt_tablekey where tablename='xt_log'");
    conn->execute("update ss_sale set zf_name=null,rowver=rowver-2 where saleid=10");
    EXPECT_EQ(snapshot(), before);
}

TEST_F(BillOperationTest, QuotesInOperatorNamesAndBillCodesAreStoredUnchanged) {
    const QString name = QStringLiteral("O'Brien'); delete from ss_sale; --");
    const QString code = QStringLiteral("YS'13'' --");
    conn->execute("update ss_sale set billcode=? where saleid=13", {code});
    conn->execute("update ss_badact set billcode=? where badactid=40", {code + "XZ"});
    ASSERT_EQ(ApplyBillOperation(BillKind::Sale, BillOperationCode::Void, 13, name), "");
    ASSERT_EQ(ApplyBillOperation(BillKind::WriteOff, BillOperationCode::Delete, 40, name), "");
    EXPECT_EQ(conn->scalar("select zf_name from ss_sale where saleid=13").toString(), name);
    auto log = conn->prepare("select op_name,billcode from xt_log order by logid");
    ASSERT_TRUE(log.step());
    EXPECT_EQ(log.value(0).toString(), name);
    EXPECT_EQ(log.value(1).toString(), code);
    ASSERT_TRUE(log.step());
    EXPECT_EQ(log.value(0).toString(), name);
    EXPECT_EQ(log.value(1).toString(), code + "XZ");
    EXPECT_EQ(count("select count(*) from ss_sale"), 6);
}

TEST_F(BillOperationTest, BatchHandlesRowsBottomFirstAndListsRefusedRowsInFallingOrder) {
    // Grid rows 1 to 5 (positions 0 to 4); the second and fourth bills are already void.
    const QVector<TickedRow> rows{{0, 10}, {1, 16}, {2, 13}, {3, 16}, {4, 15}};
    const RowWalkResult result =
        RunBillOperations(BillKind::Sale, BillOperationCode::Void, rows, kOperator);
    EXPECT_EQ(result.doneKeys, (QVector<qint64>{15, 13, 10}));
    EXPECT_EQ(result.failures,
              "序号4：单据状态已改变或已删除！\r\n序号2：单据状态已改变或已删除！\r\n");
    EXPECT_EQ(count("select count(*) from ss_sale where billstate=2"), 4);
    EXPECT_EQ(logRows(), 3);
    // Bottom-most first: the log rows follow the rows upwards.
    auto log = conn->prepare("select billid from xt_log order by logid");
    QVector<int> order;
    while (log.step())
        order << log.value(0).toInt();
    EXPECT_EQ(order, (QVector<int>{15, 13, 10}));
}

} // namespace

// Bill operations that fail part-way, and operations running at once on many threads.
#include "bills/BillOperation.h"
#include "tests/bills/BillOperationFixture.h"

#include <thread>
#include <vector>

using namespace arap;
using namespace arap::test;

namespace {

class BillOperationFailureTest : public BillLedgerTest {
public:
    /// Makes every statement that fires `event` ("before delete on ss_badact") fail.
    void failOn(const QString& event) {
        // Numbers the triggers so that their names differ when one case installs several.
        static int n = 0;
        // In SQLite raise(abort) undoes only the statement that fired the trigger and leaves an
        // open transaction open. What the operation wrote before that goes back only if the
        // operation itself rolls back, which is what these tests look for.
        conn->execute(QString("create trigger forced_%1 %2 begin select raise(abort,'forced "
                              "failure'); end")
                          .arg(++n)
                          .arg(event));
    }
};

// The caller gets one text per operation, whichever step failed; the database's own message goes
// to the error log.
const QString kVoidFailed = QStringLiteral("作废失败！");
const QString kUnvoidFailed = QStringLiteral("反作废失败！");
const QString kDeleteFailed = QStringLiteral("删除失败！");

/// An operation and the step at which it is made to fail.
struct FailureCase {
    const char* step;
    // The kind decides what key refers to: a bill, receipt, invoice or write-off of the fixture's
    // data.
    int kind, operation, key;
    // All of these are made to fail together. A case lists two where the step may run either
    // statement, such as an insert or an update of the log key.
    QStringList events;
    QString expected;
};

// GoogleTest finds this through the argument's namespace and prints the step in place of raw
// bytes, so it has to stay in the namespace of FailureCase.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.step;
}

// The cases place the failure at different depths of an operation, from its first change to its
// log row, so that more or less work has to be undone. The condition old.saleid=11 lets a
// receipt's other line be reversed first and fails on bill 11, which shows that a half-finished
// reversal is taken back too.
const FailureCase kFailureCases[] = {
    {"void statement",
     BillKind::Sale,
     BillOperationCode::Void,
     10,
     {"before update of billstate on ss_sale"},
     kVoidFailed},
    {"partner totals after a void",
     BillKind::Sale,
     BillOperationCode::Void,
     10,
     {"before update on aa_company"},
     kVoidFailed},
    {"recomputation of the bills a restored receipt settles",
     BillKind::Charge,
     BillOperationCode::Unvoid,
     22,
     {"before update of j_y_amt on ss_sale"},
     kUnvoidFailed},
    {"recomputation of the bills a voided invoice covers",
     BillKind::Invoice,
     BillOperationCode::Void,
     30,
     {"before update of p_y_amt on ss_sale"},
     kVoidFailed},
    {"log row of a void",
     BillKind::Invoice,
     BillOperationCode::Void,
     30,
     {"before insert on xt_log"},
     kVoidFailed},
    {"log key of an un-void",
     BillKind::Sale,
     BillOperationCode::Unvoid,
     16,
     {"before insert on xt_tablekey", "before update on xt_tablekey"},
     kUnvoidFailed},
    {"partner totals of a deleted bill",
     BillKind::Sale,
     BillOperationCode::Delete,
     13,
     {"before update on aa_company"},
     kDeleteFailed},
    {"delete of a bill's lines",
     BillKind::Sale,
     BillOperationCode::Delete,
     13,
     {"before delete on ss_saledetail"},
     kDeleteFailed},
    {"delete of the bill",
     BillKind::Sale,
     BillOperationCode::Delete,
     13,
     {"before delete on ss_sale"},
     kDeleteFailed},
    {"log row of a bill's delete",
     BillKind::Sale,
     BillOperationCode::Delete,
     13,
     {"before insert on xt_log"},
     kDeleteFailed},
    {"reversal of a receipt",
     BillKind::Charge,
     BillOperationCode::Delete,
     20,
     {"before update of j_y_amt on ss_sale"},
     kDeleteFailed},
    {"reversal of a receipt's second line",
     BillKind::Charge,
     BillOperationCode::Delete,
     20,
     {"before update of j_y_amt on ss_sale when old.saleid=11"},
     kDeleteFailed},
    {"partner totals of a deleted receipt",
     BillKind::Charge,
     BillOperationCode::Delete,
     20,
     {"before update on aa_company"},
     kDeleteFailed},
    {"delete of a receipt's lines",
     BillKind::Charge,
     BillOperationCode::Delete,
     20,
     {"before delete on ss_chargedetail"},
     kDeleteFailed},
    {"delete of the receipt",
     BillKind::Charge,
     BillOperationCode::Delete,
     20,
     {"before delete on ss_charge"},
     kDeleteFailed},
    {"log row of a receipt's delete",
     BillKind::Charge,
     BillOperationCode::Delete,
     20,
     {"before insert on xt_log"},
     kDeleteFailed},
    {"reversal of an invoice",
     BillKind::Invoice,
     BillOperationCode::Delete,
     31,
     {"before update of p_y_amt on ss_sale"},
     kDeleteFailed},
    {"delete of an invoice's lines",
     BillKind::Invoice,
     BillOperationCode::Delete,
     31,
     {"before delete on ss_invoicedetail"},
     kDeleteFailed},
    {"delete of the invoice",
     BillKind::Invoice,
     BillOperationCode::Delete,
     31,
     {"before delete on ss_invoice"},
     kDeleteFailed},
    {"reversal of a write-off",
     BillKind::WriteOff,
     BillOperationCode::Delete,
     40,
     {"before update of x_y_amt on ss_sale"},
     kDeleteFailed},
    {"partner totals of a deleted write-off",
     BillKind::WriteOff,
     BillOperationCode::Delete,
     40,
     {"before update on aa_company"},
     kDeleteFailed},
    {"delete of the write-off",
     BillKind::WriteOff,
     BillOperationCode::Delete,
     40,
     {"before delete on ss_badact"},
     kDeleteFailed},
    {"log row of a write-off's delete",
     BillKind::WriteOff,
     BillOperationCode::Delete,
     40,
     {"before insert on xt_log"},
     kDeleteFailed},
};

// The base is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class BillOperationStepFailureTest : public BillOperationFailureTest,
                                     public ::testing::WithParamInterface<FailureCase> {};

TEST_P(BillOperationStepFailureTest, UndoesEverythingLogsOnceAndGivesTheFailureText) {
    const FailureCase& c = GetParam();
    for (const QString& event : c.events)
        failOn(event);
    // Taken before the operation and compared after it, so a partial change left in the captured
    // data shows up as a difference.
    const QString before = snapshot();
    EXPECT_EQ(ApplyBillOperation(c.kind, c.operation, c.key, "张三"), c.expected);
    EXPECT_EQ(snapshot(), before);
    const QString log = ReadTestErrorLog();
    // Each log entry ends in a line break, so one break means that the failure was logged once and
    // not again by an outer level.
    EXPECT_EQ(log.count("\r\n"), 1) << log.toStdString();
    // The database's text alone, without the statement it refused.
    EXPECT_TRUE(log.endsWith("[B_10014] [0_-1_0] forced failure\r\n")) << log.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EachStep, BillOperationStepFailureTest,
                         ::testing::ValuesIn(kFailureCases));

TEST_F(BillOperationFailureTest, EightThreadsOnBillsOfOnePartnerLeaveItsTotalsAsARecomputation) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 6;
    // All bills and receipts below belong to this one partner, so the threads compete for the same
    // totals row.
    partner(2);
    for (int t = 0; t < kThreads; ++t) {
        // Each thread has a bill (alternately receivable and payable) settled by its own
        // receipt, and a second bill that it deletes.
        sale(1000 + t, t % 2, 2, 100 + t);
        sale(2000 + t, 0, 2, 7 + t);
        charge(3000 + t, t % 2, 2, 30, 30);
        chargeLine(3000 + t, 3000 + t, 1000 + t, 30);
        // The receipt's 30 has to be counted into its bill before the threads start, as the rows
        // above were inserted directly.
        RecalcBillBalance(*conn, {BalanceKind::Charge, 3000 + t});
    }
    std::vector<std::thread> threads;
    // Sized before the threads start, and each thread appends only to its own element, so no lock
    // is needed.
    std::vector<QStringList> results(kThreads);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &results] {
            auto run = [&](int kind, int operation, int key) {
                results[t] << ApplyBillOperation(kind, operation, key, QString("操作员%1").arg(t));
            };
            // A round voids the bill while its receipt is still in force, then the receipt, and
            // restores them in the same order. Both are in force again at its end, so the next
            // round can repeat it.
            for (int r = 0; r < kRounds; ++r) {
                run(BillKind::Sale, BillOperationCode::Void, 1000 + t);
                run(BillKind::Charge, BillOperationCode::Void, 3000 + t);
                run(BillKind::Sale, BillOperationCode::Unvoid, 1000 + t);
                run(BillKind::Charge, BillOperationCode::Unvoid, 3000 + t);
            }
            run(BillKind::Sale, BillOperationCode::Delete, 2000 + t);
            run(BillKind::Charge, BillOperationCode::Delete, 3000 + t);
            // The upper half leaves its bill void.
            if (t >= kThreads / 2)
                run(BillKind::Sale, BillOperationCode::Void, 1000 + t);
        });
    for (std::thread& thread : threads)
        thread.join();

    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(t);
        const QStringList& r = results[t];
        // An empty text means success, so the number of empty results must equal the number of
        // operations.
        EXPECT_EQ(r.count(QString()), r.size()) << r.join('|').toStdString();
        // With the receipt deleted the bill is fully open again, at 100 + t. This also holds for
        // the bills left void, since voiding does not alter a bill's own amounts.
        expectSale(saleAmounts(1000 + t), {100.0 + t, 0, 100.0 + t, 0, 0, 0, 0});
    }
    // A fresh recomputation from the bills in force.
    auto fresh = conn->prepare(
        "select ifnull(sum(case when billtype=0 then j_w_amt end),0),ifnull(sum(case when "
        "billtype=1 then j_w_amt end),0) from ss_sale where billstate=0 and companyid=2");
    ASSERT_TRUE(fresh.step());
    const double receivable = fresh.value(0).toDouble(), payable = fresh.value(1).toDouble();
    // The totals were updated step by step by competing threads; a lost update would make them
    // differ from this sum.
    expectTotals(totals(2), {receivable, payable, receivable - payable});
    // Bills 1000 to 1003 stay in force: 100 and 102 receivable, 101 and 103 payable.
    EXPECT_DOUBLE_EQ(receivable, 202);
    EXPECT_DOUBLE_EQ(payable, 204);
    // One row per successful operation: 4 in each of 6 rounds plus 2 deletes make 26 per thread,
    // 208 for eight, and the 4 final voids bring it to 212.
    EXPECT_EQ(logRows(), kThreads * (4 * kRounds + 2) + 4);
    // Log keys are handed out while threads compete, so two operations must not receive the same
    // one.
    EXPECT_EQ(count("select count(distinct logid) from xt_log"), logRows());
    EXPECT_EQ(ReadTestErrorLog(), QString());
}

} // namespace

// The abnormal-quantity write-off and the loss-quantity adjustment of one product line.
#include "data/LineAdjustPosting.h"
#include "data/Balances.h"
#include "tests/data/LineAdjustFixture.h"
#include "tests/support/ErrorLogText.h"

#include <gtest/gtest.h>

namespace arap {
namespace {

using test::LineAdjustTest;
using test::SaleAmounts;

LineAdjustEntry abnormal(double qty) {
    return {LineAdjustKind::AbnormalQuantity, 10, 100, qty, false};
}
// The quantity is given without a sign and the flag carries the direction: loss(2) raises the loss
// of 3 to 5, loss(2, true) lowers it to 1 and is logged as -2.
LineAdjustEntry loss(double qty, bool decrease = false) {
    return {LineAdjustKind::LossQuantity, 10, 100, qty, decrease};
}

// One entry and what it must leave behind: the line's two abnormal columns, then the bill's two
// abnormal totals. `log` is just the first of the five fields lastLogText() joins.
struct AbnormalCase {
    double entry;
    double abqty, abamt, a_t_qty, a_t_amt;
    const char* log;
};

// The amounts follow the price of 2.5. Writing off 3 of 10 leaves 7 on the line, worth 17.5, while
// the bill goes from 12 to 9 and from 30 to 30 - 7.5 = 22.5. The bill's totals start above the
// line's, so copying the line's values into the bill would show.
TEST_F(LineAdjustTest, AbnormalWriteOffLowersTheLineAndTheBillTotals) {
    const AbnormalCase cases[] = {
        {3, 7, 17.5, 9, 22.5, "【核销】异常数量(3)10→7"},
        {10, 0, 0, 2, 5, "【核销】异常数量(10)10→0"},
        {0, 10, 25, 12, 30, "【核销】异常数量(0)10→10"},
        {0.1, 9.9, 24.75, 11.9, 29.75, "【核销】异常数量(0.1)10→9.9"},
    };
    // The cases share one bill and line, so the four columns under test are put back before each
    // posting. The log is left to grow, which does no harm because lastLogText() reads the highest
    // key.
    for (const AbnormalCase& c : cases) {
        conn->execute("update ss_saledetail set abqty=10,abamt=25");
        conn->execute("update ss_sale set a_t_qty=12,a_t_amt=30");
        const LinePostingResult result = PostAbnormalQuantity(abnormal(c.entry), session);
        // An empty message means the posting went through. ASSERT stops here on a refusal, as the
        // checks below would then judge a line that was not returned.
        ASSERT_EQ(result.message, QString()) << c.entry;
        // This value comes from the line the posting hands back and the ones below from the
        // tables, so both the returned row and the stored rows are covered.
        EXPECT_DOUBLE_EQ(result.line.value("abqty").toDouble(), c.abqty);
        EXPECT_DOUBLE_EQ(column("ss_saledetail", "saledetailid", 100, "abamt").toDouble(), c.abamt);
        EXPECT_DOUBLE_EQ(column("ss_sale", "saleid", 10, "a_t_qty").toDouble(), c.a_t_qty);
        EXPECT_DOUBLE_EQ(column("ss_sale", "saleid", 10, "a_t_amt").toDouble(), c.a_t_amt);
        // The quote marks in the bill code and in the operator's name have to arrive unchanged,
        // which fails if either is pasted into a statement as text.
        EXPECT_EQ(lastLogText(), QString("%1|YS'10|10|0|管'理员").arg(QString::fromUtf8(c.log)));
    }
    // Nothing but the abnormal columns moves.
    expectSale(saleAmounts(10), {100, 40, 60, 0, 0, 0, 0});
}

// `entry`, `decrease` and `tax` are the input and the rest is expected. `p_t_amt` stands for both
// the bill's p_t_amt and its p_w_amt, which are equal because bill() starts with nothing invoiced.
struct LossCase {
    double entry;
    bool decrease, tax;
    double lossrate, lossqty, lossamt, t_amt, j_w_amt, l_t_amt, l_t_qty, p_t_amt;
    const char* cnamt;
    const char* log;
};

// First case traced: 2 more lost at 2.5 is 5, so the loss amount goes from 7.5 to 12.5, the bill
// from 100 to 95 and its open part from 60 to 55. The rate gains 2 / 10, from 0.3 to 0.5. A
// decrease runs the same sums the other way.
TEST_F(LineAdjustTest, LossAdjustmentCarriesIntoTheBillAndThePartner) {
    const LossCase cases[] = {
        {2, false, false, 0.5, 5, 12.5, 95, 55, 12.5, 5, 0, "玖拾伍元整", "【调整】损耗数量(2)3→5"},
        {2, true, false, 0.1, 1, 2.5, 105, 65, 2.5, 1, 0, "壹佰零伍元整", "【调整】损耗数量(-2)3→1"},
        {0, false, false, 0.3, 3, 7.5, 100, 60, 7.5, 3, 0, "壹佰元整", "【调整】损耗数量(0)3→3"},
        {2, false, true, 0.5, 5, 12.5, 95, 55, 12.5, 5, 95, "玖拾伍元整", "【调整】损耗数量(2)3→5"},
    };
    // Bill and line are rebuilt under the same keys because the tax flag differs between cases.
    // The partner's row is not reset, so its totals must be worked out from the bills: a
    // difference added to the previous case's result would not match.
    for (const LossCase& c : cases) {
        conn->execute("delete from ss_sale");
        conn->execute("delete from ss_saledetail");
        bill(10, c.tax);
        line(100, 10, 10, 3, 7.5, 0.3);
        const LinePostingResult result = PostLossQuantity(loss(c.entry, c.decrease), session);
        ASSERT_EQ(result.message, QString()) << c.log;
        EXPECT_DOUBLE_EQ(result.line.value("lossrate").toDouble(), c.lossrate) << c.log;
        EXPECT_DOUBLE_EQ(result.line.value("lossqty").toDouble(), c.lossqty);
        EXPECT_DOUBLE_EQ(result.line.value("lossamt").toDouble(), c.lossamt);
        const SaleAmounts after = saleAmounts(10);
        EXPECT_DOUBLE_EQ(after.t_amt, c.t_amt) << c.log;
        EXPECT_DOUBLE_EQ(after.j_w_amt, c.j_w_amt);
        // A bill without tax keeps 0 here whatever the loss does; just the taxed case moves, from
        // 100 to 95.
        EXPECT_DOUBLE_EQ(after.p_t_amt, c.p_t_amt);
        EXPECT_DOUBLE_EQ(after.p_w_amt, c.p_t_amt);
        EXPECT_DOUBLE_EQ(column("ss_sale", "saleid", 10, "l_t_amt").toDouble(), c.l_t_amt);
        EXPECT_DOUBLE_EQ(column("ss_sale", "saleid", 10, "l_t_qty").toDouble(), c.l_t_qty);
        // bill() inserts no cnamt, so the case with an entry of 0 shows that the amount in words
        // is written even when the total stays at 100.
        EXPECT_EQ(column("ss_sale", "saleid", 10, "cnamt").toString(), QString::fromUtf8(c.cnamt));
        // The digit places follow the new total.
        EXPECT_EQ(column("ss_sale", "saleid", 10, "coalesce(b1,'')||s1||y1||j1||f1").toString(),
                  QString::number(qRound(c.t_amt * 100)));
        // The partner has this one bill, so its totals repeat the bill's open amount after the
        // adjustment.
        expectTotals(totals(1), {c.j_w_amt, 0, c.j_w_amt});
        EXPECT_EQ(lastLogText(), QString("%1|YS'10|10|0|管'理员").arg(QString::fromUtf8(c.log)));
    }
}

// What a line and its bill lose is what their amounts give up, at the decimals both are stored
// at: under a setting of 2, a loss of 0.01 over a loss of 0.0049 makes 0.0149, as 100.0049 makes
// 99.9949, so amount and loss still add up to what they did.
TEST_F(LineAdjustTest, ALossMovesAtTheDecimalsItsAmountsAreStoredAt) {
    // The fixture's bill and line hold the keys 10 and 100, so they must go before rows with these
    // keys are inserted again.
    conn->execute("delete from ss_sale");
    conn->execute("delete from ss_saledetail");
    bill(10, false);
    line(100, 10, 40, 3, 0.0049, 0.1);
    // line() fixes the price at 2.5 and works the amount out from it. Both are overwritten here so
    // that a loss of 1 is worth exactly 0.01 against an amount with four decimals.
    conn->execute("update ss_saledetail set newprice=0.01,amt=100.0049");
    // The bill is brought to the same amount as its line and made fully open, with the same loss
    // amount, so one subtraction of 0.01 must show in both rows.
    conn->execute("update ss_sale set t_amt=100.0049,j_y_amt=0,j_w_amt=100.0049,l_t_amt=0.0049");
    ASSERT_EQ(PostLossQuantity(loss(1), session).message, QString());
    const auto stored = [&](const char* table, const char* key, int id, const char* col) {
        return column(table, key, id, col).toDouble();
    };
    // The tolerance allows for binary fractions but is far below the fourth decimal. Rounding to
    // the setting of 2 would store 99.99 and 0.01 and fail here.
    EXPECT_NEAR(stored("ss_saledetail", "saledetailid", 100, "amt"), 99.9949, 1e-9);
    EXPECT_NEAR(stored("ss_saledetail", "saledetailid", 100, "lossamt"), 0.0149, 1e-9);
    EXPECT_NEAR(stored("ss_sale", "saleid", 10, "t_amt"), 99.9949, 1e-9);
    EXPECT_NEAR(stored("ss_sale", "saleid", 10, "l_t_amt"), 0.0149, 1e-9);
}

// Each change adds its own rounded rate, so three thirds stay below the whole.
TEST_F(LineAdjustTest, LossRateIsTheSumOfRoundedChanges) {
    // With a quantity of 3 and no loss yet, each posting of 1 adds 1 / 3 rounded to 0.33, giving
    // 0.33, 0.66 and 0.99. A rate worked out afresh from the total loss would end at 3 / 3 = 1.
    // The third posting uses up the remainder exactly, which is allowed.
    conn->execute("update ss_saledetail set qty=3,lossqty=0,lossamt=0,lossrate=0");
    for (const double expected : {0.33, 0.66, 0.99}) {
        const LinePostingResult result = PostLossQuantity(loss(1), session);
        ASSERT_EQ(result.message, QString());
        EXPECT_DOUBLE_EQ(result.line.value("lossrate").toDouble(), expected);
    }
}

// A posting works from the rows as stored when it runs, not from what a window read before.
TEST_F(LineAdjustTest, PostingsKeepChangesSavedMeanwhile) {
    // The same entry is posted twice on purpose. The second must start from the stored 7 and reach
    // 4, with the bill at 12 - 3 - 3 = 6; starting again from 10 would leave 7.
    ASSERT_EQ(PostAbnormalQuantity(abnormal(3), session).message, QString());
    ASSERT_EQ(PostAbnormalQuantity(abnormal(3), session).message, QString());
    EXPECT_DOUBLE_EQ(column("ss_saledetail", "saledetailid", 100, "abqty").toDouble(), 4);
    EXPECT_DOUBLE_EQ(column("ss_sale", "saleid", 10, "a_t_qty").toDouble(), 6);
    // The part before the first bar is the log's own text, so the numbers before and after the
    // posting can be checked without the bill and operator fields.
    EXPECT_EQ(lastLogText().section('|', 0, 0), QString("【核销】异常数量(3)7→4"));
    ASSERT_EQ(PostLossQuantity(loss(2), session).message, QString());
    ASSERT_EQ(PostLossQuantity(loss(1, true), session).message, QString());
    EXPECT_DOUBLE_EQ(column("ss_saledetail", "saledetailid", 100, "lossqty").toDouble(), 4);
    // Two more lost and one taken back nets a loss of 1 at 2.5, so the open amount is 60 - 5 + 2.5
    // = 57.5.
    EXPECT_EQ(saleAmounts(10).j_w_amt, 57.5);
    EXPECT_EQ(lastLogText().section('|', 0, 0), QString("【调整】损耗数量(-1)5→4"));
}

// `expected` is a QString rather than a char pointer, so the table can mix literals with the
// shared text `gone`.
struct RefusalCase {
    const char* what;
    LineAdjustEntry entry;
    QString expected;
};

TEST_F(LineAdjustTest, RefusalsWriteNothing) {
    const QString gone = QStringLiteral("单据状态已改变或已删除！");
    // The limits come from the fixture's line: 10 abnormal, a quantity of 10 and a loss of 3. That
    // leaves 7 that can still be lost, so 7.5 is refused, as is taking back 3.5 of 3. An abnormal
    // 10.001 is refused too, so the entry is not rounded to two decimals first.
    const RefusalCase cases[] = {
        {"abnormal above the remainder", abnormal(10.001),
         "核销异常数量不能大于剩余异常数量，请重新输入本次核销异常数量！"},
        {"negative abnormal", abnormal(-1), "本次核销异常数量不能为负数！"},
        {"loss above the remainder", loss(7.5), "调整损耗数量不能大于剩余损耗数量，请重新输入本次调整损耗数量！"},
        {"decrease above the loss", loss(3.5, true),
         "调整损耗数量不能大于已损耗数量，请重新输入本次调整损耗数量！"},
        {"negative loss", loss(-1), "本次调整损耗数量不能为负数！"},
        {"line gone", {LineAdjustKind::LossQuantity, 10, 999, 1, false}, gone},
        {"bill gone", {LineAdjustKind::AbnormalQuantity, 11, 100, 1, false},
         "保存失败！该单据已被其他操作员删除，请关闭后重新打开！"},
    };
    // One snapshot serves every refusal below, including those for the clerk, and is compared once
    // at the end. The accepted entries in between go to CheckLineAdjustEntry, which is given its
    // numbers directly.
    const QString before = rowsText();
    for (const RefusalCase& c : cases) {
        // Both postings share one signature, so the entry's kind can pick the function and a
        // single loop covers the two.
        const auto post = c.entry.kind == LineAdjustKind::AbnormalQuantity ? &PostAbnormalQuantity
                                                                           : &PostLossQuantity;
        const LinePostingResult result = post(c.entry, session);
        EXPECT_EQ(result.message, c.expected) << c.what;
        EXPECT_TRUE(result.line.isEmpty());
    }
    // Limits are inclusive.
    EXPECT_EQ(CheckLineAdjustEntry(loss(7), {10, 0, 3}), QString());
    // The three numbers act as line quantity, abnormal quantity and loss. An increase is capped by
    // the first less the third (10 - 3 = 7), a decrease by the third (3) and an abnormal write-off
    // by the second (5).
    EXPECT_EQ(CheckLineAdjustEntry(loss(3, true), {10, 0, 3}), QString());
    EXPECT_EQ(CheckLineAdjustEntry(abnormal(5), {12, 5, 0}), QString());

    // A copy with another role, so the administrator's session stays as it was. The entries are
    // within the limits, which leaves the role as the reason for the refusal.
    SessionState clerk = session;
    clerk.OperatorRole = QStringLiteral("其他权限");
    EXPECT_NE(PostAbnormalQuantity(abnormal(1), clerk).message, QString());
    EXPECT_NE(PostLossQuantity(loss(1), clerk).message, QString());
    EXPECT_EQ(rowsText(), before);
    // A refusal is an answer to the operator and not a failure, so it leaves no error-log line.
    EXPECT_TRUE(test::ErrorLogLines().isEmpty());
}

// A failure in any statement leaves every row as it was and one error-log line.
TEST_F(LineAdjustTest, FailureInAnyStatementRollsEverythingBack) {
    // Each event breaks a different statement of a posting. The column named after "of" limits the
    // trigger to updates that set it, which tells the abnormal posting's update of ss_sale from
    // the loss posting's.
    const char* events[] = {"before update on ss_saledetail", "before update of a_t_qty on ss_sale",
                            "before update of t_amt on ss_sale", "before update on aa_company",
                            "before insert on xt_log"};
    int n = 0;
    for (const char* event : events) {
        const QString trigger = QString("forced_%1").arg(++n);
        // In SQLite an abort undoes only the statement that failed and leaves the transaction
        // open. Rows changed by earlier statements therefore go back only if the posting rolls
        // back itself.
        conn->execute(QString("create trigger %1 %2 begin select raise(abort,'forced failure'); end")
                          .arg(trigger, event));
        const QString before = rowsText();
        // The error log grows from event to event, so the count before the posting is what the one
        // new line is measured against.
        const int logLines = int(test::ErrorLogLines().size());
        // Only the a_t_qty event needs the abnormal posting; the other statements are all reached
        // by a loss.
        const auto post = QString(event).contains("a_t_qty") ? &PostAbnormalQuantity
                                                             : &PostLossQuantity;
        const LineAdjustEntry entry = post == &PostAbnormalQuantity ? abnormal(1) : loss(1);
        EXPECT_EQ(post(entry, session).message, QString("保存失败！")) << event;
        EXPECT_EQ(rowsText(), before) << event;
        const QStringList lines = test::ErrorLogLines();
        // ASSERT, because last() on an empty list is not allowed.
        ASSERT_EQ(lines.size(), logLines + 1) << event;
        EXPECT_TRUE(lines.last().contains("5_10000")) << lines.last().toStdString();
        // The trigger must go before the next event, or the next posting could fail at this
        // statement instead of its own.
        conn->execute(QString("drop trigger %1").arg(trigger));
    }
}

// A loss posting lowers the bill's amount: inside its transaction it is judged against the
// bill as stored, with the documents set against it, so a bill is never left settled, invoiced
// or written off above its amount; a void bill is not touched at all. Bills entered at 4
// decimals are judged, and moved, at the decimals they hold under the setting of 2: one open by
// 0.0051 does not take a loss of 0.01, one open by 0.01 takes it to exactly 0.
TEST_F(LineAdjustTest, APostingNeverTakesTheBillBelowWhatIsSetAgainstIt) {
    // Which kind of document the switch below sets against the bill before the posting runs.
    enum Against { Nothing, Settled, Invoiced, WrittenOff };
    // `amount` and `price` come last with defaults, so just the cases about decimals name them.
    // `after` stays empty for a refusal, where the rows are compared as a whole instead.
    struct Case {
        const char* what;
        int state;
        Against against;
        double amountAgainst;
        LineAdjustEntry entry;
        const char* refusal; // empty: posted
        SaleAmounts after;
        double amount = 100;
        double price = 2.5;
    } cases[] = {
        {"void", 2, Nothing, 0, loss(20), "保存失败！该单据已被其他操作员作废，请关闭后重新打开！", {}},
        {"void, abnormal", 2, Nothing, 0, abnormal(1),
         "保存失败！该单据已被其他操作员作废，请关闭后重新打开！", {}},
        {"settled in full", 0, Settled, 100, loss(20),
         "调整后的单据金额将小于已收款金额，请先删除收款单号【ss_charge-1】！", {}},
        {"settled above the new amount", 0, Settled, 60, loss(20),
         "调整后的单据金额将小于已收款金额，请先删除收款单号【ss_charge-1】！", {}},
        {"settled up to the new amount", 0, Settled, 50, loss(20), "", {50, 50, 0, 50, 0, 50, 0}},
        {"partly settled", 0, Settled, 40, loss(20), "", {50, 40, 10, 50, 0, 50, 0}},
        {"invoiced in full", 0, Invoiced, 100, loss(20),
         "调整后的单据金额将小于已开票金额，请先删除开票单号【ss_invoice-1】！", {}},
        {"partly invoiced", 0, Invoiced, 30, loss(20), "", {50, 0, 50, 50, 30, 20, 0}},
        {"written off in full", 0, WrittenOff, 100, loss(20),
         "调整后的单据金额将小于已销账金额，请先删除销账单号【XZ1】！", {}},
        {"partly written off", 0, WrittenOff, 30, loss(20), "", {20, 0, 20, 20, 0, 20, 30}},
        {"settled in full, loss decreased", 0, Settled, 100, loss(0, true), "",
         {100, 100, 0, 100, 0, 100, 0}},
        {"settled, open by 0.0051", 0, Settled, 99.9949, loss(1),
         "调整后的单据金额将小于已收款金额，请先删除收款单号【ss_charge-1】！", {}, 100, 0.01},
        {"settled, open by 0.0049", 0, Settled, 99.9951, loss(1),
         "调整后的单据金额将小于已收款金额，请先删除收款单号【ss_charge-1】！", {}, 100, 0.01},
        {"settled, open by 0.01 of a four-decimal amount", 0, Settled, 99.9949, loss(1), "",
         {99.9949, 99.9949, 0, 99.9949, 0, 99.9949, 0}, 100.0049, 0.01},
        {"invoiced, open to invoice by 0.0051", 0, Invoiced, 99.9949, loss(1),
         "调整后的单据金额将小于已开票金额，请先删除开票单号【ss_invoice-1】！", {}, 100, 0.01},
        {"written off, open by 0.0051", 0, WrittenOff, 99.9949, loss(1),
         "调整后的单据金额将小于已销账金额，请先删除销账单号【XZ1】！", {}, 100, 0.01},
        {"written off, open by 0.01 of a four-decimal amount", 0, WrittenOff, 99.9949, loss(1),
         "", {0, 0, 0, 0, 0, 0, 99.9949}, 100.0049, 0.01},
    };
    // The decimal cases turn on stored values: 100 less a loss of 0.01 is 99.99, which is below
    // the 99.9949 set against it and is refused. Rounded to two decimals, 99.9949 would read 99.99
    // and wrongly fit. From 100.0049 the same loss lands on exactly 99.9949 and is posted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* table : {"ss_sale", "ss_saledetail", "ss_charge", "ss_chargedetail",
                                  "ss_invoice", "ss_invoicedetail", "ss_badact", "xt_log"})
            conn->execute(QString("delete from %1").arg(table));
        sale(10, 0, 1, c.amount, true, c.state);
        // 40 at 2.5: a loss of 20 takes 50 off the line and the bill.
        line(100, 10, 40, 0, 0, 0);
        // This changes just the price; the line's amount stays at the 40 * 2.5 = 100 that line()
        // stored. At 0.01 a loss of 1 is then worth 0.01.
        conn->execute("update ss_saledetail set newprice=?", {c.price});
        // Each branch inserts the document first and recalculates afterwards, so that the bill's
        // own columns agree with the rows set against it. Document 1 is the one the refusal texts
        // name.
        switch (c.against) {
        case Nothing:
            break;
        case Settled:
            charge(1, 0, 1, c.amountAgainst);
            chargeLine(1, 1, 10, c.amountAgainst);
            RecalcBillBalance(*conn, {BalanceKind::Charge, 1});
            break;
        case Invoiced:
            invoice(1, 0, 1, c.amountAgainst);
            invoiceLine(1, 1, 10, c.amountAgainst);
            RecalcBillBalance(*conn, {BalanceKind::Invoice, 1});
            break;
        // A write-off comes off the bill's amount itself: 100 less 30 leaves 70, and a loss of 50
        // then leaves 20, with the 30 kept in the last column.
        case WrittenOff:
            writeOff(1, 10, c.amountAgainst);
            RecalcBillBalance(*conn, {BalanceKind::WriteOff, 1});
            break;
        }
        // Taken after the documents are in place, so that only the posting can make a difference.
        const QString before = rowsText();
        const auto post = c.entry.kind == LineAdjustKind::AbnormalQuantity ? &PostAbnormalQuantity
                                                                           : &PostLossQuantity;
        const LinePostingResult result = post(c.entry, session);
        EXPECT_EQ(result.message, QString::fromUtf8(c.refusal));
        // An empty text starts with its terminator, so this is false for the cases that must post.
        if (*c.refusal) {
            EXPECT_EQ(rowsText(), before);
            continue;
        }
        expectSale(saleAmounts(10), c.after);
        // No bill in force settled, invoiced or written off beyond its amount.
        const SaleAmounts a = saleAmounts(10);
        // There is no tolerance here: where the bill is used up exactly, even a tiny negative
        // remainder from binary subtraction would fail.
        EXPECT_GE(a.j_w_amt, 0);
        EXPECT_GE(a.p_w_amt, 0);
    }
}

// A bill an earlier version left below what settles it can still be raised by a loss decrease;
// a further loss is refused.
TEST_F(LineAdjustTest, ABillLeftBelowItsReceiptsCanBeRaisedButNotLowered) {
    conn->execute("delete from ss_sale");
    conn->execute("delete from ss_saledetail");
    // The bill stands at 100 with a line of 40 of which 20 are already lost, so there is a loss
    // that can be taken back.
    sale(10, 0, 1, 100);
    line(100, 10, 40, 20, 50, 0.5);
    charge(1, 0, 1, 100);
    chargeLine(1, 1, 10, 100);
    RecalcBillBalance(*conn, {BalanceKind::Charge, 1});
    // The amount is forced down after the recalculation, which would otherwise work the columns
    // out again. The bill is now 50 with 100 received, open by -50.
    conn->execute("update ss_sale set t_amt=50,j_w_amt=-50 where saleid=10");
    // The loss quantity itself is within the line's limits; the refusal comes from the receipts,
    // as 50 - 2.5 is even further below 100.
    EXPECT_EQ(PostLossQuantity(loss(1), session).message,
              QStringLiteral("调整后的单据金额将小于已收款金额，请先删除收款单号【ss_charge-1】！"));
    // Taking back 10 at 2.5 adds 25: the amount rises to 75 and the open part to -25. It is still
    // negative but moving the right way, so a rule that simply forbids a negative result would be
    // wrong here.
    ASSERT_EQ(PostLossQuantity(loss(10, true), session).message, QString());
    EXPECT_DOUBLE_EQ(saleAmounts(10).t_amt, 75);
    EXPECT_DOUBLE_EQ(saleAmounts(10).j_w_amt, -25);
}

} // namespace
} // namespace arap

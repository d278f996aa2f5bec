// The write-off bill's checks and its save as a new ss_badact row.
#include "bills/SS_SaleInfo4Model.h"
#include "data/LineAdjustPosting.h"
#include "tests/data/LineAdjustFixture.h"
#include "tests/support/ErrorLogText.h"

#include <gtest/gtest.h>

namespace arap {
namespace {

using test::SaleAmounts;

// Runs the write-off check and save directly, without the window, against the fixture's database.
// SetUp adds a second bill and a staff row; the tests then pass entry() values to
// CheckWriteOffEntry or BuildWriteOffSavePackage and read back the stored row, log, bill amounts
// and partner totals. Refused and failed saves are judged by comparing rowsText() before and
// after. Tests that loop over cases share one database, so they delete or rebuild rows between
// rounds to keep one case out of the next.
class WriteOffSaveTest : public test::LineAdjustTest {
public:
    // The base SetUp has to run first, as the statements here use its connection and session. The
    // doubled quote in the SQL stores the name 张'三, the same text entry() passes. The unit is
    // cleared so that digit columns hold digits alone unless a case sets one.
    void SetUp() override {
        LineAdjustTest::SetUp();
        sale(11, 1, 1, 80, true);
        // The person in charge the window picks.
        conn->execute("insert into aa_staff(staffid,name,useflag,jbr_flag) values(2,'张''三',0,1)");
        session.AmountUnitText.clear();
    }
    /// A write-off of `amount` on bill `saleId` of `side` as the window would fill it.
    static WriteOffEntry entry(qint64 saleId, int side, double amount, double open) {
        // Filled by position, so the order must follow WriteOffEntry's fields. The two dates
        // differ by a day so that swapping them would show in the stored row, and the empty number
        // asks the save to make one.
        return {side,
                saleId,
                open,
                QDate(2026, 3, 4),
                QString(),
                amount,
                QDate(2026, 3, 5),
                QStringLiteral("坏账"),
                QStringLiteral("张'三"),
                QStringLiteral("备'注")};
    }
    // Joins the fourteen digit columns from the lowest place upward. In SQL a null operand makes
    // the whole || result null, so one null column would empty the text; unused places must
    // therefore hold empty strings.
    QString digits(int id) {
        return conn->scalar("select f1||','||j1||','||y1||','||s1||','||b1||','||q1||','||w1||','||"
                            "sw1||','||bw1||','||qw1||','||yy1||','||sy1||','||by1||','||qy1 "
                            "from ss_badact where badactid=?",
                            {id})
            .toString();
    }
    // The column text is pasted into the statement, so a caller may also pass an expression such
    // as several columns joined with ||.
    QString badact(int id, const QString& column) {
        return conn->scalar(QString("select %1 from ss_badact where badactid=?").arg(column), {id})
            .toString();
    }
};

TEST_F(WriteOffSaveTest, EntryChecksInTheirOrder) {
    // The limit is the open amount carried in the entry: 60.01 against 60 is refused, exactly 60
    // passes. Zero passes here too; only the save refuses it.
    const struct {
        WriteOffEntry entry;
        QString expected;
    } cases[] = {
        {entry(10, 0, 60.01, 60), "核销金额不能大于待收金额！"},
        {entry(11, 1, 80.5, 80), "核销金额不能大于待付金额！"},
        {entry(10, 0, -1, 60), "销账金额不能为负数！"},
        {entry(10, 0, 60, 60), ""},
        {entry(10, 0, 0, 60), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckWriteOffEntry(c.entry, 2), c.expected);
    // The amount of 1 is valid, so the missing reason alone can cause the message.
    WriteOffEntry noReason = entry(10, 0, 1, 60);
    noReason.xzyy_name.clear();
    EXPECT_EQ(CheckWriteOffEntry(noReason, 2), QString("销账原因不能为空，请重新选择！"));
}

struct RowCase {
    double amount;
    // Text put in the place just above the highest digit; empty leaves that place empty.
    const char* unit;
    // Amount expected in the row after rounding, e.g. 0.005 becomes 0.01.
    double t_amt;
    const char* cnamt;
    // Expected digits() text, lowest place first: 1234.5 gives 0,5,4,3,2,1 and then empty places.
    const char* digits;
};

TEST_F(WriteOffSaveTest, SavedRowCarriesRoundedAmountCapitalsAndDigits) {
    const RowCase cases[] = {
        {1234.5, "", 1234.5, "壹仟贰佰叁拾肆元伍角", "0,5,4,3,2,1,,,,,,,,"},
        {1234.5, "￥", 1234.5, "壹仟贰佰叁拾肆元伍角", "0,5,4,3,2,1,￥,,,,,,,"},
        {0.005, "", 0.01, "壹分", "1,0,0,,,,,,,,,,,"},
    };
    for (const RowCase& c : cases) {
        // Raises the open amount to 2000 so that 1234.5 fits, and resets the written-off amount to
        // agree with the emptied ss_badact.
        conn->execute("update ss_sale set o_t_amt=2000,t_amt=2000,j_y_amt=0,j_w_amt=2000,x_y_amt=0");
        conn->execute("delete from ss_badact");
        session.AmountUnitText = QString::fromUtf8(c.unit);
        const SaveResult result = BuildWriteOffSavePackage(entry(10, 0, c.amount, 2000), session);
        ASSERT_TRUE(result.saved()) << result.msg.toStdString();
        const int id = result.m_pkid;
        EXPECT_DOUBLE_EQ(badact(id, "t_amt").toDouble(), c.t_amt);
        EXPECT_EQ(badact(id, "cnamt"), QString::fromUtf8(c.cnamt));
        EXPECT_EQ(digits(id), QString::fromUtf8(c.digits));
        // One joined text checks nine columns: after the operator's name, "010" is billtype 0
        // followed by saleid 10, and the last 0 is billsource.
        EXPECT_EQ(badact(id, "billdate||actdate||op_name||billtype||saleid||xzyy_name||jbr_name||"
                             "m_remark||billsource"),
                  QString("2026-03-042026-03-05管'理员010坏账张'三备'注0"));
    }
}

TEST_F(WriteOffSaveTest, NumbersLogsAndRecomputesTheBillAndPartner) {
    WriteOffEntry typed = entry(10, 0, 30, 60);
    typed.billcode = QStringLiteral("XZ-手'写");
    typed.jbr_name.clear();
    const SaveResult first = BuildWriteOffSavePackage(typed, session);
    ASSERT_TRUE(first.saved()) << first.msg.toStdString();
    EXPECT_EQ(badact(first.m_pkid, "billcode"), typed.billcode);
    // A cleared person in charge is stored as null, not as empty text.
    EXPECT_TRUE(conn->scalar("select jbr_name from ss_badact where badactid=?", {first.m_pkid})
                    .isNull());
    EXPECT_EQ(lastLogText(), QString("【新增】单据|XZ-手'写|%1|3|管'理员").arg(first.m_pkid));
    // Total 100 less 30 is 70; with 40 paid, 30 stays open, and the last figure is the 30 written
    // off.
    expectSale(saleAmounts(10), {70, 40, 30, 0, 0, 0, 30});

    // A taken number and an empty one both get the next number of the rule.
    for (const QString& code : {typed.billcode, QString()}) {
        // The taken number belongs to a write-off of the other bill, so numbers must be unique
        // across bills and sides.
        WriteOffEntry again = entry(11, 1, 20, 80);
        again.billcode = code;
        const SaveResult saved = BuildWriteOffSavePackage(again, session);
        ASSERT_TRUE(saved.saved());
        EXPECT_FALSE(saved.m_billcode.isEmpty());
        EXPECT_NE(saved.m_billcode, typed.billcode);
        EXPECT_EQ(badact(saved.m_pkid, "billcode"), saved.m_billcode);
    }
    EXPECT_EQ(conn->scalar("select count(distinct billcode) from ss_badact").toInt(), 3);
    // The payable bill has tax: its to-invoice amounts follow.
    expectSale(saleAmounts(11), {40, 0, 40, 40, 0, 40, 40});
    // 30 open on the receivable bill less 40 on the payable one gives -10.
    expectTotals(totals(1), {30, 40, -10});
}

// The open amount and the state are judged again inside the save.
TEST_F(WriteOffSaveTest, RefusesWhatChangedSinceTheWindowOpened) {
    const QString gone = QStringLiteral("单据状态已改变或已删除！");
    const struct {
        const char* change;
        // Selects the wording: the same change to bill 10 is reported as 待收 for side 0 and 待付 for
        // side 1.
        int side;
        QString expected;
    } cases[] = {
        {"update ss_sale set billstate=2 where saleid=10", 0, gone},
        {"update ss_sale set j_y_amt=90,j_w_amt=10 where saleid=10", 0,
         "核销金额不能大于待收金额！"},
        {"update ss_sale set j_y_amt=90,j_w_amt=10 where saleid=10", 1,
         "核销金额不能大于待付金额！"},
        {"delete from ss_sale where saleid=10", 0, gone},
    };
    for (const auto& c : cases) {
        conn->execute("delete from ss_sale where saleid=10");
        bill(10, false);
        conn->execute(c.change);
        // Taken after the change, so only what the save itself does can make a difference.
        const QString before = rowsText();
        // The entry still claims 60 open, so 30 would pass on that figure; the refusal has to come
        // from the stored bill.
        const SaveResult result = BuildWriteOffSavePackage(entry(10, c.side, 30, 60), session);
        EXPECT_EQ(result.msg, c.expected) << c.change;
        EXPECT_EQ(rowsText(), before) << c.change;
    }
    // A copy, so the fixture's session keeps its role.
    SessionState clerk = session;
    clerk.OperatorRole = QStringLiteral("其他权限");
    EXPECT_FALSE(BuildWriteOffSavePackage(entry(11, 1, 1, 80), clerk).saved());
    EXPECT_EQ(conn->scalar("select count(*) from ss_badact").toInt(), 0);
    // Refusals are answers to the operator and write no error-log line, unlike a failed step.
    EXPECT_TRUE(test::ErrorLogLines().isEmpty());
}

// A write-off that would move nothing at the decimals it is stored at is refused inside the
// save, mostly because the bill closed after the window read it open: nothing is stored and the
// number is not spent, so the next write-off takes it.
TEST_F(WriteOffSaveTest, RefusesAWriteOffOfNothing) {
    // Both right-hand sides read the old values, so bill 10 goes from 40 paid and 60 open to 100
    // paid and 0 open.
    const QStringList closed = {
        "update ss_sale set j_y_amt=j_y_amt+j_w_amt,j_w_amt=0 where saleid in (10,11)"};
    const struct {
        const char* what;
        QStringList changes;
        qint64 saleId;
        int side;
        // 0.00004 rounds to nothing and so gets the same answer as 0.
        double amount;
        // A closed bill gets the message of its side; a bill still open is told that the amount
        // cannot be 0.
        const char* expected;
    } cases[] = {
        {"closed meanwhile, 0 typed", closed, 10, 0, 0, "该应收单已完成收款无需销账！"},
        {"closed meanwhile, payable", closed, 11, 1, 0, "该应付单已完成付款无需销账！"},
        {"closed meanwhile, below a ten-thousandth", closed, 10, 0, 0.00004,
         "该应收单已完成收款无需销账！"},
        {"closed by a write-off of another window",
         {"insert into ss_badact(badactid,billcode,saleid,t_amt) values(90,'XZ-别处',10,60)",
          "update ss_sale set t_amt=40,x_y_amt=60,j_w_amt=0 where saleid=10"},
         10,
         0,
         0,
         "该应收单已完成收款无需销账！"},
        {"still open, 0 typed", {}, 10, 0, 0, "销账金额不能为0！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        conn->execute("delete from ss_badact");
        conn->execute("delete from ss_sale where saleid=10");
        bill(10, false);
        for (const QString& change : c.changes)
            conn->execute(change);
        const QString before = rowsText();
        const SaveResult result =
            BuildWriteOffSavePackage(entry(c.saleId, c.side, c.amount, 60), session);
        EXPECT_EQ(result.msg, QString::fromUtf8(c.expected));
        EXPECT_EQ(result.m_pkid, 0);
        EXPECT_EQ(rowsText(), before);
        // Row 90 is planted by the case of the other window and is not a result of the save.
        EXPECT_EQ(conn->scalar("select count(*) from ss_badact where badactid<>90").toInt(), 0);
    }
    EXPECT_TRUE(test::ErrorLogLines().isEmpty());
    // The number the refused saves took went back with them.
    conn->execute("delete from ss_badact");
    conn->execute("delete from ss_sale where saleid=10");
    bill(10, false);
    const SaveResult saved = BuildWriteOffSavePackage(entry(10, 0, 30, 60), session);
    ASSERT_TRUE(saved.saved()) << saved.msg.toStdString();
    // Ending in -0001 shows that none of the refusals above advanced the counter.
    EXPECT_TRUE(saved.m_billcode.endsWith("-0001")) << saved.m_billcode.toStdString();
}

TEST_F(WriteOffSaveTest, FailureInAnyStepLeavesNothing) {
    int n = 0;
    for (const char* event : {"before insert on ss_badact", "before insert on xt_log",
                              "before update on ss_sale", "before update on aa_company"}) {
        const QString trigger = QString("forced_%1").arg(++n);
        // The trigger aborts one statement of the save, so whatever the save wrote before it must
        // be rolled back as well.
        conn->execute(QString("create trigger %1 %2 begin select raise(abort,'forced failure'); end")
                          .arg(trigger, event));
        const QString before = rowsText();
        // The log grows from round to round, so each failure is measured as exactly one line more
        // than before.
        const qsizetype logLines = test::ErrorLogLines().size();
        const SaveResult result = BuildWriteOffSavePackage(entry(10, 0, 30, 60), session);
        EXPECT_EQ(result.msg, QString("保存失败！")) << event;
        EXPECT_EQ(result.m_pkid, 0);
        EXPECT_EQ(rowsText(), before) << event;
        EXPECT_EQ(conn->scalar("select count(*) from ss_badact").toInt(), 0);
        const QStringList lines = test::ErrorLogLines();
        ASSERT_EQ(lines.size(), logLines + 1) << event;
        EXPECT_TRUE(lines.last().contains("B_10013"));
        // Dropped so that the next round fails only at its own step.
        conn->execute(QString("drop trigger %1").arg(trigger));
    }
}

// A loss adjustment lowers the bill's total; a later write-off keeps that lower base.
TEST_F(WriteOffSaveTest, LossAdjustmentSurvivesALaterWriteOff) {
    ASSERT_EQ(PostLossQuantity({LineAdjustKind::LossQuantity, 10, 100, 2, false}, session).message,
              QString());
    // The loss takes 5 off the total of 100; with 40 paid, 55 stays open.
    expectSale(saleAmounts(10), {95, 40, 55, 0, 0, 0, 0});
    ASSERT_TRUE(BuildWriteOffSavePackage(entry(10, 0, 5, 55), session).saved());
    // 95 less 5 is 90. Starting again from the original 100 would give 95 and undo the loss.
    expectSale(saleAmounts(10), {90, 40, 50, 0, 0, 0, 5});
    ASSERT_TRUE(BuildWriteOffSavePackage(entry(10, 0, 50, 50), session).saved());
    // The written-off figure adds up to 5 + 50 = 55, and the total falls to the 40 already paid.
    expectSale(saleAmounts(10), {40, 40, 0, 0, 0, 0, 55});
}

} // namespace
} // namespace arap

#include "tests/data/SaveEngineFixture.h"

using namespace arap;
using namespace arap::test;

namespace {

/// A new receivable bill of partner 1 over `amount`, with one line.
SaveRequest receivableBill(const QString& code, double amount) {
    SaveRequest p = SaleRequest(SaveUpdateFlag::Insert, 0, code);
    p.m_content =
        Pairs({"billtype", "billstate", "companyid", "o_t_amt", "t_amt", "j_w_amt", "p_t_amt",
               "p_w_amt"},
              {0, 0, 1, amount, amount, amount, amount, amount});
    p.detailBlocks.push_back({"ss_saledetail",
                              "saledetailid",
                              {{Pairs({"goodsid", "qty", "amt"}, {1, 1, amount})}},
                              {},
                              {}});
    return p;
}

/// A new receipt of partner 1 over `amount`, with offset lines {bill key, amount}.
SaveRequest receiptBill(double amount, const QList<QPair<int, double>>& lines) {
    double used = 0;
    for (const auto& l : lines)
        used += l.second;
    SaveRequest p = ChargeRequest(SaveUpdateFlag::Insert, 0, "");
    p.m_content = Pairs({"billtype", "billstate", "companyid", "t_amt", "h_amt", "y_amt"},
                        {0, 0, 1, amount, used, amount - used});
    DetailBlock block{"ss_chargedetail", "chargedetailid", {}, {}, {}};
    for (const auto& l : lines)
        block.insertdata.push_back({Pairs({"saleid", "d_amt"}, {l.first, l.second})});
    p.detailBlocks.push_back(block);
    return p;
}

} // namespace

class SaveSettlementTest : public SaveEngineTest {
protected:
    void SetUp() override {
        SaveEngineTest::SetUp();
        exec("insert into aa_company(companyid,tablecode,name) values(1,'C1','甲公司')");
        storeProducts(1, 20);
    }
    /// "j_y_amt|j_w_amt" of a bill.
    QString settled(int saleid) const {
        return scalar("select j_y_amt||'|'||j_w_amt from ss_sale where saleid=?", {saleid})
            .toString();
    }
};

TEST_F(SaveSettlementTest, NewBillsTakeTheNextNumberWhenTheCodeIsEmptyOrTaken) {
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"", "YS-20261216-0001"},
        {"", "YS-20261216-0002"},
        {"YS-20261216-0001", "YS-20261216-0003"},
        {"ys-20261216-0002", "YS-20261216-0004"}, // letter case does not make a code new
        {"手写-1", "手写-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const SaveResult r = SaveRecord(receivableBill(c.typed, 10));
        EXPECT_EQ(r.msg, "");
        EXPECT_EQ(r.m_billcode, c.stored);
        EXPECT_EQ(scalar("select billcode from ss_sale where saleid=?", {r.m_pkid}).toString(),
                  c.stored);
    }
}

TEST_F(SaveSettlementTest, BillCitedByAReceiptIsRefusedAndNothingIsWritten) {
    ASSERT_TRUE(SaveRecord(receivableBill("", 35)).saved());
    ASSERT_TRUE(SaveRecord(receiptBill(20, {{1, 20}})).saved());

    SaveRequest master = SaleRequest(SaveUpdateFlag::Update, 1, "YS-20261216-0001");
    master.m_content = {{"m_remark", "改"}};
    master.detailBlocks.push_back({"ss_saledetail", "saledetailid", {}, {}, {}});
    SaveRequest linesOnly = SaleRequest(SaveUpdateFlag::Unchanged, 1, "YS-20261216-0001");
    linesOnly.detailBlocks.push_back({"ss_saledetail", "saledetailid", {}, {}, {{1}}});
    for (const SaveRequest& p : {master, linesOnly}) {
        const QString before = snapshot();
        const SaveResult r = SaveRecord(p);
        EXPECT_EQ(r, (SaveResult{"请先删除收款单号【SK-20261216-0001】！", 0, "YS-20261216-0001"}));
        EXPECT_EQ(snapshot(), before);
    }
    EXPECT_TRUE(logLines("B_10013").isEmpty());
    // A new bill of the same partner is not held up.
    EXPECT_TRUE(SaveRecord(receivableBill("", 5)).saved());
}

// The receipt's lines are judged in the order they cite their bills, not by the bills' keys or
// their faults: the first cited that no longer covers its line is named. A bill two lines cite
// takes both: within its open amount it closes, beyond it is refused.
TEST_F(SaveSettlementTest, TheFirstBillTheLinesCiteThatNoLongerCoversThemIsNamed) {
    const struct {
        const char* what;
        QList<QPair<int, double>> lines;
        QString shown; ///< empty: saved
    } cases[] = {
        {"overdrawn bill of the highest key cited first",
         {{3, 50}, {2, 10}, {1, 10}},
         "单据【YS-20261216-0003】的待收金额已改变，请重新选择！"},
        {"void bill of the lowest key cited first",
         {{1, 10}, {2, 10}, {3, 50}},
         "单据【YS-20261216-0001】已作废，请重新选择！"},
        {"bill cited twice beyond its open amount",
         {{2, 20}, {2, 20}},
         "单据【YS-20261216-0002】的待收金额已改变，请重新选择！"},
        {"bill cited twice to its open amount", {{2, 20}, {2, 15}}, ""},
    };
    for (int bill = 1; bill <= 3; ++bill)
        ASSERT_EQ(SaveRecord(receivableBill("", 35)).m_pkid, bill);
    exec("update ss_sale set billstate=2 where saleid=1");
    // Each refused receipt writes nothing, so the next case meets the same bills.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        double amount = 0;
        for (const auto& line : c.lines)
            amount += line.second;
        const QString before = snapshot();
        const SaveResult r = SaveRecord(receiptBill(amount, c.lines));
        EXPECT_EQ(r.msg, c.shown);
        if (c.shown.isEmpty()) {
            EXPECT_EQ(settled(2), "35.0|0.0");
        } else {
            EXPECT_EQ(r.m_pkid, 0);
            EXPECT_EQ(snapshot(), before);
        }
    }
}

// An edit of one line of a receipt over many bills sums every bill it cites afresh; a bill whose
// amounts that leaves as they were keeps its row version, so that a window open on it still
// saves, and the one whose line changed has its version raised once.
TEST_F(SaveSettlementTest, ABillAReceiptLeavesAsItWasKeepsItsRowVersion) {
    constexpr int kBills = 40;
    QList<QPair<int, double>> lines;
    for (int bill = 1; bill <= kBills; ++bill) {
        ASSERT_TRUE(SaveRecord(receivableBill("", 35)).saved());
        lines.append({bill, 10});
    }
    ASSERT_TRUE(SaveRecord(receiptBill(1000, lines)).saved());
    const auto versions = [this] {
        return scalar("select group_concat(saleid||':'||rowver,' ') from (select saleid,rowver "
                      "from ss_sale order by saleid)")
            .toString();
    };
    const QString before = versions();
    const int edited = 7;
    const qint64 editedVersion =
        scalar("select rowver from ss_sale where saleid=?", {edited}).toLongLong();
    SaveRequest p = ChargeRequest(SaveUpdateFlag::Update, 1, "SK-20261216-0001");
    p.m_content = {{"m_remark", "改一行"}};
    p.detailBlocks.push_back(
        {"ss_chargedetail",
         "chargedetailid",
         {},
         {{Pairs({"d_amt"}, {20.0}),
           scalar("select chargedetailid from ss_chargedetail where saleid=?", {edited})
               .toLongLong()}},
         {}});
    ASSERT_EQ(SaveRecord(p).msg, "");
    EXPECT_EQ(settled(edited), "20.0|15.0");
    EXPECT_EQ(settled(edited + 1), "10.0|25.0");
    QString expected = before;
    expected.replace(QString(" %1:%2 ").arg(edited).arg(editedVersion),
                     QString(" %1:%2 ").arg(edited).arg(editedVersion + 1));
    EXPECT_NE(expected, before);
    EXPECT_EQ(versions(), expected);
}

TEST_F(SaveSettlementTest, DeletedOffsetLineGivesItsAmountBackToTheBill) {
    ASSERT_TRUE(SaveRecord(receivableBill("", 35)).saved());     // bill 1
    ASSERT_TRUE(SaveRecord(receivableBill("", 40)).saved());     // bill 2
    ASSERT_TRUE(SaveRecord(receiptBill(50, {{1, 20}})).saved()); // receipt 1, line 1
    ASSERT_TRUE(SaveRecord(receiptBill(10, {{2, 10}})).saved()); // receipt 2, line 2
    EXPECT_EQ(settled(1), "20.0|15.0");
    EXPECT_EQ(settled(2), "10.0|30.0");

    SaveRequest p = ChargeRequest(SaveUpdateFlag::Update, 1, "SK-20261216-0001");
    p.m_content = {{"m_remark", "退回"}};
    // The line of the other receipt (2) is out of this receipt's reach: nothing is given back,
    // nothing is written.
    p.detailBlocks.push_back({"ss_chargedetail", "chargedetailid", {}, {}, {{1}, {2}}});
    const QString before = snapshot();
    EXPECT_EQ(SaveRecord(p).msg,
              QStringLiteral("保存失败！该单据已被其他操作员修改，请关闭后重新打开再修改！"));
    EXPECT_EQ(snapshot(), before);
    p.detailBlocks[0].deldata = {{1}};
    const SaveResult r = SaveRecord(p);
    EXPECT_EQ(r.msg, "");
    EXPECT_EQ(settled(1), "0.0|35.0");
    EXPECT_EQ(settled(2), "10.0|30.0");
    EXPECT_EQ(count("ss_chargedetail"), 1);
    EXPECT_EQ(scalar("select t_s_amt from aa_company where companyid=1").toDouble(), 65.0);
    EXPECT_EQ(scalar("select opcontent from xt_log order by logid desc limit 1").toString(),
              "【修改】主单据、【删除】明细");
}

TEST_F(SaveSettlementTest, AcceptedOffsetSetsTheBillAgainstOpenPrepayments) {
    ASSERT_TRUE(SaveRecord(receiptBill(50, {})).saved()); // receipt 1: 50 prepaid

    ASSERT_TRUE(SaveRecord(receivableBill("", 10)).saved()); // bill 1, offer declined
    EXPECT_EQ(settled(1), "0.0|10.0");

    SaveRecordOptions accepted;
    accepted.offsetCharges = true;
    const SaveResult r = SaveRecord(receivableBill("", 35), accepted); // bill 2
    ASSERT_EQ(r.msg, "");
    EXPECT_EQ(settled(2), "35.0|0.0");
    EXPECT_EQ(scalar("select saleid||'|'||d_amt||'|'||d_remark||'|'||auto_dk from ss_chargedetail")
                  .toString(),
              "2|35.0|自动抵扣|-1");
    EXPECT_EQ(scalar("select h_amt||'|'||y_amt from ss_charge where chargeid=1").toString(),
              "35.0|15.0");

    // An edited bill is offset as well, from what is left.
    SaveRequest edit = SaleRequest(SaveUpdateFlag::Unchanged, 1, "YS-20261216-0001");
    edit.detailBlocks.push_back({"ss_saledetail", "saledetailid", {}, {}, {}});
    ASSERT_TRUE(SaveRecord(edit, accepted).saved());
    EXPECT_EQ(settled(1), "10.0|0.0");
    EXPECT_EQ(scalar("select y_amt from ss_charge where chargeid=1").toDouble(), 5.0);

    // A failure while offsetting takes the whole save back with it.
    exec("create trigger forced before insert on ss_chargedetail "
         "begin select raise(abort,'抵扣失败'); end");
    const QString before = snapshot();
    const SaveResult failed = SaveRecord(receivableBill("", 3), accepted);
    EXPECT_EQ(failed.msg, "保存失败！");
    EXPECT_EQ(snapshot(), before);
    ASSERT_EQ(logLines("B_10013").size(), 1);
    EXPECT_TRUE(logLines("B_10013").first().contains("抵扣失败"));
}

// A receipt of 2.3·10^12 whose lines hold four decimals leaves an unallocated amount that its
// y_amt's double cannot hold: a bill of a little more saved with the offset accepted takes what
// the receipt's rows leave, and neither goes below 0. A line the offset would post beyond the
// receipt is refused inside the save, which then stores nothing.
TEST_F(SaveSettlementTest, TheOffsetOfALargeReceiptTakesNeitherItNorTheBillBelow0) {
    ASSERT_TRUE(SaveRecord(receivableBill("", 5740.9049)).saved());  // bill 1
    ASSERT_TRUE(SaveRecord(receivableBill("", 13814.8583)).saved()); // bill 2
    ASSERT_TRUE(
        SaveRecord(receiptBill(2283275690835.067, {{1, 5740.9049}, {2, 13814.8583}})).saved());
    SaveRecordOptions accepted;
    accepted.offsetCharges = true;
    const SaveResult r = SaveRecord(receivableBill("", 2283275671279.305), accepted); // bill 3
    ASSERT_EQ(r.msg, "");
    EXPECT_EQ(scalar("select amount_sum_text(v) from (select t_amt v from ss_charge union all "
                     "select -d_amt from ss_chargedetail)")
                  .toString(),
              "0.0008");
    EXPECT_GE(scalar("select y_amt from ss_charge").toDouble(), 0.0);
    EXPECT_EQ(scalar("select j_w_amt from ss_sale where saleid=3").toDouble(), 0.002);
    EXPECT_EQ(scalar("select count(*) from ss_sale where j_w_amt<0").toInt(), 0);

    // The receipt shrinks under each line posted to it: the guard refuses the save whole.
    exec("update ss_charge set t_amt=50,h_amt=0,y_amt=50");
    exec("delete from ss_chargedetail");
    exec("create trigger shrinking after insert on ss_chargedetail "
         "begin update ss_charge set t_amt=1 where chargeid=new.chargeid; end");
    const QString before = snapshot();
    const SaveResult refused = SaveRecord(receivableBill("", 30), accepted);
    EXPECT_EQ(refused.msg, QStringLiteral("收款金额不能小于核销金额！"));
    EXPECT_EQ(refused.m_pkid, 0);
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(logLines("B_10013").isEmpty());
}

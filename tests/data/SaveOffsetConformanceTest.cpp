// The automatic offset travels with the one save whose operator accepted it: a receivable bill
// saved with the offer accepted while an imported bill of the same partner and a receipt save on
// other workers. Each save carries its own options, so only that bill is set against the
// prepaid receipt, whatever the order the three run in.
#include "data/SaveRequest.h"
#include "data/SessionState.h"
#include "tests/data/SaveEngineFixture.h"

#include <thread>

using namespace arap;
using namespace arap::test;

namespace {

/// A new receivable bill of partner 1 over `amount`, with one line, whose code the engine makes.
SaveRequest receivableRequest(double amount, const QString& remark) {
    SaveRequest r = SaleRequest(SaveUpdateFlag::Insert, 0, QString());
    r.m_content = {{"billtype", 0},     {"billstate", 0}, {"companyid", 1}, {"t_amt", amount},
                   {"j_w_amt", amount}, {"p_t_amt", 0},   {"p_w_amt", 0},   {"m_remark", remark}};
    DetailBlock lines{"ss_saledetail", "saledetailid", {}, {}, {}};
    lines.insertdata.push_back({{{"goodsid", 1}, {"qty", 1}, {"amt", amount}}});
    r.detailBlocks.push_back(lines);
    return r;
}

/// A new prepaid receipt of partner 2 over `amount`, without lines.
SaveRequest receiptRequest(double amount) {
    SaveRequest r(SaveBillKind::Charge, SaveUpdateFlag::Insert);
    r.m_tbname = "ss_charge";
    r.m_pkname = "chargeid";
    r.m_billid = 6;
    r.m_content = {{"billtype", 0},   {"billstate", 0}, {"companyid", 2},
                   {"t_amt", amount}, {"h_amt", 0},     {"y_amt", amount}};
    r.detailBlocks.push_back({"ss_chargedetail", "chargedetailid", {}, {}, {}});
    return r;
}

class SaveOffsetConformance : public SaveEngineTest {
protected:
    void SetUp() override {
        SaveEngineTest::SetUp();
        exec("insert into aa_company(companyid,tablecode,name) values(1,'C1','甲'),(2,'C2','乙')");
        storeProducts(1, 20);
        // Partner 1's prepaid receipt, enough for every offset of the test.
        exec("insert into ss_charge(chargeid,billcode,billtype,billstate,companyid,t_amt,h_amt,"
             "y_amt) values(1000,'SK-P',0,0,1,10000,0,10000)");
    }
};

TEST_F(SaveOffsetConformance, OnlyTheBillWhoseOfferWasAcceptedIsOffsetWhileOthersSave) {
    constexpr int kRounds = 12;
    const SaveRecordOptions session = SaveRecordOptions::ForSession(SessionSnapshot());
    SaveRecordOptions accepted = session;
    accepted.offsetCharges = true;
    // The import's options: it never offsets.
    const SaveRecordOptions imported = session;

    for (int round = 0; round < kRounds; ++round) {
        SaveResult results[3];
        std::thread workers[] = {
            std::thread(
                [&] { results[0] = arap::SaveRecord(receivableRequest(30, "entered"), accepted); }),
            std::thread(
                [&] { results[1] = arap::SaveRecord(receivableRequest(20, "imported"), imported); }),
            std::thread([&] { results[2] = arap::SaveRecord(receiptRequest(15), session); }),
        };
        for (std::thread& w : workers)
            w.join();
        for (const SaveResult& r : results)
            ASSERT_EQ(r.msg, QString()) << round;
    }

    // Every entered bill is wholly set against partner 1's receipt; no imported bill is.
    EXPECT_EQ(scalar("select count(*)||' '||sum(j_y_amt)||' '||sum(j_w_amt) from ss_sale where "
                     "m_remark='entered'")
                  .toString(),
              "12 360.0 0.0");
    EXPECT_EQ(scalar("select count(*)||' '||sum(j_y_amt)||' '||sum(j_w_amt) from ss_sale where "
                     "m_remark='imported'")
                  .toString(),
              "12 0.0 240.0");
    EXPECT_EQ(scalar("select h_amt||' '||y_amt from ss_charge where chargeid=1000").toString(),
              "360.0 9640.0");
    EXPECT_EQ(scalar("select count(*) from ss_chargedetail where chargeid=1000 and saleid in "
                     "(select saleid from ss_sale where m_remark='entered')")
                  .toInt(),
              kRounds);
    EXPECT_EQ(scalar("select count(*) from ss_chargedetail").toInt(), kRounds);
    // The other workers' receipts are untouched.
    EXPECT_EQ(scalar("select count(*)||' '||sum(h_amt)||' '||sum(y_amt) from ss_charge where "
                     "companyid=2")
                  .toString(),
              "12 0.0 180.0");
    EXPECT_TRUE(logLines("B_10013").isEmpty());
}

} // namespace

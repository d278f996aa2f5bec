// A save that has nothing to write commits nothing and names no record (key 0), for every kind
// without a recomputation; a bill with nothing changed is still recomputed and answers its key.
#include "tests/data/SaveEngineFixture.h"

using namespace arap;
using namespace arap::test;

namespace {

class SaveNothingToWrite : public SaveEngineTest {
protected:
    void SetUp() override {
        SaveEngineTest::SetUp();
        // The total of -1 is a marker: it stays until a recomputation replaces it, which makes one
        // visible.
        exec("insert into aa_company(companyid,tablecode,name,t_s_amt) values(1,'C1','甲',-1)");
        exec("insert into aa_staff(staffid,tablecode,name) values(3,'S3','张')");
        // The bill's open 40 is what a recomputation turns partner 1's total into.
        exec("insert into ss_sale(saleid,billcode,billtype,billstate,companyid,t_amt,j_w_amt) "
             "values(5,'YS-5',0,0,1,40,40)");
    }
};

TEST_F(SaveNothingToWrite, CommitsNothingAndAnswersKeyZeroUnlessTheKindRecomputes) {
    struct Case {
        const char* what;
        SaveRequest request;
        int key;
        const char* partnerTotal;
    };
    SaveRequest partner(SaveBillKind::Company, SaveUpdateFlag::Unchanged);
    partner.m_tbname = "aa_company";
    partner.m_pkname = "companyid";
    partner.m_pkid = 1;
    SaveRequest staff(SaveBillKind::Staff, SaveUpdateFlag::Update);
    staff.m_tbname = "aa_staff";
    staff.m_pkname = "staffid";
    staff.m_pkid = 3;
    staff.m_content = {{"staffid", 3}}; // the key is never set: nothing is left to write
    // A detail block without rows is still nothing to write.
    staff.detailBlocks.push_back({"xt_authoritydetail", "authoritydetailid", {}, {}, {}});
    SaveRequest settings(SaveBillKind::Settings, SaveUpdateFlag::Unchanged);
    settings.detailBlocks.push_back({"xt_accountset", "accountsetid", {}, {}, {}});
    SaveRequest bill = SaleRequest(SaveUpdateFlag::Unchanged, 5, "YS-5");
    bill.detailBlocks.push_back({"ss_saledetail", "saledetailid", {}, {}, {}});

    // The bill must come last: its recomputation replaces the -1 that the three cases before it
    // expect.
    const Case cases[] = {
        {"partner record, nothing changed", partner, 0, "-1"},
        {"staff record, only its key given", staff, 0, "-1"},
        {"settings, nothing changed", settings, 0, "-1"},
        {"bill, nothing changed: recomputed, no log row", bill, 5, "40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = snapshot();
        const SaveResult r = SaveRecord(c.request);
        // The answer repeats the request's code: YS-5 for the bill, empty for the others.
        EXPECT_EQ(
            r,
            (SaveResult{"", c.key, c.request.m_billcodde}));
        // The bill is left out because its recomputation does write the partner's total.
        if (c.key == 0) {
            EXPECT_EQ(snapshot(), before);
        }
        EXPECT_EQ(scalar("select t_s_amt from aa_company").toString(),
                  QString::fromUtf8(c.partnerTotal));
        // Holds for the bill too: a recomputation alone is not logged.
        EXPECT_EQ(count("xt_log"), 0);
    }
    EXPECT_TRUE(logLines("B_10013").isEmpty());
}

} // namespace

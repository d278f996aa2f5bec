// The figures shown beside the partner list (the home page, the statistics reports, the summary
// ledger's closing columns) at amounts past 10^11 with ten-thousandths, summing past 10^12, whose
// doubles added one to another drift from the exact sums of the partner list's figures. Each
// partner's total stays below 5·10^11, where its double holds every ten-thousandth.
#include "data/Balances.h"
#include "data/Globals.h"
#include "platform/db/AmountSum.h"
#include "platform/db/Database.h"
#include "platform/memtable/MemTable.h"
#include "platform/sys/Clock.h"
#include "reports/PartnerLedgerQueries.h"
#include "reports/RE_SaleDetail3Model.h"
#include "reports/RE_SaleDetail4Model.h"
#include "reports/RE_SaleDetail5Model.h"
#include "reports/RE_SaleDetail6Model.h"
#include "shell/NavigationPage.h"
#include "tests/support/ProgramFolderFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace arap {
namespace {

constexpr int FirstPartner = 901;
constexpr int Partners = 4;

/// The bills' amounts: twelve of 133333333333.3334, whose double is 0.0000045 above it, so that
/// even a compensated sum of the doubles ends a ten-thousandth off (1600000000000.001).
std::vector<double> billAmounts() {
    return std::vector<double>(12, 133333333333.3334);
}

class LargeAmountFiguresTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        db::Connection c(PoolDataDef);
        const QString today = Clock::today().toString(Qt::ISODate);
        for (int p = FirstPartner; p < FirstPartner + Partners; ++p)
            c.execute("insert into aa_company(companyid,name,khflag,csflag,useflag) "
                      "values(?,?,1,1,0)",
                      {p, QString("大额单位%1").arg(p)});
        c.execute("insert into aa_chargeitem(name,useflag) values('大额项目',0)");
        c.execute("insert into aa_chargeaccount(name,useflag,qc_amt) values('大额户',0,0.0001)");
        c.execute("insert into aa_staff(tablecode,name,useflag,loginflag,zg_flag,kj_flag,"
                  "jbr_flag,ywy_flag) values('Y901','大额员',0,0,0,0,0,1)");
        c.execute("insert into aa_goods(goodsid,tablecode,name,useflag) values(901,'G901',"
                  "'大额品',0)");
        int key = 9000;
        for (const double amount : billAmounts()) {
            ++key;
            const int partner = FirstPartner + key % Partners;
            c.execute("insert into ss_sale(saleid,billcode,billtype,billstate,btax,companyid,"
                      "billdate,actdate,ywxm_name,ywy_name,t_amt,j_y_amt,j_w_amt,p_t_amt,"
                      "p_y_amt,p_w_amt,x_y_amt) values(?,?,0,0,0,?,?,?,'大额项目','大额员',?,0,?,"
                      "0,0,0,0)",
                      {key, QString("YS%1").arg(key), partner, today, today, amount, amount});
            c.execute("insert into ss_saledetail(saledetailid,saleid,goodsid,amt) "
                      "values(?,?,901,?)",
                      {key, key, amount});
            // A receipt of the same amount, wholly unallocated and so settling nothing.
            c.execute("insert into ss_charge(chargeid,billcode,billtype,billstate,companyid,"
                      "billdate,actdate,jszh_name,ywy_name,t_amt,h_amt,y_amt) values(?,?,0,0,?,"
                      "?,?,'大额户','大额员',?,0,?)",
                      {key, QString("SK%1").arg(key), partner, today, today, amount, amount});
        }
        for (int p = FirstPartner; p < FirstPartner + Partners; ++p) {
            RecalcPartnerTotals(c, p);
            partnerTotals_.push_back(
                c.scalar("select t_s_amt from aa_company where companyid=?", {p}).toDouble());
        }
    }

    /// The partner list's figures, one a partner.
    std::vector<double> partnerTotals_;
};

std::optional<double> figureOf(const MemTable& rows, const QString& keyField, const QVariant& key,
                               const QString& field) {
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.value(r, keyField) == key)
            return rows.value(r, field).toDouble();
    return std::nullopt;
}

TEST_F(LargeAmountFiguresTest, EveryFigureIsTheExactSumThePartnerListShows) {
    const std::vector<double> amounts = billAmounts();
    const double exact = db::ExactAmountSum(amounts.data(), int(amounts.size()));
    // The partner list's figures hold every decimal of their bills, and their exact sum is that
    // of the bills; the bills added as doubles miss it, so the fixture tells the two apart.
    const double partnerTotal = db::ExactAmountSum(partnerTotals_.data(), Partners);
    ASSERT_EQ(partnerTotal, exact);
    for (const double total : partnerTotals_)
        ASSERT_LT(total, 5e11);
    double added = 0;
    for (const double amount : amounts)
        added += amount;
    ASSERT_NE(added, exact);

    NavigationFigures home;
    GatherTodayFigures(home);
    EXPECT_EQ(home.t_s_amt, exact);
    EXPECT_EQ(home.ys_amt, exact);
    EXPECT_EQ(home.sk_amt, exact);

    const ReportConditions everything;
    const struct {
        const char* report;
        std::function<ReportQueryResult(MemTable&)> run;
        const char* field;
        double expected;
    } figures[] = {
        {"业务项目统计, amount",
         [&](MemTable& rows) { return RE_SaleDetail4Model::RunStatisticsQuery(everything, rows); },
         "by_s_t_amt", exact},
        {"业务项目统计, open",
         [&](MemTable& rows) { return RE_SaleDetail4Model::RunStatisticsQuery(everything, rows); },
         "by_s_j_w_amt", partnerTotal},
        {"员工统计, open",
         [&](MemTable& rows) {
             ReportConditions salesman = everything;
             salesman.extras.insert("role", 4);
             return RE_SaleDetail5Model::RunStaffStatisticsQuery(salesman, rows);
         },
         "by_s_j_w_amt", partnerTotal},
        {"员工统计, receipts",
         [&](MemTable& rows) {
             ReportConditions salesman = everything;
             salesman.extras.insert("role", 4);
             return RE_SaleDetail5Model::RunStaffStatisticsQuery(salesman, rows);
         },
         "by_s_j_amt", exact},
        {"结算账户统计, receipts",
         [&](MemTable& rows) { return RE_SaleDetail3Model::RunStatisticsQuery(everything, rows); },
         "by_s_t_amt", exact},
        {"结算账户统计, balance",
         [&](MemTable& rows) { return RE_SaleDetail3Model::RunStatisticsQuery(everything, rows); },
         "by_b_amt",
         [&] {
             std::vector<double> withOpening = amounts;
             withOpening.push_back(0.0001);
             return db::ExactAmountSum(withOpening.data(), int(withOpening.size()));
         }()},
        {"产品汇总统计",
         [&](MemTable& rows) {
             return RE_SaleDetail6Model::BuildAndRunReportQuery(everything, rows);
         },
         "by_s_t_amt", exact},
    };
    for (const auto& f : figures) {
        SCOPED_TRACE(f.report);
        MemTable rows;
        ASSERT_FALSE(f.run(rows).failed);
        std::optional<double> value;
        for (const char* key : {"大额项目", "大额员", "大额户", "大额品"})
            if (!value)
                value = figureOf(rows, "name", QString::fromUtf8(key), f.field);
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(*value, f.expected) << QString::number(*value, 'f', 6).toStdString();
    }

    // The summary ledger: the period's bills and, with the receipts allocated, its closing
    // open amount net of what they left unallocated.
    {
        db::Connection c(PoolDataDef);
        c.execute("update ss_charge set h_amt=t_amt,y_amt=0");
    }
    MemTable summary;
    ASSERT_FALSE(RunSummaryQuery({.dateColumn = "billdate",
                                  .firstDay = Clock::today().addDays(-1),
                                  .lastDay = Clock::today()},
                                 summary)
                     .failed);
    for (int p = 0; p < Partners; ++p)
        for (const char* field : {"by_bq_ys_t_amt", "by_qm_ys_t_amt"}) {
            SCOPED_TRACE(field);
            const std::optional<double> value =
                figureOf(summary, "companyid", FirstPartner + p, field);
            ASSERT_TRUE(value.has_value());
            EXPECT_EQ(*value, partnerTotals_[std::size_t(p)])
                << QString::number(*value, 'f', 6).toStdString();
        }
}

} // namespace
} // namespace arap

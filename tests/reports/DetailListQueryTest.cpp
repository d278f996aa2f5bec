/*
 * Runs the drill-down list queries against a small hand-made data set and compares rows, order and
 * amounts, then checks on generated data that each list adds up to the report row it was opened
 * from. Requests are turned into members by DetailListMembersOf, and RunListQuery fills a MemTable
 * from them. The first fixture fixes the clock, so its ages and ranges can be written as
 * constants; the second works from Clock::today(). A last test looks at the conversion of a
 * request alone, without a database.
 */
#include "data/Globals.h"
#include "platform/db/Database.h"
#include "platform/memtable/MemTable.h"
#include "platform/sys/Clock.h"
#include "reports/PartnerLedgerQueries.h"
#include "reports/PartnerReportKinds.h"
#include "reports/RE_SaleDetail10Model.h"
#include "reports/ReportFrameModel.h"
#include "tests/reports/PartnerFixture.h"
#include "tests/support/ErrorLogText.h"
#include "tests/support/ProgramFolderFixture.h"

#include <QHash>
#include <cmath>
#include <gtest/gtest.h>
#include <stdexcept>

namespace arap {
namespace {

// The dates of the hand-made data are offsets from this day: day(-30) is 2025-02-18 and day(1) is
// 2025-03-21. Moving it keeps the expected ages, changing an offset does not.
const QDate ListToday(2025, 3, 20);

QString day(int offset) {
    return ListToday.addDays(offset).toString("yyyy-MM-dd");
}

/// One partner "甲'公司" with bills, receipts, invoices and lines around ListToday, and a second
/// partner whose documents must never show in the first one's lists.
class DetailListQueryTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // The clock must agree with ListToday, because the rows are dated from ListToday and the
        // error log is later looked up under that day.
        Clock::setFixed(QDateTime(ListToday, QTime(10, 0)));
        db::Connection c(PoolDataDef);
        c.execute("insert into aa_companytype(companytypeid,name) values(1,'批发')");
        // The doubled quote is SQL escaping, so the stored name is 甲'公司. Names with a quote run
        // through this data to show that the lists cope with them.
        c.execute("insert into aa_company(companyid,tablecode,name,companytypeid,khflag,csflag,"
                  "useflag) values(1,'01','甲''公司',1,1,1,0),(2,'02','乙',1,1,1,0)");
        // saleid, partner, type, state, actdate, limitdate, t, jy, jw, item
        const QVariantList bills[] = {
            {11, 1, 0, 0, day(-30), day(-1), 100.0, 40.0, 60.0, "项目'一"},
            {12, 1, 0, 2, day(-29), QVariant(), 500.0, 0.0, 500.0, "项目'一"}, // void
            {13, 2, 0, 0, day(-28), QVariant(), 700.0, 0.0, 700.0, "项目'一"}, // other partner
            {14, 1, 1, 0, day(-27), QVariant(), 80.0, 0.0, 80.0, "项目二"},    // payable
            {15, 1, 0, 0, day(-26), day(0), 0.0, 5.0, -5.0, "项目二"},
            {16, 1, 0, 0, day(-25), day(1), 50.0, 50.0, 0.0, "项目二"},
            {17, 1, 0, 0, day(-90), QVariant(), 30.0, 0.0, 30.0, "项目二"}, // before the range
        };
        // b[4] is bound twice, so billdate and actdate are equal. The constants 1 to 5 give the
        // five further amounts distinct values, which lets a test see which column a figure came
        // from: o_t_amt is 4 on all bills.
        for (const QVariantList& b : bills)
            c.execute("insert into ss_sale(saleid,companyid,billtype,billstate,billdate,actdate,"
                      "limitdate,t_amt,j_y_amt,j_w_amt,ywxm_name,p_t_amt,l_t_amt,x_y_amt,"
                      "o_t_amt,z_t_amt,f1) values(?,?,?,?,?,?,?,?,?,?,?,1,2,3,4,5,'b')",
                      {b[0], b[1], b[2], b[3], b[4], b[4], b[5], b[6], b[7], b[8], b[9]});
        // chargeid, partner, type, state, actdate, t, y, account
        const QVariantList charges[] = {
            {21, 1, 0, 0, day(-20), 30.0, 30.0, "账户'A"},
            {22, 1, 0, 0, day(-19), 40.0, 0.0, "账户'A"},
            {23, 1, 1, 0, day(-18), 60.0, 60.0, "账户B"},
            {24, 1, 0, 2, day(-17), 70.0, 70.0, "账户'A"},
        };
        // Charge 22 has a y_amt of 0 and charge 24 has state 2. The first drops out of the ledger
        // but stays in the lists that use t_amt; the second is expected in none of them.
        for (const QVariantList& d : charges)
            c.execute("insert into ss_charge(chargeid,companyid,billtype,billstate,billdate,"
                      "actdate,t_amt,y_amt,jszh_name,op_name) values(?,?,?,?,?,?,?,?,?,'张三')",
                      {d[0], d[1], d[2], d[3], d[4], d[4], d[5], d[6], d[7]});
        // Both invoices are dated inside the range, but 32 has a y_amt of 0, so it tells lists of
        // unallocated amounts from lists of whole documents.
        c.execute("insert into ss_invoice(invoiceid,companyid,billtype,billstate,billdate,actdate,"
                  "t_amt,y_amt,op_name) values(31,1,0,0,?,?,20,20,'张三'),"
                  "(32,1,0,0,?,?,25,0,'张三')",
                  {day(-10), day(-10), day(-9), day(-9)});
        // Bill 11 gets two lines, bill 16 one and the others none. The lines carry 'l' in f1 where
        // the bills carry 'b', so a mix-up of the two columns shows.
        c.execute("insert into ss_saledetail(saledetailid,saleid,goodsid,name,qty,amt,f1) values"
                  "(41,11,7,'螺丝',2,60,'l'),(42,11,8,'螺母',1,40,'l'),(43,16,7,'螺丝',5,50,'l')");
        c.execute("update ss_sale set op_name='张三'");
    }

    // Sixty days back is 2025-01-19, which leaves out bill 17 at 90 days and takes in the other
    // documents.
    static ReportConditions range() {
        return {.dateColumn = "actdate", .firstDay = ListToday.addDays(-60), .lastDay = ListToday};
    }
    // The check is an EXPECT because a gtest ASSERT cannot be used in a function that returns a
    // value. After a failure the caller therefore still gets the table and goes on.
    static MemTable run(const DetailListMembers& m) {
        MemTable rows;
        EXPECT_TRUE(RunListQuery(m, ListToday, rows));
        return rows;
    }
    // Partner 0 means no partner condition, so documents of both partners can appear. The extras
    // map column names to values and is added to the conditions before the members are built.
    static DetailListMembers members(int mode, int partner = 1, QVariantMap extras = {}) {
        DetailListRequest r{.mode = mode, .conditions = range(), .partnerId = partner};
        r.conditions.extras = extras;
        return DetailListMembersOf(r);
    }
    static QList<QVariantList> column(const MemTable& rows, const QStringList& fields) {
        QList<QVariantList> out;
        for (int i = 0; i < rows.rowCount(); ++i) {
            QVariantList row;
            for (const QString& f : fields)
                row << rows.value(i, f);
            out << row;
        }
        return out;
    }
};

// Bills come first by date, then receipts and invoices with something unallocated. Void bill 12,
// bill 13 of the other partner, bill 17 before the range, and charge 22 and invoice 32 with a
// y_amt of 0 are all absent. Charges of type 0 and 1 come out as billtype 2 and 3, invoices of
// type 0 as 4.
TEST_F(DetailListQueryTest, LedgerListsBillsThenUnallocatedDocumentsOfItsSideInPostingOrder) {
    struct Case {
        int mode;
        QList<QVariantList> rows; // by_m_id, billtype, by_t_amt, by_j_yj_amt, by_p_yj_amt
    };
    const Case cases[] = {
        {0,
         {{11, 0, 100, 0, 0},
          {15, 0, 0, 0, 0},
          {16, 0, 50, 0, 0},
          {21, 2, 0, 30, 0},
          {31, 4, 0, 0, 20}}},
        {1, {{14, 1, 80, 0, 0}, {23, 3, 0, 60, 0}}},
    };
    for (const Case& c : cases) {
        const MemTable rows = run(members(c.mode));
        EXPECT_EQ(rows.fieldCount(), 22);
        const auto got =
            column(rows, {"by_m_id", "billtype", "by_t_amt", "by_j_yj_amt", "by_p_yj_amt"});
        // The size has to be asserted, since the loop below indexes the expected rows by the
        // number of rows received.
        ASSERT_EQ(got.size(), c.rows.size()) << "mode " << c.mode;
        for (int i = 0; i < got.size(); ++i)
            for (int j = 0; j < 5; ++j)
                EXPECT_DOUBLE_EQ(got[i][j].toDouble(), c.rows[i][j].toDouble())
                    << "mode " << c.mode << " row " << i << " column " << j;
        EXPECT_EQ(rows.text(0, "by_companyname"), "甲'公司");
    }
}

TEST_F(DetailListQueryTest, AgeingTextsAndSettledShareCountDaysToTheRunsToday) {
    const MemTable rows = run(members(2));
    struct Case {
        int saleid;
        const char* age;
        const char* due;
        double plan;
    };
    // Bill 11 has 40 of 100 settled, giving 40. Bill 15 has a total of 0 with 5 settled and still
    // gets a figure, 500, which is 5 times 100. A due date of today counts as overdue by 0 days,
    // and tomorrow's as 1 day remaining.
    const Case cases[] = {{11, "账龄30天", "已逾期1天", 40.0},
                          {15, "账龄26天", "已逾期0天", 500.0},
                          {16, "账龄25天", "剩余1天", 100.0}};
    ASSERT_EQ(rows.rowCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows.integer(i, "saleid"), cases[i].saleid);
        EXPECT_EQ(rows.text(i, "by_actdays"), QString::fromUtf8(cases[i].age));
        EXPECT_EQ(rows.text(i, "by_limitdays"), QString::fromUtf8(cases[i].due));
        EXPECT_DOUBLE_EQ(rows.number(i, "by_plan"), cases[i].plan);
        EXPECT_EQ(rows.text(i, "by_companytype"), "批发");
    }
    // Without a due date the due text is empty.
    DetailListMembers wide = members(2);
    // With no date column the range no longer applies, so the 90-day-old bill 17 joins the three
    // others and, being the oldest, comes first.
    wide.SaleWhere.dateColumn.clear();
    const MemTable all = run(wide);
    ASSERT_EQ(all.rowCount(), 4);
    EXPECT_EQ(all.integer(0, "saleid"), 17);
    EXPECT_EQ(all.text(0, "by_limitdays"), "");
}

TEST_F(DetailListQueryTest, SingleTableModesTakeTheirBoundConditions) {
    struct Case {
        int mode;
        QVariantMap extras;
        const char* key;
        QList<int> ids;
    };
    const Case cases[] = {
        {4, {{"a.ywxm_name", "项目'一"}}, "saleid", {11, 13}},
        {4, {{"a.ywxm_name", "项目二"}}, "saleid", {14, 15, 16}},
        {5, {{"a.jszh_name", "账户'A"}}, "chargeid", {21, 22}},
        {-5, {{"a.jszh_name", "账户'A"}}, "chargeid", {21, 22}}, // over a due-date range
        {6, {{"a.op_name", "张三"}}, "by_m_id", {11, 13, 14, 15, 16, 21, 22, 23, 31, 32}},
        {7, {{"x.goodsid", 7}}, "saledetailid", {41, 43}},
    };
    for (const Case& c : cases) {
        DetailListMembers m = members(std::abs(c.mode), 0, c.extras);
        // The minus sign is a marker of this table alone: -5 runs mode 5 with limitdate as the
        // date column and expects the same charges.
        if (c.mode < 0)
            m.SaleWhere.dateColumn = QStringLiteral("limitdate");
        const MemTable rows = run(m);
        QList<int> ids;
        for (int i = 0; i < rows.rowCount(); ++i)
            ids << int(rows.integer(i, c.key));
        // Comparing the lists whole checks the order of the rows as well as their presence.
        EXPECT_EQ(ids, c.ids) << "mode " << c.mode;
    }
    // The key of a condition names a column, and a key with more than a column name in it must
    // make the statement builder throw.
    EXPECT_THROW(DetailStatement(members(4, 0, {{"a.name; drop table ss_sale", 1}}), ListToday),
                 std::invalid_argument);
}

TEST_F(DetailListQueryTest, StaffListTellsTheSixKindsApart) {
    const MemTable rows = run(members(6, 0, {{"a.op_name", "张三"}}));
    EXPECT_EQ(rows.fieldCount(), 21);
    QHash<int, QPair<int, double>> byId; // id -> kind, its own amount column
    // The weights 1, 10 and 100 fold three amount columns into one number that shows which of them
    // was filled. Receipt 22 of 40 gives 400 and invoice 32 of 25 gives 2500; the same amount in
    // another column would give another number.
    for (int i = 0; i < rows.rowCount(); ++i)
        byId[int(rows.integer(i, "by_m_id"))] = {int(rows.integer(i, "billtype")),
                                                 rows.number(i, "by_ysf_t_amt") +
                                                     rows.number(i, "by_sfk_t_amt") * 10 +
                                                     rows.number(i, "by_ksp_t_amt") * 100};
    // Looking up a missing id in the hash yields kind 0 and amount 0, so an absent row fails the
    // comparison instead of stopping the test.
    EXPECT_EQ(byId[14], qMakePair(1, 80.0));
    EXPECT_EQ(byId[22], qMakePair(2, 400.0)); // receipts bring t_amt whatever their allocation
    EXPECT_EQ(byId[23], qMakePair(3, 600.0));
    EXPECT_EQ(byId[32], qMakePair(4, 2500.0));
}

TEST_F(DetailListQueryTest, ProductListHasARowPerLineWithTheBillsOwnValues) {
    DetailListMembers m = members(7, 1);
    const MemTable rows = run(m);
    // Bill 11 has two lines; the other bills of the range have one or none.
    QList<QPair<int, QVariant>> got;
    for (int i = 0; i < rows.rowCount(); ++i)
        got << qMakePair(int(rows.integer(i, "saleid")), rows.value(i, "saledetailid"));
    // Two lines of bill 11, one row each for bills 14 and 15, and one line of bill 16 make five.
    // Without a product condition, bills that have no lines stay in the list.
    ASSERT_EQ(got.size(), 5);
    EXPECT_EQ(got[0].first, 11);
    EXPECT_EQ(got[1].first, 11);
    EXPECT_EQ(got[4].first, 16);
    EXPECT_EQ(got[4].second.toInt(), 43);
    EXPECT_TRUE(got[2].second.isNull()); // bill 14 without lines, listed once
    for (int i = 0; i < rows.rowCount(); ++i) {
        EXPECT_EQ(rows.text(i, "f1"), "b"); // the bill's digit column, not the line's
        // Bills and lines both have a saleid, yet the result may carry the name once, or a lookup
        // by name would be ambiguous.
        EXPECT_EQ(rows.fieldNames().count("saleid"), 1);
    }
}

TEST_F(DetailListQueryTest, SummaryListSplitsOpeningAndPeriodBySide) {
    DetailListRequest r{.mode = 8, .conditions = range(), .partnerId = 1};
    // The range now starts 28 days back, so bill 11 at 30 days joins bill 17 in the opening part
    // with billflag 0. Bill 14 at 27 days is the first of the period, with billflag 1.
    r.conditions.firstDay = ListToday.addDays(-28);
    const MemTable rows = run(DetailListMembersOf(r));
    EXPECT_EQ(rows.fieldCount(), 32);
    // For bills the amount is j_w_amt, not t_amt: bill 11 of 100 shows 60 and bill 15 of 0 shows
    // -5. Receipts, payments and invoices show their full t_amt, so charge 22 brings 40.
    QList<QVariantList> want = {
        // billflag, by_m_id, billtype, by_ys_t_amt, by_yf_t_amt, by_sk_t_amt, by_fk_t_amt,
        // by_kp_t_amt
        {0, 17, 0, 30, 0, 0, 0, 0}, {0, 11, 0, 60, 0, 0, 0, 0}, {1, 14, 1, 0, 80, 0, 0, 0},
        {1, 15, 0, -5, 0, 0, 0, 0}, {1, 16, 0, 0, 0, 0, 0, 0},  {1, 21, 2, 0, 0, 30, 0, 0},
        {1, 22, 2, 0, 0, 40, 0, 0}, {1, 23, 3, 0, 0, 0, 60, 0}, {1, 31, 4, 0, 0, 0, 0, 20},
        {1, 32, 4, 0, 0, 0, 0, 25},
    };
    const auto got = column(rows, {"billflag", "by_m_id", "billtype", "by_ys_t_amt", "by_yf_t_amt",
                                   "by_sk_t_amt", "by_fk_t_amt", "by_kp_t_amt"});
    ASSERT_EQ(got.size(), want.size());
    for (int i = 0; i < got.size(); ++i)
        for (int j = 0; j < want[i].size(); ++j)
            EXPECT_DOUBLE_EQ(got[i][j].toDouble(), want[i][j].toDouble())
                << "row " << i << " column " << j;
    // Row 0 is bill 17, a receivable, so its o_t_amt of 4 lands in the ys column and the yf column
    // stays 0.
    EXPECT_DOUBLE_EQ(rows.number(0, "by_ys_o_amt"), 4);
    EXPECT_DOUBLE_EQ(rows.number(0, "by_yf_o_amt"), 0);
}

TEST_F(DetailListQueryTest, ARejectedStatementIsLoggedAndLeavesTheListClosed) {
    // The ledger of mode 0 reads the invoices, so renaming their table makes its statement fail.
    // The query is expected to report this by returning false, not by throwing.
    db::Connection(PoolDataDef).execute("alter table ss_invoice rename to ss_invoice_gone");
    MemTable rows;
    EXPECT_FALSE(RunListQuery(members(0), ListToday, rows));
    EXPECT_FALSE(rows.isActive());
    EXPECT_TRUE(test::ErrorLogText(ListToday).contains("[A_10000]"));
}

// ---- the list of a report row sums to the row's figures
// ------------------------------------------

class DetailListSumTest : public test::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // The amounts are changed in memory, so Store has to come after the loop for the database
        // to hold them.
        auto fixture = test::PartnerFixture::Random(11, Clock::today(), 12, 300);
        // An unallocated part is never negative.
        for (auto* docs : {&fixture.charges, &fixture.invoices})
            for (auto& d : *docs)
                d.y = std::abs(d.y);
        fixture.Store();
    }

    /// For every partner row of the report, the list of its drill-down summed by `pairs` (row
    /// figure, list column, billflag the list rows must have or -1).
    struct Pair {
        QString figure;
        QString column;
        int billflag = -1;
    };
    // Runs the report, then for each row builds the drill-down through the model, as a request for
    // that partner. The model is given the same conditions as the report query; otherwise the two
    // sums would cover different ranges. It returns void so that ASSERT can be used, and a failed
    // ASSERT leaves just this call.
    static void Check(const ReportKind& kind, const ReportConditions& conditions,
                      const QVector<Pair>& pairs) {
        ReportFrameModel model(kind);
        model.setConditions(conditions);
        MemTable report;
        ASSERT_FALSE(RunReportQuery(kind, conditions, Clock::today(), report).failed);
        ASSERT_GT(report.rowCount(), 0);
        for (int r = 0; r < report.rowCount(); ++r) {
            const int partner = int(report.integer(r, "companyid"));
            MemTable list;
            ASSERT_TRUE(
                RunListQuery(DetailListMembersOf(model.MakeDetailRequest(partner, QString(), false, 0)),
                             Clock::today(), list));
            for (const Pair& p : pairs) {
                double sum = 0;
                // A negative billflag is tested first, so lists without that column are not asked
                // for it.
                for (int i = 0; i < list.rowCount(); ++i)
                    if (p.billflag < 0 || list.integer(i, "billflag") == p.billflag)
                        sum += list.number(i, p.column);
                // The tolerance of half a hundredth absorbs the rounding of repeated double
                // additions while still showing a difference of 0.01.
                EXPECT_NEAR(sum, report.number(r, p.figure), 0.005)
                    << kind.caption.toStdString() << " partner " << partner << " "
                    << p.figure.toStdString();
            }
        }
    }
};

TEST_F(DetailListSumTest, LedgerAgeingAndSummaryRowsSumTheirLists) {
    const QDate today = Clock::today();
    const QStringList dateColumns{"billdate", "actdate", "limitdate"};
    for (const QString& column : dateColumns) {
        const ReportConditions c{
            .dateColumn = column, .firstDay = today.addDays(-200), .lastDay = today};
        QVector<Pair> ledger;
        // In the ledger the report figure and the list column share one name, so each name serves
        // as both halves of the pair.
        for (const char* name :
             {"by_t_amt", "by_j_y_amt", "by_j_w_amt", "by_j_yj_amt", "by_p_t_amt", "by_p_y_amt",
              "by_p_w_amt", "by_p_yj_amt", "by_l_t_amt", "by_a_t_amt", "by_x_y_amt"})
            ledger.push_back({name, name});
        for (int side : {0, 1})
            Check(LedgerKind(side), c, ledger);
        // For limitdate the ledger alone is compared; the summary pairs below are checked for the
        // other two date columns.
        if (column == "limitdate")
            continue;
        QVector<Pair> summary;
        static const QStringList names{"ys_x", "yf_x", "ys_o", "yf_o", "ys_t", "yf_t",
                                       "ys_z", "yf_z", "ys_l", "yf_l", "ys_a", "yf_a"};
        // Each name gives two pairs: by_qc_ys_x_amt is compared with by_ys_x_amt summed over rows
        // with billflag 0, and by_bq_ys_x_amt with the same column over billflag 1.
        for (const QString& n : names)
            for (int flag : {0, 1})
                summary.push_back({QStringLiteral("by_%1_%2_amt").arg(flag ? "bq" : "qc", n),
                                   QStringLiteral("by_%1_amt").arg(n), flag});
        for (const char* doc : {"sk", "fk", "kp", "sp"})
            summary.push_back({QStringLiteral("by_bq_%1_t_amt").arg(doc),
                               QStringLiteral("by_%1_t_amt").arg(doc), 1});
        Check(SummaryLedgerKind(), c, summary);
    }
    // Ageing is compared under default conditions, without a date range. Its list columns have the
    // bill table's plain names, while the report figures start with by_.
    for (int side : {0, 1})
        Check(AgeingKind(side), {},
              {{"by_t_amt", "t_amt"}, {"by_j_y_amt", "j_y_amt"}, {"by_j_w_amt", "j_w_amt"}});
}

// What the statistics hand over (a row's name in its bill column, a product's key) becomes a
// list condition; the report's own picked name and role do not.
TEST(DetailListRequestTest, NamesAndProductsOfTheRowBecomeListConditions) {
    DetailListRequest product;
    product.mode = 7;
    product.goodsId = 42;
    EXPECT_EQ(DetailListMembersOf(product).SaleWhere.extras.value("x.goodsid").toLongLong(), 42);
    DetailListRequest item;
    item.mode = 4;
    item.billNameColumn = "ywxm_name";
    item.billName = "O'Neil";
    // The column name gains the prefix "a." and the value stays as it was, quote included, with no
    // escaping applied to it.
    const QVariantMap extras = DetailListMembersOf(item).SaleWhere.extras;
    EXPECT_EQ(extras.value("a.ywxm_name").toString(), "O'Neil");
    EXPECT_EQ(extras.value("a.billstate").toInt(), 0);
}

} // namespace
} // namespace arap

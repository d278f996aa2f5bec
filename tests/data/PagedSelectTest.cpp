#include "data/PagedSelect.h"
#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "data/PageByKey.h"
#include "platform/db/Database.h"
#include "platform/sys/OfferedWork.h"
#include "tests/support/ProgramFolderFixture.h"

#include <chrono>
#include <future>
#include <limits>
#include <sqlite3.h>
#include <gtest/gtest.h>

using namespace arap;

namespace {

class PagedSelectTest : public test::ProgramFolderTest {
protected:
    // Partners 1..n named 单位001.., every third one disabled when `someDisabled`.
    void addPartners(int n, bool someDisabled = false) {
        db::Connection c(PoolDataDef);
        db::Transaction tx(c);
        for (int i = 1; i <= n; ++i)
            c.execute("insert into aa_company(companyid,name,useflag) values(?,?,?)",
                      {i, QString("单位%1").arg(i, 3, 10, QChar('0')),
                       someDisabled && i % 3 == 0 ? 1 : 0});
        tx.commit();
    }
    QString errorLog() { return test::ReadTestErrorLog(); }
};

} // namespace

TEST(PagedStatementsTest, WherePartAndModes) {
    EXPECT_EQ(BuildPagedStatements(1, "aa_companytype", "*", "tablecode asc", "").count,
              QString("select count(1) as iCnt from aa_companytype where 1=1"));
    const PagedStatements s =
        BuildPagedStatements(1, "aa_company a", "*", "companyid asc", "1=1 and a.useflag=0");
    EXPECT_EQ(s.count, QString("select count(1) as iCnt from aa_company a where 1=1 and "
                               "a.useflag=0"));
    EXPECT_EQ(s.page, QString("select * from aa_company a where 1=1 and a.useflag=0 order by "
                              "companyid asc"));
    EXPECT_EQ(BuildPagedStatements(2, "aa_unit", "name", "name asc", "useflag=0").page,
              QString("select name from aa_unit where useflag=0"));
    EXPECT_TRUE(BuildPagedStatements(0, "aa_unit", "*", "unitid asc", "").count.isEmpty());
    EXPECT_EQ(BuildPagedStatements(-1, "aa_unit", "*", "unitid asc", "").page,
              QString("select * from aa_unit where 1=1 order by unitid asc"));
}

TEST(PagedStatementsTest, PageCounts) {
    struct {
        int records, pageSize, pages;
    } cases[] = {{0, 30, 0},  {1, 30, 1},  {30, 30, 1}, {31, 30, 2},
                 {60, 30, 2}, {61, 30, 3}, {5, 1, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(PageCountOf(c.records, c.pageSize), c.pages) << c.records << "/" << c.pageSize;
}

TEST_F(PagedSelectTest, ModeOnePagesThroughTheOrderedResult) {
    addPartners(61);
    MemTable t;
    t.setIndexFieldNames("name");
    struct {
        int page, rows;
        const char* firstName;
    } pages[] = {{1, 30, "单位001"},
                 {2, 30, "单位031"},
                 {3, 1, "单位061"},
                 {4, 0, nullptr},
                 {0, 30, "单位001"}};
    for (const auto& p : pages) {
        const SelectTotals totals =
            PagedSelect(t, 1, "aa_company a", "*", "companyid asc", p.page, 30, "");
        EXPECT_EQ(totals.recordTotal, 61) << p.page;
        EXPECT_EQ(totals.pageCount, 3) << p.page;
        EXPECT_EQ(RecordTotal, 61);
        EXPECT_EQ(PageCount, 3);
        ASSERT_EQ(t.rowCount(), p.rows) << p.page;
        if (p.firstName) {
            EXPECT_EQ(t.text(0, "name"), QString::fromUtf8(p.firstName)) << p.page;
        }
        EXPECT_TRUE(t.indexFieldNames().isEmpty());
    }
}

TEST_F(PagedSelectTest, CountsOfEachMode) {
    addPartners(60, true); // 40 in use
    MemTable t;
    struct {
        int mode, rows, records, pages;
    } cases[] = {{1, 30, 40, 2}, {0, 40, 40, 1}, {-1, 40, 0, 0}, {2, 40, 0, 0}};
    for (const auto& c : cases) {
        const SelectTotals totals = PagedSelect(t, c.mode, "aa_company a", "companyid,name",
                                                "companyid desc", 1, 30, "a.useflag=?", {0});
        EXPECT_EQ(t.rowCount(), c.rows) << c.mode;
        EXPECT_EQ(totals.recordTotal, c.records) << c.mode;
        EXPECT_EQ(totals.pageCount, c.pages) << c.mode;
        if (c.mode != 2) {
            EXPECT_EQ(t.integer(0, "companyid"), 59) << c.mode; // ordered, disabled 60 left out
        }
    }
    // No matching row: both counts 0, the structure of the result is there.
    for (int mode : {0, 1}) {
        const SelectTotals totals = PagedSelect(t, mode, "aa_company a", "companyid,name",
                                                "companyid", 1, 30, "a.name=?", {"无此单位"});
        EXPECT_EQ(totals.recordTotal, 0);
        EXPECT_EQ(totals.pageCount, 0);
        EXPECT_EQ(t.rowCount(), 0);
        EXPECT_EQ(t.fieldCount(), 2);
    }
}

// A page whose count no thread has begun by the time its rows are read counts them itself: the
// thread that takes offered work is kept busy meanwhile, released only after the page (a
// minute at most, which a page waiting for that thread would take).
TEST_F(PagedSelectTest, ACountNoThreadHasBegunIsCountedByTheReadingThread) {
    addPartners(60, true); // 40 in use
    std::promise<void> begun, release;
    std::future<void> released = release.get_future();
    bool releasedInTime = false;
    OfferedWork busy([&] {
        begun.set_value();
        releasedInTime = released.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
    });
    ASSERT_EQ(begun.get_future().wait_for(std::chrono::minutes(1)), std::future_status::ready);
    MemTable t;
    const SelectTotals totals = PagedSelect(t, 1, "aa_company a", "companyid,name",
                                            "companyid desc", 2, 30, "a.useflag=?", {0});
    release.set_value();
    busy.done();
    EXPECT_TRUE(releasedInTime) << "the page waited for the busy thread";
    EXPECT_EQ(t.rowCount(), 10);
    EXPECT_EQ(totals.recordTotal, 40);
    EXPECT_EQ(totals.pageCount, 2);
}

TEST_F(PagedSelectTest, AFailureIsLoggedWithThePageStatementAndNotRaised) {
    addPartners(3);
    MemTable t;
    PagedSelect(t, 1, "aa_company a", "*", "companyid asc", 1, 30, "");
    ASSERT_EQ(t.rowCount(), 3);
    // The count fails: counts 0, target closed.
    SelectTotals totals =
        PagedSelect(t, 1, "aa_company a", "*", "companyid asc", 1, 30, "nosuch=1");
    EXPECT_EQ(totals.recordTotal, 0);
    EXPECT_EQ(PageCount, 0);
    EXPECT_FALSE(t.isActive());
    // Only the page statement fails: the count stays.
    totals = PagedSelect(t, 1, "aa_company a", "nosuch", "companyid asc", 1, 30, "");
    EXPECT_EQ(totals.recordTotal, 3);
    EXPECT_EQ(totals.pageCount, 1);
    EXPECT_EQ(t.rowCount(), 0);
    const QString log = errorLog();
    EXPECT_EQ(log.count("[A_10000] [0_-1_0] "), 2);
    EXPECT_TRUE(
        log.contains("(select * from aa_company a where nosuch=1 order by companyid asc)\r\n"));
    EXPECT_TRUE(
        log.contains("(select nosuch from aa_company a where 1=1 order by companyid asc)\r\n"));
}

// Pages read key first hold exactly the rows of today's one statement, for the searches and
// orders of the bill lists, over a random fixture of bills (dates with many ties, partners
// with and without type, bills without due date).
TEST_F(PagedSelectTest, KeyFirstPagesEqualTheOneStatement) {
    std::srand(20261216);
    {
        db::Connection c(PoolDataDef);
        db::Transaction tx(c);
        c.execute("insert into aa_companytype(companytypeid,name) values(1,'批发'),(2,'零售')");
        for (int p = 1; p <= 40; ++p)
            c.execute("insert into aa_company(companyid,name,companytypeid) values(?,?,?)",
                      {p, QString("单位%1").arg(p), p % 3 == 0 ? QVariant() : QVariant(1 + p % 2)});
        for (int i = 1; i <= 700; ++i) {
            const QDate day = QDate(2026, 1, 1).addDays(std::rand() % 60);
            c.execute(
                "insert into ss_sale(saleid,companyid,billtype,billstate,billcode,billdate,"
                "actdate,limitdate,t_amt,j_y_amt,j_w_amt) values(?,?,?,?,?,?,?,?,?,?,?)",
                {i, 1 + std::rand() % 41, std::rand() % 2, std::rand() % 4 == 0 ? 2 : 0,
                 QString("YS%1").arg(std::rand() % 500, 4, 10, QChar('0')),
                 day.toString("yyyy-MM-dd"), day.addDays(std::rand() % 3).toString("yyyy-MM-dd"),
                 std::rand() % 3 == 0 ? QVariant() : day.addDays(30).toString("yyyy-MM-dd"),
                 double(std::rand() % 1000), double(std::rand() % 300), double(std::rand() % 700)});
        }
        tx.commit();
    }
    const SqlCondition search = searchCondition({"a.billcode", "b.name"}, "1");
    // Through the partner table and the bill-number index: subqueries of their own tables.
    const SearchIndexes indexes{"a", "ss_sale", "saleid", "billcode", "b"};
    const SqlCondition partners = searchCondition({"b.name", "b.namecode"}, "位1", indexes);
    const SqlCondition codes = searchCondition({"a.billcode"}, "S01", indexes);
    const struct {
        QString condition;
        QVariantList params;
        bool baseCount;
    } searches[] = {
        {"", {}, true},
        {"a.billtype=?", {0}, true},
        {"a.billtype=? and a.billstate=?", {1, 0}, true},
        {"a.companyid=? and a.billtype=0", {7}, true},
        {"a.billdate between ? and ?", {"2026-01-10", "2026-01-20"}, true},
        {"a.billtype=0 and " + search.text, search.params, false},
        {"c.name=?", {"批发"}, false},
        {"a.billtype=0 and " + partners.text, partners.params, true},
        {"a.billtype=1 and " + codes.text, codes.params, true},
        // Subqueries that name the outer row, bare or through a joined alias.
        {"a.saleid in (select saleid from aa_companytype where name=?)", {"批发"}, false},
        {"a.companyid in (select companyid from aa_company where name=b.name and companyid<?)",
         {20},
         false},
        {"a.companyid in (select x.companyid from aa_company x where x.companytypeid=c."
         "companytypeid)",
         {},
         false},
    };
    const struct {
        const char* order;
        bool keyFirst;
    } orders[] = {
        {"a.billdate desc,a.saleid desc", true}, {"a.billdate asc,a.saleid asc", true},
        {"a.actdate asc,a.saleid asc", true},    {"a.billcode asc,a.saleid asc", true},
        {"a.companyid asc,a.saleid desc", true}, {"a.saleid desc", true},
        // A joined table's column: the keys are found over the joins.
        {"b.name asc,a.saleid asc", true},
        {"a.billtype asc,b.name collate ZH asc,a.limitdate asc,a.saleid asc", true},
        {"by_companyname asc,a.saleid asc", false},
    };
    db::Connection c(PoolDataDef);
    const int pageSize = 30;
    for (const auto& s : searches) {
        for (const auto& o : orders) {
            const QString order = QString::fromUtf8(o.order);
            const KeyFirstPage plan =
                PlanKeyFirstPage(c, SaleView.from, SaleView.fields, order, s.condition);
            EXPECT_EQ(plan.usable, o.keyFirst) << o.order;
            if (plan.usable) {
                EXPECT_EQ(plan.count.contains("join"), !s.baseCount) << s.condition.toStdString();
            }
            const PagedStatements today =
                BuildPagedStatements(1, SaleView.from, SaleView.fields, order, s.condition);
            db::Statement count = c.prepare(today.count);
            count.bindAll(s.params);
            ASSERT_TRUE(count.step());
            const int total = count.value(0).toInt();
            for (int page : {1, 2, 5, PageCountOf(total, pageSize), 99}) {
                MemTable paged;
                const SelectTotals totals =
                    PagedSelect(paged, 1, SaleView.from, SaleView.fields, order, page, pageSize,
                                s.condition, s.params);
                EXPECT_EQ(totals.recordTotal, total);
                MemTable expected;
                db::Statement rows = c.prepare(today.page + " limit ? offset ?");
                rows.bindAll(s.params);
                rows.bind(int(s.params.size()) + 1, pageSize);
                rows.bind(int(s.params.size()) + 2, (std::max(page, 1) - 1) * pageSize);
                expected.fillFrom(rows);
                const std::string where =
                    s.condition.toStdString() + " / " + o.order + " / page " + std::to_string(page);
                ASSERT_EQ(paged.fieldNames(), expected.fieldNames()) << where;
                ASSERT_EQ(paged.rowCount(), expected.rowCount()) << where;
                for (int r = 0; r < paged.rowCount(); ++r)
                    for (int f = 0; f < paged.fieldCount(); ++f)
                        ASSERT_EQ(paged.value(r, f), expected.value(r, f))
                            << where << " row " << r << " field " << f;
            }
        }
    }
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().toStdString();
}

// A plan kept with a connection is made again once the schema has changed, on whichever
// connection: a column added makes a condition one of the base table's.
TEST_F(PagedSelectTest, KeptPagePlansFollowTheSchema) {
    db::Connection c(PoolDataDef);
    c.executeScript("create table zz_bill(zid integer primary key, companyid integer)");
    const QString source = "zz_bill a left join aa_company b on a.companyid=b.companyid";
    const auto countOf = [&] {
        return PlanKeyFirstPage(c, source, "a.*,b.name", "a.zid desc", "a.extra=?").count;
    };
    EXPECT_TRUE(countOf().contains("join"));
    EXPECT_TRUE(countOf().contains("join"));
    db::Connection::openFile(c.filePath())
        ->executeScript("alter table zz_bill add column extra integer");
    EXPECT_EQ(countOf(), "select count(1) as iCnt from zz_bill a where a.extra=?");
}

// A read of every row of a large table ordered by its key goes in key ranges read side by side:
// the ranges cover the keys once each, from the lowest to the highest (of 64-bit extremes too),
// in the order's turn, and the rows read are the one statement's, in its order. Orders by
// another column, a condition an index serves, a source that is not one table and a short span
// of keys read in one statement.
TEST_F(PagedSelectTest, AReadOfEveryRowInKeyRangesHoldsTheOneStatementsRows) {
    db::Connection c(PoolDataDef);
    c.executeScript(
        "with recursive k(i) as (select 1 union all select i+1 from k where i<50000) "
        "insert into xt_log(logid,op_name,opdate,opcontent,billcode,billid,logflag) "
        "select i*3, '管理员', '2026-12-16 10:00:00', '事件'||(i%5), 'YS'||i, i, i%4 from k;"
        "create table zz_keys(k integer primary key, v text);"
        "insert into zz_keys values(-9223372036854775808,'a'),(0,'b'),(9223372036854775807,'c');");
    const auto covers = [](const KeyRangeParts& plan, int parts, qint64 low, qint64 high,
                           bool descending) {
        ASSERT_EQ(plan.statements.size(), parts);
        ASSERT_EQ(plan.bounds.size(), parts);
        for (int p = 0; p < parts; ++p) {
            const int from = descending ? parts - 1 - p : p; // the ranges from the lowest
            const qint64 first = plan.bounds[from][0].toLongLong();
            const qint64 last = plan.bounds[from][1].toLongLong();
            EXPECT_LE(first, last) << p;
            EXPECT_EQ(first,
                      p == 0 ? low
                             : plan.bounds[descending ? from + 1 : from - 1][1].toLongLong() + 1)
                << p;
            if (p == parts - 1) {
                EXPECT_EQ(last, high);
            }
        }
    };
    covers(PlanKeyRangeParts(c, "xt_log", "*", "logid desc", "", 3), 3, 3, 150000, true);
    covers(PlanKeyRangeParts(c, "xt_log", "*", "LOGID", "logflag=?", 4), 4, 3, 150000, false);
    covers(PlanKeyRangeParts(c, "zz_keys", "*", "k desc", "", 4), 4,
           std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), true);
    // The plan finds the lowest and highest key at the ends of the table: its statements run
    // far fewer steps than the table has rows (a scan of them took a tenth of the whole read).
    {
        int hundredsOfSteps = 0;
        sqlite3_progress_handler(
            c.handle(), 100,
            [](void* count) {
                ++*static_cast<int*>(count);
                return 0;
            },
            &hundredsOfSteps);
        const KeyRangeParts plan = PlanKeyRangeParts(c, "xt_log", "*", "logid", "", 4);
        sqlite3_progress_handler(c.handle(), 0, nullptr, nullptr);
        covers(plan, 4, 3, 150000, false);
        EXPECT_LT(hundredsOfSteps * 100, 50000 / 10);
    }
    // A table left-joined to another on its key: a range of the base table's key is one of the
    // rows.
    const char* joined = "(xt_log a left join zz_keys b on a.billid=b.k)";
    covers(PlanKeyRangeParts(c, joined, "a.*,b.v as by_v", "a.logid desc", "a.logflag<>?", 3), 3, 3,
           150000, true);
    const struct {
        const char* source;
        const char* order;
        const char* condition;
    } whole[] = {
        {"xt_log", "opdate desc", ""},
        {"xt_log", "logid desc, opdate", ""},
        {"xt_log", "logid desc", "billcode=?"},
        {"xt_log a", "logid desc", ""},
        {"aa_company", "companyid", ""},
        {"(xt_log a left join zz_keys b on a.billid=b.v)", "a.logid", ""},
        {"(xt_log a left join zz_keys b on a.billid=b.k)", "b.logid", ""},
        {"(xt_log a left join zz_keys b on a.billid=b.k)", "a.logid", "a.billcode=?"},
        {"(xt_log a left join zz_keys b on a.billid=b.k)", "a.logid, b.v", ""},
    };
    for (const auto& w : whole) {
        EXPECT_TRUE(
            PlanKeyRangeParts(c, w.source, "*", w.order, w.condition, 3).statements.isEmpty())
            << w.source << " " << w.order << " " << w.condition;
    }

    const struct {
        int mode;
        const char* source;
        const char* order;
        const char* condition;
        QVariantList params;
    } reads[] = {
        {0, "xt_log", "logid desc", "", {}},
        {-1, "xt_log", "logid", "logflag=? and opcontent<>?", {1, "事件2"}},
        {0, "zz_keys", "k desc", "", {}},
        {0, "(xt_log a left join zz_keys b on a.billid=b.k)", "a.logid", "a.logflag<>?", {2}},
    };
    for (const auto& r : reads) {
        SCOPED_TRACE(r.condition);
        MemTable t;
        const SelectTotals totals =
            PagedSelect(t, r.mode, r.source, "*", r.order, 1, 30, r.condition, r.params);
        db::Statement one = c.prepare(BuildSelectText(r.source, r.condition, r.order, "*"));
        one.bindAll(r.params);
        int row = 0;
        int differing = 0;
        while (one.step()) {
            for (int f = 0; f < t.fieldCount(); ++f) {
                if (t.value(row, f) != one.value(f) && ++differing <= 5)
                    ADD_FAILURE() << "row " << row << " field " << f;
            }
            ++row;
        }
        EXPECT_GT(row, 2);
        EXPECT_EQ(t.rowCount(), row);
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(totals.recordTotal, r.mode == 0 ? row : 0);
    }
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().toStdString();
}

/*
 * Checks how select statements and search conditions are put together and what comes back when
 * they run: rows in a MemTable or through a row reader, the totals, and a log entry on failure. A
 * search condition carries its text and its bound values side by side, and both go into the
 * select. With index information given, the condition may take a faster form, but it has to find
 * the same rows as the plain scan. The totals are returned and also left in the globals
 * RecordTotal and PageCount, which the next select overwrites.
 */
#include "data/SelectBuilder.h"
#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "data/KeyAllocator.h"
#include "platform/db/Database.h"
#include "tests/support/FileMapping.h"
#include "tests/support/ProgramFolderFixture.h"

#include <QFile>
#include <QStringDecoder>
#include <gtest/gtest.h>

using namespace arap;

namespace {
class SelectBuilderTest : public test::ProgramFolderTest {
protected:
    // Key allocation and insert share one connection and one transaction, so the rows and their
    // keys are committed together. If an insert throws, the commit is not reached.
    void addCompanies(int n) {
        db::Connection c(PoolDataDef);
        db::Transaction tx(c);
        for (int i = 0; i < n; ++i)
            c.execute("insert into aa_company(companyid,name) values(?,?)",
                      {GetNextKey(c, "aa_company"), QString("单位%1").arg(i)});
        tx.commit();
    }
    QString errorLog() { return test::ReadTestErrorLog(); }
};
} // namespace

// An empty condition becomes 1=1, so that "where" always has something to follow it. With the last
// argument false the order is dropped, even though "x" is passed for it.
TEST(SelectText, BuildsTheStatementAndQuotes) {
    EXPECT_EQ(BuildSelectText("aa_company", "", "companyid asc", "*"),
              QString("select * from aa_company where 1=1 order by companyid asc"));
    EXPECT_EQ(BuildSelectText("ss_charge a", "a.billtype=?", "x", "sum(y_amt) as auto_dk", false),
              QString("select sum(y_amt) as auto_dk from ss_charge a where a.billtype=?"));
    // Quotes inside the text are doubled, but no enclosing quotes are added; the caller supplies
    // those.
    EXPECT_EQ(QuoteSqlText("'"), QString("''"));
    EXPECT_EQ(QuoteSqlText("''"), QString("''''"));
    EXPECT_EQ(QuoteSqlText("abc"), QString("abc"));
    EXPECT_EQ(QuoteSqlText(""), QString(""));
}

TEST_F(SelectBuilderTest, CountsAndTotals) {
    addCompanies(61);
    MemTable t;
    SelectTotals totals = SelectIntoMemTable("aa_company", t, "", "companyid asc", "*");
    EXPECT_EQ(totals.recordTotal, 61);
    // All 61 rows come back as a single page, while an empty result further down counts 0 pages.
    EXPECT_EQ(totals.pageCount, 1);
    EXPECT_EQ(RecordTotal, 61);
    EXPECT_EQ(PageCount, 1);
    EXPECT_EQ(t.rowCount(), 61);

    // The table still holds 61 full rows from the select before; the new result replaces both its
    // rows and its columns.
    totals = SelectIntoMemTable("aa_company", t, "name=?", "companyid asc", "companyid,name",
                                {"nobody"});
    EXPECT_EQ(totals.recordTotal, 0);
    EXPECT_EQ(PageCount, 0);
    EXPECT_EQ(t.rowCount(), 0);
    EXPECT_EQ(t.fieldCount(), 2); // the structure of the empty result is there

    // In this mode the totals stay 0 although one row comes back; the count of 61 has to be read
    // from that row.
    totals = SelectWithMode(2, t, "", "companyid asc", "count(*) as n", "aa_company");
    EXPECT_EQ(totals.recordTotal, 0);
    EXPECT_EQ(RecordTotal, 0);
    EXPECT_EQ(t.integer(0, "n"), 61);
}

// The search box's condition: the text is bound as typed and keeps its LIKE meaning.
TEST_F(SelectBuilderTest, SearchConditionKeepsTheTypedMeaning) {
    // The names are chosen in near pairs: "50%off" and "5000ff" both match "50%", and "x_y" and
    // "xay" both match "x_y", since a typed wildcard keeps its effect. Each table code is "T-" and
    // the first character of the name, so "t-5" can be found only through the second column.
    const QStringList names{"O'Brien",  "50%off", "5000ff", "x_y",   "xay",
                            "C:\\data", "KG",     "千克kg", "甲公司"};
    {
        db::Connection c(PoolDataDef);
        db::Transaction tx(c);
        for (const QString& n : names)
            c.execute("insert into aa_company(companyid,name,tablecode) values(?,?,?)",
                      {GetNextKey(c, "aa_company"), n, "T-" + n.left(1)});
        tx.commit();
    }
    const QStringList all = names;
    struct Case {
        const char* text;
        QStringList found;
    } cases[] = {
        {"'", {"O'Brien"}},
        {"o'b", {"O'Brien"}},          // quotes stay in the value, case ignored
        {"%", all},                    // any run of characters
        {"50%", {"50%off", "5000ff"}}, // "%" inside the text too
        {"_", all},                    // any one character
        {"x_y", {"x_y", "xay"}},       //
        {"\\", {"C:\\data"}},          // a backslash is no escape
        {"C:\\D", {"C:\\data"}},       //
        {"kg", {"KG", "千克kg"}},      // Latin letters in another case
        {"t-5", {"50%off", "5000ff"}}, // the second column
        {"甲", {"甲公司"}},            //
        {"') or 1=1 --", {}},          // never leaves its literal
        {"", all},                     // no search
    };
    for (const Case& k : cases) {
        // The condition holds one placeholder for each column, so its text and its params have to
        // be passed on together.
        const SqlCondition cond = searchCondition({"name", "tablecode"}, QString::fromUtf8(k.text));
        MemTable t;
        SelectIntoMemTable("aa_company", t, cond.text, "companyid asc", "name", cond.params);
        QStringList found;
        for (int i = 0; i < t.rowCount(); ++i)
            found << t.text(i, "name");
        // Compared as lists, order included. That works because the keys rise in the order of
        // insertion and the select sorts by key.
        EXPECT_EQ(found, k.found) << k.text;
    }
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().toStdString();
}

// Which searches the indexes answer, and with what: a bill-number search through the trigram
// query of its runs of three or more characters between wildcards (plain when there is none),
// partner columns through the partner table; any other column keeps the whole search plain.
TEST(SearchConditionIndexes, TheIndexesAnswerOnlyWhatTheyCanFindWhole) {
    // In order: the bill alias, its table, its key and code columns, and the alias of the partner
    // table. Columns are recognised by these aliases, so "c.name" gets no index.
    const SearchIndexes indexes{"a", "ss_sale", "saleid", "billcode", "b"};
    // The match only narrows the candidates, and the like decides. For "ab%cde_fgh" the run "ab"
    // is too short and is dropped, leaving "cde" AND "fgh", which says nothing of their order or
    // of "ab"; without the like, bills that do not fit the pattern would be found.
    const QString code = "(a.saleid in (select rowid from ss_sale_code_search where "
                         "ss_sale_code_search match ?) and a.billcode like ?)";
    const QString partner = "a.companyid in (select companyid from aa_company where name like ? "
                            "or namecode like ?)";
    struct Case {
        const char* what;
        QStringList columns;
        const char* text;
        QString condition;  // empty: the plain scan
        QVariantList params;
    } cases[] = {
        {"three characters", {"a.billcode"}, "YS-", '(' + code + ')', {"\"YS-\"", "%YS-%"}},
        {"two characters", {"a.billcode"}, "YS", {}, {}},
        {"runs between wildcards",
         {"a.billcode"},
         "ab%cde_fgh",
         '(' + code + ')',
         {"\"cde\" AND \"fgh\"", "%ab%cde_fgh%"}},
        {"only short runs", {"a.billcode"}, "ab%cd_ef", {}, {}},
        {"only wildcards", {"a.billcode"}, "%_%", {}, {}},
        {"a double quote doubled", {"a.billcode"}, "x\"yz", '(' + code + ')',
         {"\"x\"\"yz\"", "%x\"yz%"}},
        {"a quote and a backslash as typed", {"a.billcode"}, "O'\\1", '(' + code + ')',
         {"\"O'\\1\"", "%O'\\1%"}},
        {"Chinese characters", {"a.billcode"}, "单位1", '(' + code + ')', {"\"单位1\"", "%单位1%"}},
        // Two characters outside the basic plane are four UTF-16 units but two trigram letters.
        {"two characters of four units", {"a.billcode"}, "\U0001F600\U0001F600", {}, {}},
        {"partner columns", {"b.name", "b.namecode"}, "a", '(' + partner + ')', {"%a%", "%a%"}},
        {"bill number or partner",
         {"b.name", "a.billcode", "b.namecode"},
         "abc",
         '(' + code + " or " + partner + ')',
         {"\"abc\"", "%abc%", "%abc%", "%abc%"}},
        {"a column without an index", {"a.billcode", "a.m_remark"}, "abc", {}, {}},
        {"a partner expression", {"substr(b.name,1,2)"}, "abc", {}, {}},
        {"another alias", {"c.name"}, "abc", {}, {}},
    };
    // An empty expected condition means that the result has to equal the plain search in text and
    // params. One column that has no index is enough for that, because its matches could not be
    // found through the others.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = QString::fromUtf8(c.text);
        const SqlCondition plain = searchCondition(c.columns, text);
        const SqlCondition ours = searchCondition(c.columns, text, indexes);
        if (c.condition.isEmpty()) {
            EXPECT_EQ(ours.text, plain.text);
            EXPECT_EQ(ours.params, plain.params);
        } else {
            EXPECT_EQ(ours.text, c.condition);
            // The values follow the placeholders, not the column list: in the mixed case b.name is
            // listed first, yet the bill-number part and its two values lead.
            EXPECT_EQ(ours.params, c.params);
        }
    }
    // An empty search restricts nothing, with indexes as well, and gives a condition that can
    // still stand after "where".
    EXPECT_EQ(searchCondition({"a.billcode"}, QString(), indexes).text, "1=1");
    // Without indexes every search is the plain scan.
    EXPECT_EQ(searchCondition({"a.billcode", "b.name"}, "abc").text,
              "(a.billcode like ? or b.name like ?)");
}

// A reader of each row (a partner's tens of thousands of open bills as offset lines) takes the
// rows from a mapping of the data file, which is gone once the select has returned.
TEST_F(SelectBuilderTest, EachRowIsReadThroughAMappingOfTheDataFileGoneAfterTheSelect) {
    addCompanies(500);
    // The rows written into the file, where the reads take them from rather than from the log.
    db::Connection(PoolDataDef).scalar("pragma wal_checkpoint(truncate)");
    const QString file = db::ConnectionDefs::filePath(PoolDataDef);
    int rows = 0;
    bool mappedWhileRead = false;
    SelectEachRow("aa_company", "", "companyid asc", "companyid,name", {},
                  [&](db::Statement& companies) {
                      while (companies.step()) {
                          // Looked at once, on the first row, while the statement is still open;
                          // after the select returns the mapping has to be gone.
                          if (rows++ == 0)
                              mappedWhileRead = test::FileMappedHere(file);
                      }
                  });
    EXPECT_EQ(rows, 500);
    EXPECT_TRUE(mappedWhileRead);
    EXPECT_FALSE(test::FileMappedHere(file));
}

TEST_F(SelectBuilderTest, AFailingSelectIsLoggedAndLeavesTheTargetEmpty) {
    addCompanies(2);
    MemTable t;
    // Fills the table first, so that the empty table after the failure shows the old rows were
    // cleared rather than never loaded.
    SelectIntoMemTable("aa_company", t, "", "companyid asc", "*");
    ASSERT_EQ(t.rowCount(), 2);
    const SelectTotals totals =
        SelectIntoMemTable("aa_company", t, "nosuchcolumn=1", "companyid asc", "*");
    EXPECT_EQ(totals.recordTotal, 0);
    EXPECT_FALSE(t.isActive());
    EXPECT_EQ(t.rowCount(), 0);
    const QString log = errorLog();
    EXPECT_TRUE(log.contains("[A_10000] [0_-1_0] "));
    // The log holds the whole statement as it was run, which lets a maintainer repeat it.
    EXPECT_TRUE(
        log.contains("(select * from aa_company where nosuchcolumn=1 order by companyid asc)\r\n"));
}

// The due text counts days from today to limitdate: the 17th leaves 1 day, the 6th is 10 days
// overdue, and today itself reads as 0 days overdue. Without a limitdate it counts from actdate,
// the 1st to the 16th being 15 days. A bill with billstate 2 or nothing left open shows no text.
// The plan is j_y_amt as a percentage of t_amt, so 50 of 200 gives 25; with a t_amt of 0, the 5
// comes out as 500.
TEST_F(SelectBuilderTest, SaleViewDueTextsAndPlan) {
    // Today is 2026-12-16 in the fixture.
    struct Case {
        int billstate;
        QVariant limitdate;
        double t_amt, j_y_amt, j_w_amt;
        const char* dueText;
        double plan;
    } cases[] = {
        {0, "2026-12-16", 100, 40, 60, "已逾期0天", 40},
        {0, "2026-12-17", 100, 0, 100, "剩余1天", 0},
        {0, "2026-12-06", 200, 50, 150, "已逾期10天", 25},
        {0, QVariant(), 100, 0, 100, "已记账15天", 0},
        {2, "2026-12-01", 100, 0, 100, "", 0},
        {0, "2026-12-01", 100, 100, 0, "", 100},
        {0, "2026-12-01", 0, 5, 0, "", 500},
    };
    db::Connection c(PoolDataDef);
    c.execute("insert into aa_company(companyid,name) values(1,'甲公司')");
    int id = 0;
    for (const Case& k : cases)
        c.execute("insert into "
                  "ss_sale(saleid,companyid,billstate,actdate,limitdate,t_amt,j_y_amt,j_w_amt) "
                  "values(?,?,?,?,?,?,?,?)",
                  {++id, 1, k.billstate, "2026-12-01", k.limitdate, k.t_amt, k.j_y_amt, k.j_w_amt});
    MemTable t;
    // Sorted by key, and the keys were given in the order of the cases, so row i belongs to case
    // i.
    SelectIntoMemTable(SaleView.from, t, "", "a.saleid asc", SaleView.fields);
    ASSERT_EQ(t.rowCount(), int(std::size(cases)));
    for (int i = 0; i < t.rowCount(); ++i) {
        EXPECT_EQ(t.text(i, "by_limitdays"), QString::fromUtf8(cases[i].dueText)) << i;
        EXPECT_DOUBLE_EQ(t.number(i, "by_plan"), cases[i].plan) << i;
        EXPECT_EQ(t.text(i, "by_companyname"), QString("甲公司"));
    }
}

TEST_F(SelectBuilderTest, EveryViewRunsOnTheSchema) {
    // The list is kept by hand, so a view added later is tested only once it is entered here.
    const QueryView* views[] = {&CompanyView,      &GoodsView,   &SaleView,         &ChargeView,
                                &ChargeDetailView, &InvoiceView, &InvoiceDetailView};
    for (const QueryView* v : views) {
        MemTable t;
        // Ordering by 1 means the first column, which works for any view whatever its columns are
        // called. A column missing from the schema would make the select fail and leave the table
        // inactive.
        SelectIntoMemTable(v->from, t, "", "1", v->fields);
        EXPECT_TRUE(t.isActive()) << v->from.toStdString();
    }
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().toStdString();
}

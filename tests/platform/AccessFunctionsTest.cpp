/*
 * Checks the Access-style functions in two ways: by calling the C++ functions directly, and by
 * running SQL on a database file that is created for each fixture test. The direct tests pin down
 * results with worked values, and the long sweep then uses those same C++ functions as the
 * expected answer for the SQL ones, row by row. SQL tests depend on shared clock state: the
 * fixture fixes it at 2026-12-16 10:30:00 before each test and releases it afterwards, so expected
 * values for Now() and Date() can be literals.
 */
#include "platform/db/AccessFunctions.h"
#include "platform/db/Database.h"
#include "platform/sys/Clock.h"

#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace arap;
using namespace arap::db;

namespace {
// Accepts a date alone or a date with seconds, so a case can be written either way.
QDateTime dt(const char* text) {
    return parseStoredDateTime(QString::fromLatin1(text));
}

class SqlFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Create mode is needed because the temporary directory starts out empty.
        c = Connection::openFile(dir.path() + "/f.db", Connection::Mode::Create);
        Clock::setFixed(QDateTime(QDate(2026, 12, 16), QTime(10, 30, 0)));
    }
    // The clock setting is static and outlives the fixture object, so without this reset the fixed
    // time would leak into later tests.
    void TearDown() override { Clock::setFixed({}); }
    // A NULL result turns into an empty string here; tests that must tell NULL apart call scalar()
    // and check isNull().
    QString text(const QString& sql) { return c->scalar(sql).toString(); }
    // Declared before the connection on purpose: members are destroyed in reverse order, so the
    // connection goes before the directory and its file are removed.
    QTemporaryDir dir;
    std::unique_ptr<Connection> c;
};
} // namespace

// Elapsed time does not matter, only the boundaries passed: two minutes across midnight give 1
// day, and one second across the hour gives 1 hour. A reversed pair gives a negative count. The
// "w" case spans 14 days and gives 2.
TEST(AccessDateDiff, CountsBoundariesAsAccessDoes) {
    struct Case {
        const char* interval;
        const char* from;
        const char* to;
        qint64 expected;
    } cases[] = {
        {"d", "2026-12-16 23:59:00", "2026-12-17 00:01:00", 1},
        {"d", "2026-12-17", "2026-12-16", -1},
        {"m", "2026-01-31", "2026-02-01", 1},
        {"yyyy", "2025-12-31", "2026-01-01", 1},
        {"q", "2026-03-31", "2026-04-01", 1},
        // Weeks counted by Sundays crossed: Saturday to Sunday is one week.
        {"ww", "2026-12-19", "2026-12-20", 1},
        {"ww", "2026-12-20", "2026-12-26", 0},
        {"w", "2026-12-01", "2026-12-15", 2},
        {"h", "2026-12-16 10:59:59", "2026-12-16 11:00:00", 1},
    };
    for (const Case& k : cases)
        EXPECT_EQ(accessDateDiff(k.interval, dt(k.from), dt(k.to)), k.expected)
            << k.interval << ' ' << k.from << ' ' << k.to;
}

TEST(AccessDateDiff, TimesCountAsTheirClockShowsThemWhateverZoneTheyWereReadIn) {
    // Queries read stored date texts in more than one way (the plain stored form as a zone-free
    // value, other forms and date serials as local time): only the clock time counts.
    const QDate day(2026, 12, 16);
    // As instants these would give other answers: 11:00 in Shanghai is 03:00 UTC, seven hours
    // before this value, yet the expected hour difference is 1.
    const QDateTime zoneFree(day, QTime(10, 0), Qt::UTC);
    const QDateTime shanghai(day, QTime(11, 0), QTimeZone("Asia/Shanghai"));
    const QDateTime newYork(day, QTime(11, 0), QTimeZone("America/New_York"));
    const struct {
        const char* interval;
        QDateTime to;
        qint64 expected;
    } cases[] = {
        {"h", shanghai, 1}, {"n", shanghai, 60}, {"s", shanghai, 3600},
        {"h", newYork, 1},  {"d", shanghai, 0},
    };
    for (const auto& k : cases)
        EXPECT_EQ(accessDateDiff(k.interval, zoneFree, k.to), k.expected)
            << k.interval << ' ' << k.to.timeZone().id().constData();
}

TEST(AccessFormatAndVal, CommonForms) {
    EXPECT_EQ(accessFormat(dt("2026-03-05 07:08:09"), "yyyy-mm-dd"), QString("2026-03-05"));
    EXPECT_EQ(accessFormat(dt("2026-03-05 07:08:09"), "yyyy-mm"), QString("2026-03"));
    // In these patterns minutes are "nn", since "mm" is the month.
    EXPECT_EQ(accessFormat(dt("2026-03-05 07:08:09"), "hh:nn:ss"), QString("07:08:09"));
    EXPECT_EQ(accessFormat(1234.5, "0.00"), QString("1234.50"));
    EXPECT_EQ(accessFormat(1234.5, "#,##0.00"), QString("1,234.50"));
    // Spaces inside the number are skipped, so "12 3.5" reads as 123.5, and reading stops at the
    // first character that cannot continue the number.
    EXPECT_DOUBLE_EQ(accessVal(" 12 3.5abc"), 123.5);
    EXPECT_DOUBLE_EQ(accessVal("abc"), 0.0);
    EXPECT_DOUBLE_EQ(accessVal("-1e2x"), -100.0);
}

TEST_F(SqlFunctionsTest, AccessFunctionsInQueries) {
    EXPECT_EQ(text("select IIF(1=1,'是','否')"), QString("是"));
    // A null condition takes the false branch instead of making the whole result null.
    EXPECT_EQ(text("select IIF(null,'是','否')"), QString("否"));
    EXPECT_EQ(text("select CStr(5)||'天'"), QString("5天"));
    EXPECT_EQ(text("select CStr(2.5)"), QString("2.5"));
    EXPECT_EQ(text("select Now()"), QString("2026-12-16 10:30:00"));
    EXPECT_EQ(text("select Date()"), QString("2026-12-16"));
    EXPECT_EQ(c->scalar("select datediff('d','2026-12-10',Now())").toInt(), 6);
    EXPECT_EQ(text("select Format('2026-12-16 10:30:00','yyyy-mm')"), QString("2026-12"));
    EXPECT_EQ(text("select Nz(null,'x')"), QString("x"));
    // Length is in characters, not UTF-8 bytes, which would give 12.
    EXPECT_EQ(c->scalar("select Len('应收应付')").toInt(), 4);
    EXPECT_EQ(text("select Mid('应收应付',2,2)"), QString("收应"));
    // The match ignores case: "BC" at position 2 is found before the exact "bc" at position 5.
    // Positions start at 1.
    EXPECT_EQ(c->scalar("select InStr('ABCabc','bc')").toInt(), 2);
    // Int rounds down and Fix cuts towards zero, so they differ only for negative fractions.
    EXPECT_EQ(c->scalar("select Int(-1.5)").toInt(), -2);
    EXPECT_EQ(c->scalar("select Fix(-1.5)").toInt(), -1);
    EXPECT_DOUBLE_EQ(c->scalar("select Val('3.25元')").toDouble(), 3.25);
    // The result carries over month and year, and stays a plain date without a time part.
    EXPECT_EQ(text("select DateAdd('d',16,'2026-12-16')"), QString("2027-01-01"));
}

TEST_F(SqlFunctionsTest, NamesSortInPinyinOrderIgnoringCase) {
    c->executeScript("create table n(name text); insert into n "
                     "values('张三'),('b'),('安'),('王五'),('A'),('白');");
    QStringList order;
    auto st = c->prepare("select name from n order by name collate ZH");
    while (st.step())
        order << st.value(0).toString();
    // Chinese names in pinyin order ahead of Latin ones (the Chinese collation's own order),
    // Latin letters alphabetically whatever their case.
    EXPECT_EQ(order, (QStringList{"安", "白", "王五", "张三", "A", "b"}));
    // The collation applies to equality too, so 'a' matches the stored 'A'.
    EXPECT_EQ(c->scalar("select count(*) from n where name='a' collate ZH").toInt(), 1);
}

// The numbering statements call Right( and Left( as Access spells them; in SQLite both words
// start a join, so the statement text is rewritten where every statement passes.
TEST_F(SqlFunctionsTest, LeftAndRightAsTheNumberingStatementsWriteThem) {
    c->executeScript(
        "create table ss_sale(saleid integer primary key, billcode text, billtype "
        "integer); insert into ss_sale values(1,'YS-2026-0007',0),(2,'YS-2026-0012',0),"
        "(3,'YF-2026-0099',1); create table t(x text); insert into t values('left')");
    // The maximum is taken over text, which works because the numbers are zero-padded to equal
    // width. The billtype filter keeps out 0099.
    EXPECT_EQ(text("select max(Right(billcode,4)) as maxbillcode from ss_sale where  billtype=0"),
              QString("0012"));
    // The prefix "YS-2026-" has 8 characters, so a 12-character code leaves its last 4.
    EXPECT_EQ(text("select max(Right(billcode,Len(billcode)-8)) as maxbillcode from ss_sale "
                   "where billcode like '%YS-2026-%' and  billtype=0"),
              QString("0012"));
    // Both uses of the word meet in one statement: LEFT with a space before its parenthesis is a
    // call, while "left join" must remain a join.
    EXPECT_EQ(text("select LEFT (billcode, 2) from ss_sale a left join t on 1=1 where saleid=3"),
              QString("YF"));
    // Literals, quoted names and joins keep their text.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"select right(x,1), Left(x,2) from t",
         "select access_right(x,1), access_left(x,2) from t"},
        {"select 'Right(' || x from t", "select 'Right(' || x from t"},
        {"select \"left\"(x) from a left join b", "select \"left\"(x) from a left join b"},
        {"select 'it''s left(' from t -- right(\n", "select 'it''s left(' from t -- right(\n"},
        {"select t.left(1), bright(2), rightx(3)", "select t.left(1), bright(2), rightx(3)"},
    };
    // Comments, names after a dot and longer words such as "bright" stay unchanged too, and a
    // doubled quote must not end a literal early.
    for (const auto& k : cases)
        EXPECT_EQ(translateAccessSql(k.in), QString(k.out)) << k.in;
}

// DateDiff and Format read the stored ISO texts on a short path; over every day from 1900 to
// 2100 and every interval the statements use, they answer as the date-object path does.
TEST_F(SqlFunctionsTest, ShortPathsAnswerAsTheGenericPath) {
    std::vector<QString> texts;
    // Both vectors run parallel to texts, so index i stands for the same day in all three and for
    // row i of the query below.
    std::vector<QDateTime> days, dayTimes;
    for (QDate d(1900, 1, 1); d <= QDate(2100, 12, 31); d = d.addDays(1)) {
        texts.push_back(d.toString("yyyy-MM-dd"));
        days.push_back(dt(texts.back().toLatin1().constData()));
        dayTimes.push_back(dt((texts.back() + " 13:45:10").toLatin1().constData()));
    }
    // 201 years of 365 days plus 49 leap days; 1900 and 2100 are not leap years.
    ASSERT_EQ(days.size(), 73414u);
    // The intervals the statements use against two anchors, the others against one.
    const char* intervals[] = {"d", "m", "ww", "yyyy", "q", "y", "w", "h", "n", "s"};
    const char* anchors[] = {"2026-12-16 10:30:00", "1900-01-01"};
    // ?1 is the interval and ?2 the anchor. The date is tried on either side of the difference,
    // and once with a time appended.
    Statement st = c->prepare(
        "with recursive days(d) as (select '1900-01-01' union all select date(d,'+1 day') from "
        "days where d<'2100-12-31') select d, datediff(?1,d,?2), datediff(?1,?2,d), "
        "datediff(?1,d||' 13:45:10',?2), format(d,'yyyy-mm-dd'), format(d,'yyyy-m'), "
        "format(d||' 13:45:10','yyyy-mm-dd') from days");
    for (const char* interval : intervals) {
        for (const char* anchor : anchors) {
            // Skips the second anchor for q, h, n and s, which do not occur in this string.
            if (anchor != anchors[0] &&
                std::string("d m ww yyyy").find(interval) == std::string::npos)
                continue;
            // The statement is prepared once and reused; SQLite refuses new bindings until a
            // stepped statement is reset.
            st.reset();
            st.bindAll({interval, anchor});
            const QDateTime a = dt(anchor);
            size_t i = 0;
            for (; st.step(); ++i) {
                // Guards the vector lookups below should the query return more rows than there are
                // days.
                ASSERT_LT(i, days.size());
                ASSERT_EQ(st.value(0).toString(), texts[i]);
                // Runs only when an assertion fails, so the many passing rows never build this
                // text.
                const auto where = [&] {
                    return texts[i].toStdString() + ' ' + interval + ' ' + anchor;
                };
                ASSERT_EQ(st.value(1).toLongLong(), accessDateDiff(interval, days[i], a))
                    << where();
                ASSERT_EQ(st.value(2).toLongLong(), accessDateDiff(interval, a, days[i]))
                    << where();
                ASSERT_EQ(st.value(3).toLongLong(), accessDateDiff(interval, dayTimes[i], a))
                    << where();
                // The format columns depend on neither interval nor anchor, so one pass over the
                // days covers them.
                if (interval == intervals[0] && anchor == anchors[0]) {
                    ASSERT_EQ(st.value(4).toString(), accessFormat(days[i], "yyyy-mm-dd"));
                    ASSERT_EQ(st.value(5).toString(), accessFormat(days[i], "yyyy-m"));
                    ASSERT_EQ(st.value(6).toString(), accessFormat(dayTimes[i], "yyyy-mm-dd"));
                }
            }
            // Catches a query that ends early, which the row checks alone would not notice.
            EXPECT_EQ(i, days.size());
        }
    }
    // Texts that are no stored date still take the generic path.
    EXPECT_EQ(c->scalar("select datediff('d','2026/12/1','2026-12-16')").toInt(), 15);
    // February 30 has the stored shape but is no real day: the difference is null, while format
    // hands the text back unchanged.
    EXPECT_TRUE(c->scalar("select datediff('d','2026-02-30','2026-12-16')").isNull());
    EXPECT_EQ(text("select format('2026-02-30','yyyy-mm-dd')"), QString("2026-02-30"));
    // A pattern that changes from row to row is read again for every row.
    EXPECT_EQ(text("select group_concat(format(column1,column2),'|') from (values"
                   "('2026-03-05','yyyy-mm-dd'),('2026-03-05 08:00:00','yyyy-m'),"
                   "('2026-11-05','yyyy-mm-dd'),('2026-11-05','yyyy'),('2026-11-05','yyyy-m'))"),
              QString("2026-03-05|2026-3|2026-11-05|2026|2026-11"));
    EXPECT_EQ(text("select CStr('应收')"), QString("应收"));
}

// Now and Date are read once per statement: every row of one statement sees the same second.
TEST_F(SqlFunctionsTest, NowIsOneReadingPerStatement) {
    // Releases the time fixed by SetUp; with a frozen clock the count would be 1 however often the
    // clock was read. The many rows give a running clock time to move on.
    Clock::setFixed({});
    const QVariant distinct =
        c->scalar("with recursive n(i) as (select 1 union all select i+1 from n where i<300000) "
                  "select count(distinct Now()||Date()) from n");
    EXPECT_EQ(distinct.toInt(), 1);
}

#include "data/BillNumbering.h"
#include "data/KeyAllocator.h"
#include "platform/sys/Clock.h"
#include "tests/data/LedgerFixture.h"
#include "tests/support/OutsideTool.h"
#include "tests/support/QueryPlan.h"

#include <QSet>
#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <sqlite3.h>
#include <thread>

using namespace arap;
using namespace arap::test;

namespace {

struct Rule {
    QString mark = "YS";
    QString codetype = "年月日";
    QString separator = "-";
    QString startno = "0001";
    bool dateseparator = false;
    bool notype = true;
    bool departmentlimit = false;
    QString table = "ss_sale";
};

/// A rule of the mark alone, without a date or a separator.
Rule markOnly(const QString& mark, bool notype = true, const QString& startno = "0001") {
    Rule r;
    r.mark = mark;
    r.separator = "";
    r.codetype = "自定义";
    r.notype = notype;
    r.startno = startno;
    return r;
}

struct StoredCode {
    int billtype;
    QString code;
};

class BillNumberingTest : public LedgerTest {
protected:
    /// The next code of `rule` with the two-digit-year setting and the operator's department
    /// that the case has set.
    QString next(int rule) { return MakeBillCode(*conn, rule, twoYear, dept); }
    bool twoYear = false;
    QString dept;
    void setRule(int id, const Rule& r) {
        conn->execute("update xt_billconfig set billmark=?,codetype=?,separator=?,startno=?,"
                      "dateseparator=?,notype=?,departmentlimit=?,tablename=? where billconfigid=?",
                      {r.mark, r.codetype, r.separator, r.startno, r.dateseparator, r.notype,
                       r.departmentlimit, r.table, id});
    }
    void setDay(const QDate& day) { Clock::setFixed(QDateTime(day, QTime(9, 30))); }
    void store(const QList<StoredCode>& codes, const QString& table = "ss_sale") {
        const QString key = table.mid(3) + "id";
        const QString column = table.startsWith("aa_") ? "tablecode" : "billcode";
        for (const StoredCode& s : codes)
            conn->execute(
                QString("insert into %1(%2,%3,billtype) values(?,?,?)").arg(table, key, column),
                {GetNextKey(*conn, table), s.code, s.billtype});
    }
};

TEST_F(BillNumberingTest, EveryLayoutOfAnEmptyTable) {
    struct Case {
        QString codetype, separator;
        bool dateseparator, twoYear;
        QString expected;
    } cases[] = {
        {"年月日", "-", false, false, "XS-20240305-0001"},
        {"年月日", "-", true, false, "XS-2024-03-05-0001"},
        {"年月日", "-", false, true, "XS-240305-0001"},
        {"月日年", "-", true, false, "XS-03-05-2024-0001"},
        {"年月", "-", false, false, "XS-202403-0001"},
        {"月年", "-", true, true, "XS-03-24-0001"},
        {"年", "-", true, false, "XS-2024-0001"},
        {"年", "-", false, false, "XS-2024-0001"},
        {"年月日", ".", true, false, "XS.2024.03.05.0001"},
        {"年月", "", true, false, "XS2024030001"},
        {"自定义", "-", true, true, "XS-0001"},
        {"", "-", false, false, "XS-0001"},
        {"年月日 ", "-", false, false, "XS-0001"},
    };
    setDay(QDate(2024, 3, 5));
    for (const Case& k : cases) {
        Rule r;
        r.mark = "XS";
        r.codetype = k.codetype;
        r.separator = k.separator;
        r.dateseparator = k.dateseparator;
        setRule(4, r);
        twoYear = k.twoYear;
        EXPECT_EQ(next(4), k.expected) << k.codetype.toStdString();
    }
}

TEST_F(BillNumberingTest, NextSerialFromTheStoredCodes) {
    auto rule = [](auto change) {
        Rule r;
        change(r);
        return r;
    };
    const Rule daily;
    const Rule running = rule([](Rule& r) { r.notype = false; });
    const Rule monthly = rule([](Rule& r) { r.codetype = "年月"; });
    const Rule plain = rule([](Rule& r) {
        r.mark = "";
        r.separator = "";
        r.codetype = "自定义";
    });
    struct Case {
        const char* what;
        Rule rule;
        QDate day;
        QList<StoredCode> stored;
        QString expected;
    } cases[] = {
        {"empty table", daily, {2024, 3, 5}, {}, "YS-20240305-0001"},
        {"same day",
         daily,
         {2024, 3, 5},
         {{0, "YS-20240305-0001"}, {0, "YS-20240305-0007"}, {0, "YS-20240305-0003"}},
         "YS-20240305-0008"},
        {"new day restarts", daily, {2024, 3, 6}, {{0, "YS-20240305-0007"}}, "YS-20240306-0001"},
        {"new day runs on", running, {2024, 3, 6}, {{0, "YS-20240305-0007"}}, "YS-20240306-0008"},
        {"new month restarts", monthly, {2024, 4, 1}, {{0, "YS-202403-0012"}}, "YS-202404-0001"},
        {"new month runs on",
         rule([](Rule& r) {
             r.codetype = "年月";
             r.notype = false;
         }),
         {2024, 4, 1},
         {{0, "YS-202403-0012"}},
         "YS-202404-0013"},
        {"outgrows its width", daily, {2024, 3, 5}, {{0, "YS-20240305-9999"}}, "YS-20240305-10000"},
        {"past its width",
         daily,
         {2024, 3, 5},
         {{0, "YS-20240305-9999"}, {0, "YS-20240305-10000"}},
         "YS-20240305-10001"},
        {"past its width, running on",
         running,
         {2024, 3, 6},
         {{0, "YS-20240305-9999"}, {0, "YS-20240305-10000"}},
         "YS-20240306-10001"},
        {"width 2 after 99",
         rule([](Rule& r) { r.startno = "01"; }),
         {2024, 3, 5},
         {{0, "YS-20240305-99"}},
         "YS-20240305-100"},
        {"typed code ending in a letter is passed over",
         daily,
         {2024, 3, 5},
         {{0, "YS-20240305-0003"}, {0, "YS-20240305-12X"}},
         "YS-20240305-0004"},
        {"typed code ending in a letter, running on",
         running,
         {2024, 3, 5},
         {{0, "YS-20240305-0003"}, {0, "YS-20240305-12X"}, {0, "手工单号"}},
         "YS-20240305-0004"},
        {"only the trailing digits count",
         rule([](Rule& r) { r.startno = "001"; }),
         {2024, 3, 5},
         {{0, "YS-20240305-X12"}},
         "YS-20240305-013"},
        {"earlier layout read by its last width characters",
         running,
         {2024, 3, 5},
         {{0, "XS-2024-03-01-0041"}},
         "YS-20240305-0042"},
        {"payable bills do not count for the receivable rule",
         daily,
         {2024, 3, 5},
         {{1, "YS-20240305-0009"}, {0, "YS-20240305-0002"}},
         "YS-20240305-0003"},
        {"no prefix: short code zero-filled", plain, {2024, 3, 5}, {{0, "7"}}, "0008"},
        {"no prefix: trailing digits of a typed code",
         plain,
         {2024, 3, 5},
         {{0, "AB12"}, {0, "12X"}},
         "0013"},
        {"width above 15",
         rule([](Rule& r) { r.startno = QString(20, '0'); }),
         {2024, 3, 5},
         {},
         "YS-20240305-000000000000001"},
        {"empty start number writes the serial as it is",
         rule([](Rule& r) { r.startno = ""; }),
         {2024, 3, 5},
         {{0, "YS-20240305-1"}},
         "YS-20240305-2"},
        {"two-digit year", daily, {2024, 3, 5}, {{0, "YS-240305-0004"}}, "YS-240305-0005"},
        {"a typed code with a letter after the prefix above the serials",
         daily,
         {2024, 3, 5},
         {{0, "YS-20240305-0003"}, {0, "YS-20240305-A0120"}, {0, "YS-20240305-0.7"}},
         "YS-20240305-0121"},
        {"digits beyond a serial's reach and the prefix alone are passed over",
         daily,
         {2024, 3, 5},
         {{0, "YS-20240305-0003"},
          {0, "YS-20240305-1234567890123456789"},
          {0, "YS-20240305-"},
          {0, "YS-20240305-999999999999999999"}},
         "YS-20240305-1000000000000000000"},
        {"a prefix that ends in a digit",
         rule([](Rule& r) { r.separator = ""; }),
         {2024, 3, 5},
         {{0, "YS202403050041"}, {0, "YS202403050007"}, {0, "YS20240305X9"}},
         "YS202403050042"},
        {"a prefix that ends in a digit: widths, letter case, typed codes, other days",
         rule([](Rule& r) { r.separator = ""; }),
         {2024, 3, 5},
         {{0, "YS202403050041"},
          {0, "YS2024030500099"},
          {0, "ys2024030500120"},
          {0, "YS20240305A0130"},
          {0, "YS202403049999"},
          {0, "YS2024030699999"},
          {0, "YS20240305"},
          {1, "YS202403059000"}},
         "YS202403050131"},
        {"a prefix that ends in a digit beside a later day's codes of the same length",
         rule([](Rule& r) { r.separator = ""; }),
         {2024, 3, 5},
         {{0, "YS202403050041"}, {0, "YS202403060007"}, {0, "ys202403050030"}},
         "YS202403050042"},
        {"a prefix that ends in a digit: a serial outgrown to five digits",
         rule([](Rule& r) { r.separator = ""; }),
         {2024, 3, 5},
         {{0, "YS202403059999"}, {0, "YS2024030510000"}, {0, "YS202403050200"}},
         "YS2024030510001"},
        // The date opens with a zero: the code without that zero has the same number after
        // its head, but is not of the prefix.
        {"prefix digits that open with a zero",
         rule([](Rule& r) {
             r.separator = "";
             r.codetype = "月日年";
         }),
         {2024, 3, 5},
         {{0, "YS030520240003"}, {0, "YS30520240009"}, {0, "YS0030520240008"}},
         "YS030520240004"},
        {"prefix digits that open with a zero, serial digits beyond the number's reach",
         rule([](Rule& r) {
             r.separator = "";
             r.codetype = "月日年";
         }),
         {2024, 3, 5},
         {{0, "YS030520240003"}, {0, "YS0305202412345678901"}},
         "YS0305202412345678902"},
        {"a prefix of digits alone",
         rule([](Rule& r) {
             r.mark = "";
             r.separator = "";
         }),
         {2024, 3, 5},
         {{0, "202403050012"}, {0, "2024030500007"}, {0, "X202403050099"}},
         "202403050013"},
        {"a mark that ends in a digit before the date",
         rule([](Rule& r) {
             r.mark = "A1";
             r.separator = "";
         }),
         {2024, 3, 5},
         {{0, "A1202403050005"}, {0, "A202403050009"}, {0, "A11202403050007"}},
         "A1202403050006"},
        {"a prefix that ends in a digit: serial digits beyond the number's reach",
         rule([](Rule& r) { r.separator = ""; }),
         {2024, 3, 5},
         {{0, "YS202403050003"},
          {0, "YS2024030512345678901"},
          {0, "YS202403051234567890123456789"}},
         "YS2024030512345678902"},
        // A month that opens with a zero: a code of another month of the same head has a digit
        // more before its serial, and one of the same length a serial overflowed by a digit.
        {"a serial running on after a month-first date's digits",
         rule([](Rule& r) {
             r.mark = "XS";
             r.separator = "";
             r.codetype = "月年";
             r.notype = false;
         }),
         {2024, 3, 5},
         {{0, "XS1220230005"}, {0, "XS01202420004"}, {0, "xs1220230007"}},
         "XS03202420005"},
        // The code of the mark alone has no serial, nor has one of the mark with more digits
        // than a serial holds; a code of another mark beside them does.
        {"a mark that ends in a digit, running on: codes without a serial above one with",
         markOnly("A1", false),
         {2024, 3, 5},
         {{0, "A19999999999999999999"}, {0, "A00000000000000000123"}, {0, "A1"}, {0, "A0"}},
         "A10124"},
        // Codes are the same code whatever their letter case (a typed one gives way to it).
        {"typed code in other letter case",
         daily,
         {2024, 3, 5},
         {{0, "YS-20240305-0002"}, {0, "ys-20240305-0004"}, {0, "Ys-20240305-0003"}},
         "YS-20240305-0005"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        conn->execute("delete from ss_sale");
        setRule(4, k.rule);
        setDay(k.day);
        twoYear = QString(k.what) == "two-digit year";
        store(k.stored);
        EXPECT_EQ(next(4), k.expected);
    }
}

TEST_F(BillNumberingTest, SerialsRunPerBillKindAndTable) {
    setDay(QDate(2024, 3, 5));
    setRule(4, Rule{});
    setRule(5, Rule{});
    store({{0, "YS-20240305-0002"}, {1, "YS-20240305-0009"}});
    EXPECT_EQ(next(4), "YS-20240305-0003");
    EXPECT_EQ(next(5), "YS-20240305-0010");
    // Rules outside 4 to 9 count every row of their table.
    store({{0, "XZ-20240305-0004"}, {1, "XZ-20240305-0006"}}, "ss_badact");
    Rule writeOffs;
    writeOffs.mark = "XZ";
    writeOffs.table = "ss_badact";
    setRule(10, writeOffs);
    EXPECT_EQ(next(10), "XZ-20240305-0007");
    // A master-record table is numbered in its tablecode column.
    conn->execute("insert into aa_goods(goodsid,tablecode) values(1,'CP0041')");
    Rule goods;
    goods.mark = "CP";
    goods.separator = "";
    goods.codetype = "自定义";
    goods.table = "aa_goods";
    setRule(1, goods);
    EXPECT_EQ(next(1), "CP0042");
}

TEST_F(BillNumberingTest, DepartmentMark) {
    conn->execute("insert into aa_department(departmentid,name,billmark,useflag) values"
                  "(1,'销售部','XS',0),(2,'停用部','TY',1),(3,'O''Neil部','ON',0)");
    setDay(QDate(2024, 3, 5));
    struct Case {
        QString dept;
        bool dateseparator, twoYear;
        QString expected;
    } cases[] = {
        {"销售部", true, false, "XS-YS-2024-03-05-0001"},
        {"销售部", false, true, "XSYS-240305-0001"},
        {"O'Neil部", true, false, "ON-YS-2024-03-05-0001"},
        {"", true, false, "YS-2024-03-05-0001"},
        {"停用部", true, false, "-YS-2024-03-05-0001"},
        {"没有的部门", false, false, "YS-20240305-0001"},
    };
    for (const Case& k : cases) {
        Rule r;
        r.dateseparator = k.dateseparator;
        r.departmentlimit = true;
        setRule(4, r);
        dept = k.dept;
        twoYear = k.twoYear;
        EXPECT_EQ(next(4), k.expected) << k.dept.toStdString();
    }
    // Each department keeps its own daily serial.
    Rule r;
    r.dateseparator = true;
    r.departmentlimit = true;
    setRule(4, r);
    store({{0, "XS-YS-2024-03-05-0003"}, {0, "ON-YS-2024-03-05-0009"}});
    dept = "销售部";
    twoYear = false;
    EXPECT_EQ(next(4), "XS-YS-2024-03-05-0004");
}

// The codes a column showing every operator's bills is sized for: the operator's next code and
// the same under the marks drawn widest, ideographs counting about twice a letter, so that a mark
// of four ideographs comes before a longer one of digits; a rule without marks gives its code.
TEST_F(BillNumberingTest, TheWidestCodesTakeTheMarksDrawnWidest) {
    conn->execute("insert into aa_department(departmentid,name,billmark,useflag) values"
                  "(1,'销售部','XS',0),(2,'华东部','华东销售',0),(3,'数字部','123456',0),"
                  "(4,'停用部','停用部门标记很长',1)");
    setDay(QDate(2024, 3, 5));
    Rule r;
    r.departmentlimit = true;
    setRule(4, r);
    const QStringList codes = WidestBillCodes(*conn, 4, false, "销售部");
    EXPECT_EQ(codes, (QStringList{"XSYS-20240305-0001", "华东销售YS-20240305-0001",
                                  "123456YS-20240305-0001"}));
    setRule(4, Rule{});
    EXPECT_EQ(WidestBillCodes(*conn, 4, false, "销售部"), QStringList{"YS-20240305-0001"});
}

TEST_F(BillNumberingTest, ARuleThatCannotNumberFails) {
    EXPECT_THROW(next(99), std::runtime_error);
    for (const QString& table :
         {QString(), QString("no_such_table"), QString("ss_sale where 1=1; drop table ss_sale"),
          QString("xt_log")}) {
        Rule r;
        r.table = table;
        setRule(4, r);
        EXPECT_THROW(next(4), std::runtime_error) << table.toStdString();
    }
    EXPECT_TRUE(conn->hasTable("ss_sale"));
}

TEST_F(BillNumberingTest, FactoryRulesGiveTheirFirstCodes) {
    const QString expected[] = {"CP0001",           "DW0001",           "0002",
                                "YS-20261216-0001", "YF-20261216-0001", "SK-20261216-0001",
                                "FK-20261216-0001", "KP-20261216-0001", "SP-20261216-0001",
                                "XZ-20261216-0001"};
    for (int id = 1; id <= 10; ++id)
        EXPECT_EQ(next(id), expected[id - 1]) << id;
}

TEST_F(BillNumberingTest, CodesStoredInTheirTransactionAreNeverIssuedTwice) {
    constexpr int kThreads = 8;
    constexpr int kBillsEach = 200;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&failures] {
            try {
                db::Connection c(PoolDataDef);
                for (int i = 0; i < kBillsEach; ++i) {
                    db::Transaction tx(c);
                    const QString code = MakeBillCode(c, 4, false, QString());
                    c.execute("insert into ss_sale(saleid,billcode,billtype) values(?,?,0)",
                              {GetNextKey(c, "ss_sale"), code});
                    tx.commit();
                }
            } catch (const std::exception&) {
                ++failures;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    ASSERT_EQ(failures.load(), 0);
    EXPECT_EQ(conn->scalar("select count(distinct billcode) from ss_sale").toInt(),
              kThreads * kBillsEach);
    EXPECT_EQ(conn->scalar("select max(billcode) from ss_sale").toString(), "YS-20261216-1600");
}

// A bill's number is worked out from the stored codes as before, through a day change, rule
// changes, codes the operator typed and a removed bill, each code stored in turn as a save
// stores it.
TEST_F(BillNumberingTest, CodesFollowTheStoredOnesAcrossDaysRulesAndTypedCodes) {
    struct Step {
        const char* what;
        QDate day;
        Rule rule;
        QString typed; // a code the operator typed, stored instead of the next one
        QString expected;
        bool removeAfter = false; // the bill is deleted again after it was stored
    };
    auto rule = [](auto change) {
        Rule r;
        change(r);
        return r;
    };
    const Rule daily;
    const QDate d1(2024, 3, 5), d2(2024, 3, 6);
    const Step steps[] = {
        {"first of the day", d1, daily, {}, "YS-20240305-0001"},
        {"second", d1, daily, {}, "YS-20240305-0002"},
        {"the operator types a later serial", d1, daily, "YS-20240305-0010", "YS-20240305-0003"},
        {"numbering goes on after it", d1, daily, {}, "YS-20240305-0011"},
        {"a typed code ending in a letter", d1, daily, "ys-20240305-0050X", "YS-20240305-0012"},
        {"passed over", d1, daily, {}, "YS-20240305-0012"},
        {"a typed code in small letters", d1, daily, "ys-20240305-0020", "YS-20240305-0013"},
        {"counts as the day's", d1, daily, {}, "YS-20240305-0021", true},
        {"a removed last bill leaves its serial free", d1, daily, {}, "YS-20240305-0021"},
        {"a new day starts again", d2, daily, {}, "YS-20240306-0001"},
        {"a narrower width", d2, rule([](Rule& r) { r.startno = "01"; }), {}, "YS-20240306-02"},
        {"a new mark", d2, rule([](Rule& r) { r.mark = "XS"; }), {}, "XS-20240306-0001"},
        {"dates with separators",
         d2,
         rule([](Rule& r) { r.dateseparator = true; }),
         {},
         "YS-2024-03-06-0001"},
        {"running on over the table",
         d2,
         rule([](Rule& r) { r.notype = false; }),
         {},
         "YS-20240306-0022"},
        {"back to the daily rule", d2, daily, {}, "YS-20240306-0023"},
    };
    setRule(4, daily);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        setDay(s.day);
        setRule(4, s.rule);
        const QString code = next(4);
        EXPECT_EQ(code, s.expected);
        store({{0, s.typed.isEmpty() ? code : s.typed}});
        if (s.removeAfter)
            conn->execute("delete from ss_sale where billcode=?", {code});
    }
}

// The highest serial is read from the code serial index, in steps that do not grow with the
// codes stored: every read of the bill table is a search of that index within the rule's bill
// kind, and the steps they take follow the heads the codes have (the codes without their closing
// digits), not the codes, nor the codes of the other kind under the same heads.
TEST_F(BillNumberingTest, TheDaysHighestSerialIsReadFromTheSerialIndex) {
    Rule joined;
    joined.separator = "";
    Rule running;
    running.notype = false;
    Rule runningJoined = joined;
    runningJoined.notype = false;
    // A printf pattern of each code's number i (1 to count); over more than one day, of the day
    // (1 to days, the codes of the days in turn) and then i.
    struct Codes {
        const char* pattern;
        int count;
        int billType = 0;
        int days = 1;
    };
    const struct {
        const char* what;
        Rule rule;
        QList<Codes> codes;
        QString expected;
    } cases[] = {
        {"a prefix that ends in a separator",
         Rule{},
         {{"YS-20240305-%04d", 2000}},
         "YS-20240305-2001"},
        {"a prefix that ends in the date's digits",
         joined,
         {{"YS20240305%04d", 2000}},
         "YS202403052001"},
        {"digits beyond a serial's reach after the prefix",
         running,
         {{"YS-20240305-%04d", 2000}, {"YS-20240305-1%018d", 2000}, {"YS-20240304-9%018d", 2000}},
         "YS-20240305-2001"},
        {"codes typed with letters after the prefix",
         Rule{},
         {{"YS-20240305-%04d", 2000},
          {"YS-20240305-A%04d", 2500},
          {"ys-20240305-B-%d", 1000},
          {"YS-20240305-%04dX", 3000}},
         "YS-20240305-2501"},
        {"typed codes after a prefix that ends in a digit",
         joined,
         {{"YS20240305%04d", 2000}, {"YS20240305A%04d", 2500}},
         "YS202403052501"},
        {"a serial running on over days and layouts",
         running,
         {{"YS-20240301-%04d", 2000},
          {"YS-20240304-%05d", 3000},
          {"XS-2024-03-01-%04d", 2000},
          {"YS-20240304-%05d号", 3000}},
         "YS-20240305-3001"},
        {"codes without a prefix", markOnly(""), {{"%d", 2000}, {"X%04d", 1500}}, "2001"},
        {"payables under the day's prefix",
         Rule{},
         {{"YS-20240305-%04d", 20}, {"YS-20240305-1%04d", 5000, 1}, {"YS-20240305-A%d", 2000, 1}},
         "YS-20240305-0021"},
        {"payables under the day's prefix, running on",
         running,
         {{"YS-20240305-%04d", 20}, {"YS-20240305-1%04d", 5000, 1}, {"YS-20240304-%04d", 2000, 1}},
         "YS-20240305-0021"},
        {"payables of their own mark, running on",
         running,
         {{"YS-20240305-%04d", 20}, {"YF-20240305-%04d", 5000, 1}, {"YF-20240304-%04d", 2000, 1}},
         "YS-20240305-0021"},
        // Every day's codes share the head "YS": the days before are passed over by their dates.
        {"a serial running on after the date's digits over many days",
         runningJoined,
         {{"YS20240305%04d", 2000},
          {"YS202402%02d%04d", 4000, 0, 10},
          {"ys202401%02d%04d", 1000, 0, 4},
          {"YS202402%02d%05d", 2000, 1, 20}},
         "YS202403054001"},
        {"a serial running on after a mark that ends in a digit",
         markOnly("A1", false),
         {{"A1%04d", 2000}, {"A2%04d", 1500}, {"a1%05d", 1000}, {"A%04d", 3000, 1}},
         "A12001"},
    };
    setDay({2024, 3, 5});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        conn->execute("delete from ss_sale");
        setRule(4, c.rule);
        int stored = 0;
        for (const Codes& codes : c.codes) {
            conn->execute(
                "with recursive n(i) as (select 1 union all select i+1 from n where "
                "i<?1) insert into ss_sale(saleid,billcode,billtype) select ?2+i,"
                "printf(?3,iif(?5>1,1+(i-1)%?5,i),i),?4 from n",
                {codes.count, stored, QString(codes.pattern), codes.billType, codes.days});
            stored += codes.count;
        }
        QStringList statements;
        qint64 machineSteps = 0;
        {
            test::StatementTrace trace(*conn);
            EXPECT_EQ(next(4), c.expected);
            statements = trace.statements;
            machineSteps = trace.machineSteps;
        }
        // Reading each stored code would take several steps a code; the numbering's own
        // statements take about 1,500 steps whatever the codes, so a few hundred codes read one
        // by one (those of the other kind among them) already pass the bound.
        EXPECT_LT(machineSteps, std::min(stored, 2000)) << statements.join('\n').toStdString();
        int reads = 0;
        QSet<QString> planned;
        for (const QString& sql : statements) {
            if (!sql.contains("ss_sale"))
                continue;
            ++reads;
            if (planned.contains(sql))
                continue;
            planned.insert(sql);
            for (const QString& step : test::PlanStepsOn(*conn, sql, "ss_sale"))
                EXPECT_TRUE(step.startsWith("SEARCH") &&
                            step.contains("idx_ss_sale_billtype_code_length_nocase (billtype=?"))
                    << step.toStdString();
            // The highest is the index's last entry: no sort of the day's codes.
            EXPECT_EQ(test::PlanStepsOn(*conn, sql, "TEMP B-TREE"), QStringList())
                << sql.toStdString();
        }
        EXPECT_GE(reads, 1);
    }
}

// For every rule shape the numbering window allows, the next serial follows the plain maximum
// of code_serial over the rule's rows, whatever codes are stored: marks, separators and dates of
// this and other layouts and days, letter case, typed tails, digit runs of 1 to 25 digits, the
// other bill kind; and whatever is written after the last code: every other round changes,
// deletes and re-kinds some of the codes stored and stores some below the highest key.
TEST_F(BillNumberingTest, TheNextSerialIsThePlainMaximumOverRandomCodes) {
    conn->execute("insert into aa_department(departmentid,name,billmark,useflag) "
                  "values(1,'销售部','XS',0)");
    auto rule = [](auto change) {
        Rule r;
        change(r);
        return r;
    };
    const QString d8 = QString("[0-9]").repeated(8);
    const struct {
        const char* what;
        Rule rule;
        QString dept, prefix, shape;
    } cases[] = {
        {"a day's serial after a separator", Rule{}, {}, "YS-20240305-", "YS-" + d8 + "-"},
        {"a day's serial after the date's digits",
         rule([](Rule& r) { r.separator = ""; }),
         {},
         "YS20240305",
         "YS" + d8},
        {"a serial running on after a separator",
         rule([](Rule& r) { r.notype = false; }),
         {},
         "YS-20240305-",
         "YS-" + d8 + "-"},
        {"a serial running on after the date's digits",
         rule([](Rule& r) {
             r.notype = false;
             r.separator = "";
         }),
         {},
         "YS20240305",
         "YS" + d8},
        {"a running serial of two digits",
         rule([](Rule& r) {
             r.notype = false;
             r.startno = "01";
         }),
         {},
         "YS-20240305-",
         "YS-" + d8 + "-"},
        {"a month's serial of eight digits with dotted dates",
         rule([](Rule& r) {
             r.codetype = "年月";
             r.separator = ".";
             r.dateseparator = true;
             r.startno = "00000001";
         }),
         {},
         "YS.2024.03.",
         "YS.[0-9][0-9][0-9][0-9].[0-9][0-9]."},
        {"a department's day", rule([](Rule& r) {
             r.departmentlimit = true;
             r.dateseparator = true;
         }),
         "销售部", "XS-YS-2024-03-05-", "XS-YS-[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]-"},
        {"a department's running serial", rule([](Rule& r) {
             r.departmentlimit = true;
             r.notype = false;
         }),
         "销售部", "XSYS-20240305-", "XSYS-" + d8 + "-"},
        {"a running serial of two digits after the date's digits",
         rule([](Rule& r) {
             r.notype = false;
             r.separator = "";
             r.startno = "01";
         }),
         {},
         "YS20240305",
         "YS" + d8},
        // The month's digits open with a zero: other months' codes of the same head have one
        // digit more before the serial, or a serial overflowed by one digit.
        {"a serial running on after a month-first date's digits",
         rule([](Rule& r) {
             r.notype = false;
             r.separator = "";
             r.codetype = "月日年";
         }),
         {},
         "YS03052024",
         "YS" + d8},
        {"a day's serial after a month-first date's digits",
         rule([](Rule& r) {
             r.separator = "";
             r.codetype = "月日年";
         }),
         {},
         "YS03052024",
         "YS" + d8},
        {"a serial running on after a month's digits with dotted dates",
         rule([](Rule& r) {
             r.notype = false;
             r.codetype = "月年";
             r.separator = ".";
             r.dateseparator = true;
         }),
         {},
         "YS.03.2024.",
         "YS.[0-9][0-9].[0-9][0-9][0-9][0-9]."},
        {"a serial running on after the date's digits alone",
         rule([](Rule& r) {
             r.mark = "";
             r.separator = "";
             r.notype = false;
         }),
         {},
         "20240305",
         d8},
        {"a serial running on after a mark that ends in a digit and the date",
         rule([](Rule& r) {
             r.mark = "A1";
             r.separator = "";
             r.notype = false;
         }),
         {},
         "A120240305",
         "A1" + d8},
        {"a mark that ends in a digit, no date", markOnly("A1", true), {}, "A1", "A1"},
        {"a mark that ends in a digit, no date, running on", markOnly("A1", false), {}, "A1", "A1"},
        {"no prefix", markOnly("", true), {}, "", ""},
        {"no prefix, running on", markOnly("", false, "000001"), {}, "", ""},
    };
    // The fronts of the stored codes: today's prefix of each case in other letter cases, other
    // days and layouts, marks that end in a digit, GLOB characters, other scripts.
    const QStringList fronts = {"YS-20240305-",
                                "ys-20240305-",
                                "Ys-20240305-",
                                "YS-20240304-",
                                "YS-20240306-",
                                "YS20240305",
                                "ys20240305",
                                "YS2024030",
                                "YS.2024.03.",
                                "ys.2024.03.",
                                "YS.2024.02.",
                                "XS-YS-2024-03-05-",
                                "xs-ys-2024-03-05-",
                                "XSYS-20240305-",
                                "XSYS-20240301-",
                                "A1",
                                "a1",
                                "A",
                                "A11",
                                "",
                                "YF-20240305-",
                                "YS-2024-03-05-",
                                "YS-*?[-",
                                "中文-",
                                "YS-20240305-É",
                                "YS0305",
                                "YS03052024",
                                "ys03052024",
                                "YS1205",
                                "YS01",
                                "YS12",
                                "YS.03.2024.",
                                "YS.12.2023.",
                                "A120240305",
                                "a120240305",
                                "A2",
                                "A10",
                                "20240305",
                                "2024030",
                                "YS20240304",
                                "YS20240306",
                                "ys20240301",
                                "YS12052023",
                                "20240304"};
    const QStringList typed = {"", "", "", "A", "a", "B-", "X", "-", ".", "中", "A1B", "É", "[*]"};
    const QStringList ends = {"", "", "", "", "X", "-", "号"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setRule(4, c.rule);
        dept = c.dept;
        setDay({2024, 3, 5});
        std::mt19937 random(20240305);
        auto pick = [&](const QStringList& from) {
            return from[std::uniform_int_distribution<int>(0, from.size() - 1)(random)];
        };
        // The longest digit run of a round, and whether its codes end in their digit runs: in
        // rounds of short runs codes of one head and length meet, and the highest serial is not
        // the one long run's.
        int longest = 25;
        bool plain = false;
        auto digits = [&] {
            const int count = std::uniform_int_distribution<int>(1, longest)(random);
            const int zeros = std::uniform_int_distribution<int>(0, 3)(random) == 0
                                  ? std::uniform_int_distribution<int>(0, count)(random)
                                  : 0;
            QString run(zeros, '0');
            for (int d = zeros; d < count; ++d)
                run +=
                    QChar('0' + std::uniform_int_distribution<int>(d == zeros ? 1 : 0, 9)(random));
            return run;
        };
        const int width = int(c.rule.startno.size());
        const auto newCode = [&] {
            return plain ? pick(fronts) + digits()
                         : pick(fronts) + pick(typed) + digits() + pick(ends);
        };
        int below = 0;
        for (int round = 0; round < 60; ++round) {
            SCOPED_TRACE(round);
            db::Transaction tx(*conn);
            longest = std::array{3, 5, 8, 25}[std::uniform_int_distribution<int>(0, 3)(random)];
            plain = std::uniform_int_distribution<int>(0, 1)(random) == 0;
            if (round % 2 == 1) {
                const auto someRow = [&] {
                    const int rows = conn->scalar("select count(*) from ss_sale").toInt();
                    return conn->scalar(
                        "select saleid from ss_sale order by saleid limit 1 offset ?",
                        {std::uniform_int_distribution<int>(0, std::max(rows - 1, 0))(random)});
                };
                for (int w = std::uniform_int_distribution<int>(1, 6)(random); w > 0; --w) {
                    switch (std::uniform_int_distribution<int>(0, 3)(random)) {
                    case 0:
                        conn->execute("update ss_sale set billcode=? where saleid=?",
                                      {newCode(), someRow()});
                        break;
                    case 1:
                        conn->execute("delete from ss_sale where saleid=?", {someRow()});
                        break;
                    case 2:
                        conn->execute("update ss_sale set billtype=1-billtype where saleid=?",
                                      {someRow()});
                        break;
                    default:
                        conn->execute("insert into ss_sale(saleid,billcode,billtype) values(?,?,0)",
                                      {--below, newCode()});
                    }
                }
            } else {
                conn->execute("delete from ss_sale");
                const int count = std::uniform_int_distribution<int>(0, 40)(random);
                QList<StoredCode> stored;
                for (int i = 0; i < count; ++i)
                    stored.push_back(
                        {std::uniform_int_distribution<int>(0, 2)(random) == 0, newCode()});
                store(stored);
            }
            if (round % 7 == 0)
                conn->execute("insert into ss_sale(saleid,billtype) values(?,0)",
                              {GetNextKey(*conn, "ss_sale")});
            const QString code = next(4);
            const qint64 plen = c.prefix.toUcs4().size();
            const bool perPrefix = c.rule.notype && !c.prefix.isEmpty();
            const QVariant highest =
                perPrefix
                    ? conn->scalar("select max(code_serial(billcode,?,?,null)) from ss_sale "
                                   "where substr(billcode,1,?)=? collate nocase and "
                                   "billtype=0",
                                   {plen, width, plen, c.prefix})
                    : conn->scalar(
                          "select max(code_serial(billcode,?,?,?)) from ss_sale "
                          "where billcode is not null and billtype=0",
                          {plen, width, c.prefix.isEmpty() ? QVariant() : QVariant(c.shape + '*')});
            ASSERT_TRUE(code.startsWith(c.prefix)) << code.toStdString();
            EXPECT_EQ(code.mid(c.prefix.size()).toLongLong(),
                      std::max<qint64>(highest.toLongLong(), 0) + 1)
                << code.toStdString();
        }
    }
}

// A save's code takes the highest serial its rule's last code kept and reads only the bills added
// since, whatever writes the table (this program, another one, a tool without the program's
// functions), and the code is still the plain maximum's next. A serial that runs on over the
// table is kept block by block: after a changed code, kind or key, a row added below the highest
// key or a delete, only the blocks of the codes written are read again; the codes are walked
// again only where no kept block can stand for them (every block above the codes the walk passed
// over gone, a write the log of written codes lacks). A rule whose serial starts each day walks
// its day's codes again after such a write. What a save that rolls back kept goes with it; a
// code proposed outside a save keeps nothing.
TEST_F(BillNumberingTest, AKeptSerialFollowsEveryWriteOfTheTable) {
    Rule running;
    running.notype = false;
    Rule daily;
    Rule payable = running;
    payable.mark = "YF";
    setRule(4, running);
    setDay({2024, 3, 5});
    // A month of days, each with its own serials and two codes typed in layouts of their own.
    for (int day = 1; day <= 28; ++day)
        for (int i = 0; i < 3; ++i)
            store({{0, QString("YS-202402%1-%2")
                           .arg(day, 2, 10, QChar('0'))
                           .arg(day * 3 + i, 4, 10, QChar('0'))},
                   {0, QString("YS-202402%1-A%2").arg(day, 2, 10, QChar('0')).arg(i)},
                   {0, QString("XS-%1-%2").arg(day).arg(i)}});
    const QString file = folder() + "/" + DataFileName();
    const auto outsideTool = [file](const QString& sql) {
        return [file, sql](db::Connection&) { EXPECT_EQ(RunAsOutsideTool(file, sql), ""); };
    };
    const auto statement = [](const QString& sql) {
        return [sql](db::Connection& c) { c.execute(sql); };
    };
    const auto nothing = [](db::Connection&) {};
    const auto rolledBack = [this](db::Connection& c) {
        db::Transaction tx(c);
        store({{0, next(4)}});
    };
    const auto proposed = [this](db::Connection& c) {
        store({{0, "YS-20240305-0800"}});
        EXPECT_EQ(MakeBillCode(c, 4, false, QString()), "YS-20240305-0801");
    };
    const auto payableOfTheLayout = [this](db::Connection&) { store({{1, "YS-20240301-0990"}}); };
    enum Reads { None, Blocks, Walk };
    struct Step {
        const char* what;
        std::function<void(db::Connection&)> write;
        Reads reads;
        Rule rule = Rule{};
        int ruleId = 4;
        QDate day = QDate(2024, 3, 5);
    } steps[] = {
        {"the first code reads the codes", nothing, Walk, running},
        {"the next reads the bill added since", nothing, None, running},
        {"another program stores a higher serial",
         outsideTool("insert into ss_sale(saleid,billcode,billtype) select maxkey+1,"
                     "'YS-20240301-0500',0 from xt_tablekey where tablename='ss_sale';"
                     "update xt_tablekey set maxkey=maxkey+1 where tablename='ss_sale'"),
         None, running},
        {"a bill that does not carry the highest deleted",
         statement("delete from ss_sale where billcode='YS-20240201-0003'"), Blocks, running},
        // The highest serial the last code saw is carried by the bill its save stored before it.
        {"the bill that carries the highest deleted, and the one after it",
         outsideTool("delete from ss_sale where saleid in (select saleid from ss_sale order by "
                     "saleid desc limit 2)"),
         Blocks, running},
        {"a payable bill of the receivables' layout", payableOfTheLayout, None, running},
        {"a code changed",
         statement("update ss_sale set billcode='YS-20240210-0700' where "
                   "billcode='YS-20240210-0030'"),
         Blocks, running},
        // A REPLACE removes the row at its key without the delete trigger: the row it adds there
        // is below the highest key, so its code counts as a rewrite.
        {"a tool's REPLACE gives a bill a higher code",
         outsideTool("replace into ss_sale(saleid,billcode,billtype) select saleid,"
                     "'YS-20240212-0710',0 from ss_sale where billcode='YS-20240212-0037'"),
         Blocks, running},
        {"a bill's kind changed",
         statement("update ss_sale set billtype=1 where billcode='YS-20240210-0700'"), Blocks,
         running},
        {"a bill stored below the highest key",
         outsideTool(
             "insert into ss_sale(saleid,billcode,billtype) values(-3,'YS-20240101-0650',0)"),
         Blocks, running},
        {"the next code after it", nothing, None, running},
        // The last two codes' bills carry the highest serials, the one before the last kept by
        // the code after it.
        {"bills stored over the two that carry the highest",
         outsideTool("insert or replace into ss_sale(saleid,billcode,billtype) select "
                     "saleid,'YS-20240101-000'||(saleid%10),0 from ss_sale order by saleid desc "
                     "limit 2"),
         Blocks, running},
        {"a code typed in a layout of its own changed",
         outsideTool("update ss_sale set billcode='YS-20240203-A7' where "
                     "billcode='YS-20240203-A1'"),
         Blocks, running},
        {"what a save that rolled back kept", rolledBack, None, running},
        {"a code proposed outside a save", proposed, None, running},
        {"a bill's other values changed", statement("update ss_sale set t_amt=5,j_w_amt=5"), None,
         running},
        {"a change whose written code another tool took away",
         outsideTool("update ss_sale set billcode='YS-20240211-0031' where "
                     "billcode='YS-20240211-0033';delete from xt_codewritten"),
         Walk, running},
        // Serials of three digits: the walk passed over the codes of fewer digits than 100 has.
        {"every bill above the codes passed over deleted",
         statement(
             "delete from ss_sale where billtype=0 and billcode glob 'YS-*-0[1-9][0-9][0-9]'"),
         Walk, running},
        {"a new day", nothing, None, running, 4, QDate(2024, 3, 6)},
        {"a rule whose serial starts each day", nothing, Walk, daily, 4, QDate(2024, 3, 6)},
        {"its next code", nothing, None, daily, 4, QDate(2024, 3, 6)},
        {"a code of its day changed",
         statement("update ss_sale set billcode='YS-20240306-0050' where saleid=(select "
                   "max(saleid) from ss_sale)"),
         Walk, daily, 4, QDate(2024, 3, 6)},
        {"another day of it", nothing, Walk, daily, 4, QDate(2024, 3, 7)},
        {"the payable bills' rule", nothing, Walk, payable, 5, QDate(2024, 3, 7)},
        // The code changed under the daily rule is read again for the running serial too.
        {"the receivables' running serial again", nothing, Blocks, running, 4, QDate(2024, 3, 7)},
        {"its next code", nothing, None, running, 4, QDate(2024, 3, 7)},
    };
    next(4); // makes code_serial known on the connection; a proposal keeps nothing
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.write(*conn);
        setRule(s.ruleId, s.rule);
        setDay(s.day);
        const QString prefix = s.ruleId == 4 ? "YS-" : "YF-";
        const QString today = prefix + s.day.toString("yyyyMMdd") + "-";
        const QVariant highest =
            s.rule.notype
                ? conn->scalar("select max(code_serial(billcode,12,4,null)) from ss_sale where "
                               "substr(billcode,1,12)=? collate nocase and billtype=?",
                               {today, s.ruleId - 4})
                : conn->scalar("select max(code_serial(billcode,12,4,?)) from ss_sale where "
                               "billtype=?",
                               {prefix + QString("[0-9]").repeated(8) + "-*", s.ruleId - 4});
        db::Transaction tx(*conn);
        QStringList statements;
        QString code;
        {
            test::StatementTrace trace(*conn);
            code = next(s.ruleId);
            statements = trace.statements;
        }
        EXPECT_EQ(code, today + QString("%1").arg(highest.toLongLong() + 1, 4, 10, QChar('0')));
        // A walk seeks heads; a block is read again by its range of codes.
        const auto readsAny = [&statements](const char* term) {
            return std::any_of(statements.begin(), statements.end(), [term](const QString& sql) {
                return sql.contains("rtrim(") && sql.contains(term);
            });
        };
        const Reads reads = readsAny(":within") ? Walk : readsAny(":low") ? Blocks : None;
        EXPECT_EQ(reads, s.reads) << statements.join('\n').toStdString();
        store({{s.ruleId - 4, code}});
        tx.commit();
    }
}

TEST(PadCodeNumber, WritesTheNumberOverTheMaskEnd) {
    EXPECT_EQ(PadCodeNumber("000000000000000", 42), "000000000000042");
    EXPECT_EQ(PadCodeNumber("000", 12345), "12345");
    EXPECT_EQ(PadCodeNumber("AB0000", 42), "AB0042");
    EXPECT_EQ(PadCodeNumber("0000", 1234), "1234");
    EXPECT_EQ(PadCodeNumber("", 3), "3");
    EXPECT_EQ(PadCodeNumber("000000000000000", 7), "000000000000007");
    EXPECT_EQ(PadCodeNumber("0000", -5), "00-5");
}

} // namespace

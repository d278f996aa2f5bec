#include "platform/db/AmountSum.h"
#include "platform/db/Database.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace arap::db {
namespace {

// Each amount counts as written; the sum keeps every decimal however large it grows.
TEST(AmountSum, SumsAmountsAsWrittenExactly) {
    const auto repeated = [](double amount, int times, std::vector<double> before) {
        before.insert(before.end(), times, amount);
        return before;
    };
    const struct {
        const char* what;
        std::vector<double> amounts;
        double sum;
    } cases[] = {
        {"nothing", {}, 0},
        {"tenths with binary noise", {0.1, 0.2}, 0.3},
        {"amounts that cancel out", {0.1, 0.2, -0.3}, 0},
        {"the largest amount, then a hundred small ones", repeated(0.04, 100, {9999999999999.99}),
         10000000000003.99},
        {"totals above 10^13 taken one from the other",
         {19999999999999.98, -19999999999999.96},
         0.02},
        {"four decimals", {67007527517.4102, 0.0001}, 67007527517.4103},
        {"negative amounts", {-5, -0.01, 2.5}, -2.51},
        {"binary noise beyond 15 digits, decimals beyond the sixth",
         {1.0000000000000002, 5.2e-7},
         1.00000052},
        {"noise in the 16th digit", {0.30000000000000004, 0.7999999999999999}, 1.1},
        {"ten-thousandths beside 12 integer digits: a write-off of 0.0004",
         {199999999999.9996, 0.0004},
         200000000000},
        {"ten-thousandths beside 12 integer digits: an imported amount",
         {100000000000.0004, -100000000000},
         0.0004},
        {"four decimals of two sides at 10^11",
         {60000000000.0001, 40000000000.0002},
         100000000000.0003},
        {"every decimal of a small imported amount", {0.12345678, 0.00000001}, 0.12345679},
        {"ten-thousandths of sums that pass 10^12",
         {510000000000.0001, 520000000000.0002, -1030000000000},
         0.0003},
        {"two-decimal amounts between 10^12 and 10^13",
         {9876543210987.65, 1234567890123.45, -5555555555555.55},
         5555555545555.55},
        {"above 9·10^11 the fourth decimal rounds into the third",
         {1234567890123.4496, -1234567890123},
         0.45},
        {"above 9·10^13 the fen round into the tenths", {95000000000000.05, -95000000000000}, 0.1},
        {"beyond 2^53 a whole number", {10000000000000002.0, -10000000000000000.0}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const double sum = ExactAmountSum(c.amounts.data(), int(c.amounts.size()));
        EXPECT_EQ(sum, c.sum) << QString::number(sum, 'g', 17).toStdString();
        if (sum == 0) {
            EXPECT_FALSE(std::signbit(sum));
        }
    }
}

// In SQL: nulls are left out and a sum over no rows is 0, as the statements that sum open
// amounts expect.
TEST(AmountSum, TheAggregateOfEveryConnection) {
    auto c = Connection::openFile(QStringLiteral(":memory:"), Connection::Mode::Create);
    c->executeScript(QStringLiteral("create table t(a real);"
                                    "insert into t values(0.1),(null),(0.2),(9999999999999.99)"));
    EXPECT_EQ(c->scalar(QStringLiteral("select amount_sum(a) from t")).toDouble(),
              10000000000000.29);
    EXPECT_EQ(c->scalar(QStringLiteral("select amount_sum(a) from t where a<0")).toDouble(), 0.0);
    EXPECT_FALSE(c->scalar(QStringLiteral("select amount_sum(a) from t where a<0")).isNull());
    EXPECT_EQ(c->scalar(QStringLiteral("select amount_sum(null)")).toDouble(), 0.0);
}

// In SQL, amounts of every size the sum holds, in groups of one statement, each summed in the
// memory SQLite hands its group (aligned for 8 bytes only, less than the 128-bit whole units
// need): each group's exact text, and its double what reading that text gives.
TEST(AmountSum, EachGroupOfAStatementIsExactAtEverySizeItHolds) {
    const struct {
        const char* what;
        std::vector<double> amounts;
        const char* text;
    } cases[] = {
        {"ten-thousandths", {0.0001, 0.0002}, "0.0003"},
        {"tenths with binary noise", {0.1, 0.2, -0.3}, "0"},
        {"negative sums", {-5, -0.01, 2.5}, "-2.51"},
        {"fen beside 13 integer digits", {9999999999999.99, 0.01}, "10000000000000"},
        {"ten-thousandths beside 12 integer digits", {199999999999.9996, 0.0004}, "200000000000"},
        {"whole numbers beyond 2^53", {1e16, 1e16, 2}, "20000000000000002"},
        {"past what 64 bits hold", {9e18, 9e18, 0.5}, "18000000000000000000.5"},
        {"far past 64 bits",
         {std::ldexp(1.0, 90), std::ldexp(1.0, 90)},
         "2475880078570760549798248448"},
        {"far past 64 bits, below 0",
         {-std::ldexp(1.0, 90), -0.25},
         "-1237940039285380274899124224.25"},
    };
    auto c = Connection::openFile(QStringLiteral(":memory:"), Connection::Mode::Create);
    c->executeScript(QStringLiteral("create table t(g integer, a real)"));
    for (int g = 0; g < int(std::size(cases)); ++g)
        for (double amount : cases[g].amounts)
            c->execute(QStringLiteral("insert into t values(?,?)"), {g, amount});
    Statement sums(*c, QStringLiteral("select g, amount_sum_text(a), amount_sum(a) from t "
                                      "group by g order by g"));
    int g = 0;
    for (; sums.step(); ++g) {
        ASSERT_LT(g, int(std::size(cases)));
        SCOPED_TRACE(cases[g].what);
        EXPECT_EQ(sums.value(0).toInt(), g);
        EXPECT_EQ(sums.value(1).toString(), QString::fromLatin1(cases[g].text));
        EXPECT_EQ(sums.value(2).toDouble(), QByteArray(cases[g].text).toDouble());
    }
    EXPECT_EQ(g, int(std::size(cases)));
}

/// What one amount counts as, from its shortest text: rounded half away from zero to 15
/// significant digits, or to the decimals (at most 4) under which the amount in those units
/// stays below 2^53, whichever are more; at most 15 decimals.
QString countedText(double amount) {
    const QString text = QString::number(std::fabs(amount), 'f', QLocale::FloatingPointShortest);
    const QString whole = text.section(QLatin1Char('.'), 0, 0);
    const QString fraction = text.section(QLatin1Char('.'), 1).leftJustified(17, QLatin1Char('0'));
    int held = 4;
    while (held > 0 && std::fabs(amount) * std::pow(10.0, held) >= 9007199254740992.0)
        --held;
    const int integerDigits = whole == QLatin1String("0") ? 0 : int(whole.size());
    const int decimals = std::max(15 - integerDigits, held);
    QByteArray digits = (whole + fraction.left(decimals)).toLatin1();
    if (fraction.at(decimals) >= QLatin1Char('5'))
        for (int i = int(digits.size()) - 1; i >= 0; --i) {
            if (digits[i] != '9') {
                ++digits[i];
                break;
            }
            digits[i] = '0';
            if (i == 0)
                digits.prepend('1');
        }
    QByteArray counted = digits.left(digits.size() - decimals);
    QByteArray decimalsText = digits.right(decimals);
    while (decimalsText.endsWith('0'))
        decimalsText.chop(1);
    counted = QByteArray::number(counted.toLongLong());
    if (!decimalsText.isEmpty())
        counted += '.' + decimalsText;
    if (amount < 0 && counted != "0")
        counted.prepend('-');
    return QString::fromLatin1(counted);
}

// Many amounts of every shape (decimals of each count at every magnitude, with and without a
// last bit of binary noise) each count as their shortest text says.
TEST(AmountSum, EveryAmountCountsAsItsShortestText) {
    auto c = Connection::openFile(QStringLiteral(":memory:"), Connection::Mode::Create);
    auto st = c->prepare(QStringLiteral("select amount_sum_text(?1)"));
    std::mt19937_64 draw(70);
    int checked = 0;
    for (int decimals = 0; decimals <= 8; ++decimals)
        for (int magnitude = -3; magnitude <= 15; ++magnitude)
            for (int i = 0; i < 60; ++i) {
                // Whole units of 10^-decimals that a double holds exactly (below 2^53).
                const double top =
                    std::clamp(std::pow(10.0, magnitude + decimals), 1.0, 9007199254740992.0);
                const auto units = double(draw() % std::uint64_t(top));
                double amount = units / std::pow(10.0, decimals) * (i % 2 ? -1 : 1);
                if (i % 3 == 0)
                    amount = std::nextafter(amount, i % 6 == 0 ? 1e300 : -1e300);
                st.reset();
                st.bind(1, amount);
                ASSERT_TRUE(st.step());
                ASSERT_EQ(st.value(0).toString(), countedText(amount))
                    << QString::number(amount, 'g', 17).toStdString();
                ++checked;
            }
    EXPECT_EQ(checked, 9 * 19 * 60);
}

// Every double the routines give is the double nearest their exact sum, as reading the sum's
// exact text gives it (what they once did): for sums of every size and count of decimals, and
// for the sums of many amounts of every shape, one by one and rounded.
TEST(AmountSum, TheDoubleOfASumIsWhatReadingItsExactTextGives) {
    const auto readText = [](const QByteArray& text) { return text.toDouble(); };
    std::mt19937_64 draw(87);
    int checked = 0;
    for (int wholeDigits = 0; wholeDigits <= 30; ++wholeDigits)
        for (int decimals = 0; decimals <= 15; ++decimals)
            for (int i = 0; i < 40; ++i) {
                QByteArray text = i % 2 ? "-" : "";
                QByteArray whole;
                for (int d = 0; d < wholeDigits; ++d)
                    whole += char('0' + (d == 0 ? 1 + draw() % 9 : draw() % 10));
                text += whole.isEmpty() ? QByteArray("0") : whole;
                if (decimals > 0) {
                    QByteArray fraction;
                    for (int d = 0; d < decimals; ++d)
                        fraction += char('0' + (d == decimals - 1 ? 1 + draw() % 9 : draw() % 10));
                    text += '.' + fraction;
                }
                if (text == "-0")
                    continue;
                const std::string_view exact(text.constData(), std::size_t(text.size()));
                ASSERT_EQ(std::bit_cast<std::uint64_t>(AmountTextValue(exact)),
                          std::bit_cast<std::uint64_t>(readText(text)))
                    << text.toStdString();
                ASSERT_EQ(std::bit_cast<std::uint64_t>(AmountTextDifference(exact, "0")),
                          std::bit_cast<std::uint64_t>(readText(text)))
                    << text.toStdString();
                ++checked;
            }
    EXPECT_GT(checked, 31 * 16 * 39);

    auto c = Connection::openFile(QStringLiteral(":memory:"), Connection::Mode::Create);
    c->execute(QStringLiteral("create table t(run integer, amount real)"));
    std::vector<std::vector<double>> runs(400);
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const int decimals = int(r % 9);
        const int magnitude = int(r % 19) - 3;
        const double top =
            std::clamp(std::pow(10.0, magnitude + decimals), 1.0, 9007199254740992.0);
        for (int i = 0; i < 1 + int(r % 50); ++i) {
            double amount =
                double(draw() % std::uint64_t(top)) / std::pow(10.0, decimals) * (i % 2 ? -1 : 1);
            if (i % 3 == 0)
                amount = std::nextafter(amount, i % 6 == 0 ? 1e300 : -1e300);
            runs[r].push_back(amount);
            c->execute(QStringLiteral("insert into t values(?,?)"), {qlonglong(r), amount});
        }
    }
    auto st = c->prepare(
        QStringLiteral("select run,amount_sum_text(amount),amount_sum(amount) from t group by run "
                       "order by run"));
    while (st.step()) {
        const std::vector<double>& amounts = runs[std::size_t(st.value(0).toLongLong())];
        const QByteArray text = st.value(1).toByteArray();
        const double nearest = readText(text);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(ExactAmountSum(amounts.data(), int(amounts.size()))),
                  std::bit_cast<std::uint64_t>(nearest))
            << text.toStdString();
        ASSERT_EQ(std::bit_cast<std::uint64_t>(st.value(2).toDouble()),
                  std::bit_cast<std::uint64_t>(nearest))
            << text.toStdString();
        // Rounded, the sum has at most d decimals: below 10^11 its double written with d
        // decimals is that decimal, whose nearest double it must be.
        for (int d = 0; d <= 4; ++d) {
            const std::string_view exact(text.constData(), std::size_t(text.size()));
            const double rounded = RoundedAmountSum(amounts.data(), int(amounts.size()), d);
            ASSERT_EQ(std::bit_cast<std::uint64_t>(rounded),
                      std::bit_cast<std::uint64_t>(RoundedAmountTextDifference(exact, "0", d)))
                << text.toStdString() << " to " << d;
            if (std::fabs(rounded) < 1e11) {
                ASSERT_EQ(
                    std::bit_cast<std::uint64_t>(rounded),
                    std::bit_cast<std::uint64_t>(readText(QByteArray::number(rounded, 'f', d))))
                    << text.toStdString() << " to " << d;
            }
        }
    }
}

// The exact text of a sum, and the difference of two such sums taken exactly: a balance of two
// sides whose doubles no longer hold every decimal their amounts have.
TEST(AmountSum, TheExactTextOfASumAndTheDifferenceOfTwoSums) {
    auto c = Connection::openFile(QStringLiteral(":memory:"), Connection::Mode::Create);
    c->executeScript(QStringLiteral("create table t(side integer, a real)"));
    const struct {
        const char* what;
        std::vector<double> first, second;
        const char *firstText, *secondText;
        double difference;
    } cases[] = {
        {"nothing on either side", {}, {}, "0", "0", 0},
        {"ten-thousandths of sides past 10^12",
         {510000000000.0001, 520000000000.0002},
         {1030000000000},
         "1030000000000.0003",
         "1030000000000",
         0.0003},
        {"sides past 10^13 with ten-thousandths",
         {9876543210987.65, 123456789012.3456},
         {9999999999999.99},
         "9999999999999.9956",
         "9999999999999.99",
         0.0056},
        {"a negative side, noise and eight decimals",
         {-0.1, -0.2},
         {0.12345678},
         "-0.3",
         "0.12345678",
         -0.42345678},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.what);
        c->execute(QStringLiteral("delete from t"));
        for (const auto& [side, amounts] : {std::pair{0, &cs.first}, std::pair{1, &cs.second}})
            for (const double a : *amounts)
                c->execute(QStringLiteral("insert into t values(?,?)"), {side, a});
        const QString sql = QStringLiteral("select amount_sum_text(a) from t where side=?");
        const std::string first = c->scalar(sql, {0}).toString().toStdString();
        const std::string second = c->scalar(sql, {1}).toString().toStdString();
        EXPECT_EQ(first, cs.firstText);
        EXPECT_EQ(second, cs.secondText);
        EXPECT_EQ(AmountTextValue(first), ExactAmountSum(cs.first.data(), int(cs.first.size())));
        const double difference = AmountTextDifference(first, second);
        EXPECT_EQ(difference, cs.difference) << QString::number(difference, 'g', 17).toStdString();
        EXPECT_FALSE(std::signbit(difference) && cs.difference == 0);
    }
}

TEST(AmountSum, SumsOfExactSumsAndFiguresMadeOfThemLoseNothing) {
    // Groups summed to exact texts, then summed again or added to a figure: a double of a
    // group's sum above 10^12 would have lost its ten-thousandths.
    auto c = Connection::openFile(QStringLiteral(":memory:"), Connection::Mode::Create);
    c->executeScript(QStringLiteral("create table t(g integer, a real)"));
    for (const auto& [g, a] : {std::pair{1, 600000000000.0001}, std::pair{1, 600000000000.0002},
                               std::pair{2, 800000000000.0004}, std::pair{3, -0.1}})
        c->execute(QStringLiteral("insert into t values(?,?)"), {g, a});
    const QString groups = QStringLiteral("(select g,amount_sum_text(a) as s from t group by g)");
    EXPECT_EQ(c->scalar("select amount_sum_text(s) from " + groups).toString(),
              "1999999999999.9007");
    EXPECT_EQ(c->scalar("select amount_sum(s) from " + groups).toDouble(), 1999999999999.9007);
    EXPECT_EQ(c->scalar("select amount_add(0.5,s) from " + groups + " where g=1").toDouble(),
              1200000000000.5003);
    // Nulls add nothing, and no argument at all is 0; a text of another form counts as its
    // number.
    EXPECT_EQ(c->scalar("select amount_add(null,0.1,0.2)").toDouble(), 0.3);
    EXPECT_EQ(c->scalar("select amount_add()").toDouble(), 0);
    EXPECT_EQ(c->scalar("select amount_add('1e3','12.5',' 7')").toDouble(), 1019.5);
}

TEST(AmountSum, AnOpenAmountIsTheAmountLessItsSettledSumAtTheDecimalsTheAmountHolds) {
    // What a bill leaves open, figured in SQL from its amount as stored and the exact text of
    // what settles it: the same figure as the difference of the two exact texts, rounded to
    // the decimals the amount's size holds, so that a bill settled by the open amount it showed
    // closes even where its double holds fewer decimals than its lines.
    auto c = Connection::openFile(QStringLiteral(":memory:"), Connection::Mode::Create);
    c->executeScript(QStringLiteral("create table bill(amount real); create table line(a real)"));
    const struct {
        const char* what;
        double amount;
        std::vector<double> lines;
        double open;
    } cases[] = {
        {"part paid", 100, {30.5}, 69.5},
        {"paid in full by lines whose doubles sum off", 0.3, {0.1, 0.2}, 0},
        {"paid beyond the amount", 10, {6, 4.0001}, -0.0001},
        {"two decimals that share a double below 9e11",
         600000000000.0003,
         {600000000000.0001},
         0.0001},
        {"three decimals held from 9e11", 1234567890123.457, {1234567890123.4575}, -0.001},
        {"two decimals held from 9e12", 90000000000000.25, {0.004}, 90000000000000.25},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.what);
        c->executeScript(QStringLiteral("delete from bill; delete from line"));
        c->execute(QStringLiteral("insert into bill values(?)"), {cs.amount});
        for (const double a : cs.lines)
            c->execute(QStringLiteral("insert into line values(?)"), {a});
        const QVariant open = c->scalar(QStringLiteral(
            "select amount_open(amount,(select amount_sum_text(a) from line)) from bill"));
        EXPECT_EQ(open.toDouble(), cs.open)
            << QString::number(open.toDouble(), 'g', 17).toStdString();
        const std::string amount =
            c->scalar(QStringLiteral("select amount_sum_text(amount) from bill"))
                .toString()
                .toStdString();
        const std::string settled = c->scalar(QStringLiteral("select amount_sum_text(a) from line"))
                                        .toString()
                                        .toStdString();
        EXPECT_EQ(open.toDouble(),
                  RoundedAmountTextDifference(amount, settled, HeldAmountDecimals(cs.amount)));
    }
    // Nothing settled: the amount as stored, its type kept, and 0 for none.
    EXPECT_EQ(c->scalar(QStringLiteral("select typeof(amount_open(5,'0'))")).toString(), "integer");
    EXPECT_EQ(c->scalar(QStringLiteral("select amount_open(5,'0')")).toLongLong(), 5);
    EXPECT_EQ(c->scalar(QStringLiteral("select amount_open(0.1,'0')")).toDouble(), 0.1);
    EXPECT_EQ(c->scalar(QStringLiteral("select typeof(amount_open(null,'0'))")).toString(),
              "integer");
    EXPECT_EQ(c->scalar(QStringLiteral("select amount_open(null,'0')")).toLongLong(), 0);
    EXPECT_EQ(c->scalar(QStringLiteral("select amount_open(null,'2.5')")).toDouble(), -2.5);
}

TEST(AmountSum, RemaindersAreRoundedToTheDecimalsTheAmountsSizeHolds) {
    const struct {
        const char* what;
        std::vector<double> terms;
        int decimals;
        double expected;
    } cases[] = {
        {"binary noise of a difference", {100000000001.9899, -100000000000}, 4, 1.9899},
        {"a half of the fourth decimal goes away from zero", {1.23455}, 4, 1.2346},
        {"and below zero too", {-1.23455}, 4, -1.2346},
        {"below 4 decimals a half goes toward zero",
         {1000000000000.123, -0.0005},
         3,
         1000000000000.122},
        {"a residue of half a unit closes",
         {1000000000000.457, -500000000000.1235, -500000000000.334},
         3,
         0},
        {"nothing", {}, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const double rounded = RoundedAmountSum(c.terms.data(), int(c.terms.size()), c.decimals);
        EXPECT_EQ(rounded, c.expected) << QString::number(rounded, 'g', 17).toStdString();
        EXPECT_FALSE(std::signbit(rounded) && c.expected == 0);
    }
    EXPECT_EQ(RoundedAmountTextDifference("1234567890123.457", "1234567890123.4575", 3), 0);
    EXPECT_EQ(RoundedAmountTextDifference("10", "0.00006", 4), 9.9999);
    // The decimals a size holds: 4 below 2^53 ten-thousandths, then one fewer each decade.
    const std::pair<double, int> sizes[] = {{0, 4},    {-5e11, 4},  {9e11, 4},   {9.1e11, 3},
                                            {9e12, 3}, {9.1e12, 2}, {9.1e13, 1}, {1e15, 0}};
    for (const auto& [amount, decimals] : sizes)
        EXPECT_EQ(HeldAmountDecimals(amount), decimals) << amount;
}

// What is left of an amount is cut toward the bound, and the double taken is counted on the
// bound's side of the exact sum, also where two decimals share one double.
TEST(AmountSum, BoundedSumsNeverPassTheExactSum) {
    const struct {
        const char* what;
        std::vector<double> terms;
        int decimals;
        AmountBound bound;
        const char* expected;
    } cases[] = {
        {"a large remainder cut, not rounded up",
         {1e12, -1.0004},
         3,
         AmountBound::AtMost,
         "999999999998.999"},
        {"and covered from above", {1e12, -1.0004}, 3, AmountBound::AtLeast, "999999999999"},
        {"four decimals are kept where held", {100, -1.0004}, 4, AmountBound::AtMost, "98.9996"},
        {"below zero toward zero", {-100, 1.00045}, 4, AmountBound::AtMost, "-98.9995"},
        {"below zero away from zero", {-100, 1.00045}, 4, AmountBound::AtLeast, "-98.9996"},
        {"lines of 2·10^12 and 1.0004 covered",
         {2e12, 1.0004},
         4,
         AmountBound::AtLeast,
         "2000000000001.001"},
        {"nothing", {}, 4, AmountBound::AtLeast, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const double bounded =
            BoundedAmountSum(c.terms.data(), int(c.terms.size()), c.decimals, c.bound);
        EXPECT_EQ(WrittenAmountText(bounded), c.expected);
    }
    // Between 2^39 and 9·10^11 the nearest double of a cut decimal may be counted a
    // ten-thousandth past it: the bound still holds for every remainder there.
    std::mt19937_64 draw(83);
    for (int i = 0; i < 20000; ++i) {
        const double amount =
            (QByteArray::number(qlonglong(549755813888 + draw() % 350000000000)) + '.' +
             QByteArray::number(qlonglong(draw() % 10000)).rightJustified(4, '0'))
                .toDouble();
        const double taken = double(draw() % 100000000) / 10000;
        const double terms[] = {amount, -taken};
        for (const AmountBound bound : {AmountBound::AtMost, AmountBound::AtLeast}) {
            const double left = BoundedAmountSum(terms, 2, 4, bound);
            // How far the bounded amount, as counted, lies past the exact remainder; the exact
            // sum's double has the exact sum's sign.
            const double check[] = {left, -amount, taken};
            const double past = ExactAmountSum(check, 3);
            if (bound == AmountBound::AtMost)
                ASSERT_LE(past, 0) << amount << " less " << taken;
            else
                ASSERT_GE(past, 0) << amount << " less " << taken;
        }
    }
}

// An exact sum that no double holds (a receipt of …835.067 less lines of four decimals) is
// compared with an amount as the amount is counted, and bounded as a sum of doubles is.
TEST(AmountSum, ExactSumTextsAreComparedAndBoundedAsWritten) {
    const double unallocated = 2283275671279.3038; // counted as …279.304
    ASSERT_EQ(WrittenAmountText(unallocated), "2283275671279.304");
    const struct {
        const char* sum;
        double amount;
        int compared;
    } comparisons[] = {
        {"2283275671279.3038", unallocated, -1},
        {"2283275671279.304", unallocated, 0},
        {"2283275671279.3041", unallocated, 1},
        {"-0.0001", 0, -1},
        {"0", -0.0, 0},
        {"0.3", 0.1 + 0.2, 0}, // binary noise beyond what the amount holds
        {"not a sum", 0.0001, -1},
    };
    for (const auto& c : comparisons)
        EXPECT_EQ(CompareAmountText(c.sum, c.amount), c.compared) << c.sum;
    const struct {
        const char* sum;
        int decimals;
        AmountBound bound;
        const char* expected;
    } bounds[] = {
        {"2283275671279.3038", 4, AmountBound::AtMost, "2283275671279.303"},
        {"2283275671279.3038", 4, AmountBound::AtLeast, "2283275671279.304"},
        {"99.99515", 4, AmountBound::AtMost, "99.9951"},
        {"-98.99955", 4, AmountBound::AtLeast, "-98.9996"},
        {"not a sum", 4, AmountBound::AtMost, "0"},
    };
    for (const auto& b : bounds)
        EXPECT_EQ(WrittenAmountText(BoundedAmountText(b.sum, b.decimals, b.bound)), b.expected)
            << b.sum;
}

// A bill paid by the open amount it showed is settled as its doubles stand, at every size;
// a real residue is not.
TEST(AmountSum, AnAmountPaidByTheOpenAmountItShowedIsSettled) {
    EXPECT_EQ(WrittenAmountText(562976588628.1203), "562976588628.1202");
    const double paid[] = {44040404491.1401, 562976588628.1203};
    EXPECT_TRUE(MaySumToAmount(607016993119.2604, paid, 2));
    const double short_[] = {44040404491.1401, 562976588628.1198};
    EXPECT_FALSE(MaySumToAmount(607016993119.2604, short_, 2));
    const double small[] = {1, 0.0003};
    EXPECT_TRUE(MaySumToAmount(1.0003, small, 2));
    EXPECT_FALSE(MaySumToAmount(1.0004, small, 2));
    std::mt19937_64 draw(2026);
    for (int i = 0; i < 20000; ++i) {
        // 4 decimals from 10^2 to 9·10^11, 3 to 9·10^12, 2 to 9·10^13.
        const int decimals = 2 + int(draw() % 3);
        const qint64 top = decimals == 4   ? 900000000000
                           : decimals == 3 ? 9000000000000
                                           : 90000000000000;
        const qint64 scale = decimals == 4 ? 10000 : decimals == 3 ? 1000 : 100;
        const qint64 units = 100 * scale + qint64(draw() % std::uint64_t((top - 100) * scale));
        const qint64 first = qint64(draw() % std::uint64_t(units));
        const auto valueOf = [scale](qint64 u) {
            return (QByteArray::number(u / scale) + '.' +
                    QByteArray::number(u % scale).rightJustified(
                        QByteArray::number(scale).size() - 1, '0'))
                .toDouble();
        };
        const double amount = valueOf(units);
        const double firstPaid = valueOf(first);
        // What the bill shows open after the first payment, as the program stores it.
        const double open = RoundedAmountTextDifference(
            WrittenAmountText(amount), WrittenAmountText(firstPaid), HeldAmountDecimals(amount));
        const double both[] = {firstPaid, open};
        ASSERT_TRUE(MaySumToAmount(amount, both, 2)) << amount << " " << firstPaid;
    }
}

} // namespace
} // namespace arap::db

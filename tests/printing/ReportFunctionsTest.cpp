/*
 * Calls the template functions by name through CallReportFunction, as an expression would, and
 * compares what they return. The amount functions need no data, while DefineDataSort reorders the
 * rows of the ReportDataSets passed to it, so its test looks at the rows afterwards. The final
 * test reads the list of declarations.
 */
#include "printing/ReportFunctions.h"
#include "data/AmountText.h"
#include "printing/ReportData.h"

#include <gtest/gtest.h>

namespace arap {
namespace {

// Expects the name to be known and returns the value, which is invalid if the function sets none.
// Exceptions pass through, so callers can wrap it in EXPECT_THROW.
QVariant call(const QString& name, const QVariantList& arguments, ReportDataSets* sets = nullptr) {
    QVariant value;
    EXPECT_TRUE(CallReportFunction(name, arguments, sets, &value)) << name.toStdString();
    return value;
}

TEST(ReportFunctionsTest, AmtToCnIsTheBillsCapitalAmount) {
    // The bills' own capital text is tested with its texts; here each template call must match it.
    for (const double amount :
         {0.0, 0.004, -0.004, -0.005, 0.01, 0.1, 1.005, 10.05, 200.07, 10001.0, 100010000.0,
          110001000.0, 1000010000000.0, 1234567890123.45, 10000000100000000.0, -5.0, -0.05}) {
        const QString value = call(QStringLiteral("AmtToCN"), {amount}).toString();
        EXPECT_FALSE(value.isEmpty()) << amount;
        EXPECT_EQ(value, AmountToCapitals(amount)) << amount;
    }
    // A number given as text is accepted too.
    EXPECT_EQ(call(QStringLiteral("AmtToCN"), {QStringLiteral("1234567890123.45")}).toString(),
              QStringLiteral("壹万亿贰仟叁佰肆拾伍亿陆仟柒佰捌拾玖万零壹佰贰拾叁元肆角伍分"));
}

TEST(ReportFunctionsTest, AmtToNumGivesTheCharacterAtEachPlace) {
    // Place 0 is the last decimal, place 2 the units. Amounts are padded to three digits, so 0.05
    // gives 5, 0, 0. The sign stands one place above the highest digit, and place 9 takes all that
    // is left: 12 for 123456789.12, -1 for -12345678.
    const struct {
        double amount;
        const char* places[10];
    } cases[] = {
        {0, {"0", "0", "0", "", "", "", "", "", "", ""}},
        {0.05, {"5", "0", "0", "", "", "", "", "", "", ""}},
        {-5, {"0", "0", "5", "-", "", "", "", "", "", ""}},
        {1234.56, {"6", "5", "4", "3", "2", "1", "", "", "", ""}},
        {-1234.56, {"6", "5", "4", "3", "2", "1", "-", "", "", ""}},
        {-12345678, {"0", "0", "8", "7", "6", "5", "4", "3", "2", "-1"}},
        {123456789.12, {"2", "1", "9", "8", "7", "6", "5", "4", "3", "12"}},
    };
    for (const auto& c : cases) {
        for (int place = 0; place < 10; ++place)
            EXPECT_EQ(call(QStringLiteral("AmtToNum"), {place, c.amount}).toString(),
                      QString::fromUtf8(c.places[place]))
                << c.amount << " place " << place;
        // Places outside 0 to 9 give an empty text.
        EXPECT_EQ(AmtToNum(-1, c.amount), QString());
        EXPECT_EQ(AmtToNum(10, c.amount), QString());
    }
}

// Everything but a single ASCII digit or a minus sign gives 零, even 12, a digit after a space or a
// full-width digit.
TEST(ReportFunctionsTest, NumToCnWritesOneDigitOrTheSign) {
    const struct {
        const char* text;
        const char* value;
    } cases[] = {{"5", "伍"},  {"0", "零"},  {"9", "玖"}, {"-", "负"}, {"", "零"},
                 {"12", "零"}, {" 5", "零"}, {"a", "零"}, {".", "零"}, {"５", "零"}};
    for (const auto& c : cases)
        EXPECT_EQ(call(QStringLiteral("NumToCN"), {QString::fromUtf8(c.text)}).toString(),
                  QString::fromUtf8(c.value))
            << c.text;
}

TEST(ReportFunctionsTest, NamesMatchInAnyLetterCaseAndOthersAreNotOurs) {
    for (const char* name : {"amttocn", "AMTTOCN", "AmtToCn"})
        EXPECT_EQ(call(QString::fromLatin1(name), {1}).toString(), QStringLiteral("壹元整"));
    QVariant value = QStringLiteral("unchanged");
    // An unknown name returns false and leaves the result as it was, so a caller can tell it from
    // a function that returns nothing.
    EXPECT_FALSE(CallReportFunction(QStringLiteral("AmtToCNX"), {1}, nullptr, &value));
    EXPECT_EQ(value.toString(), QStringLiteral("unchanged"));
    EXPECT_THROW(call(QStringLiteral("AmtToCN"), {}), std::invalid_argument);
    EXPECT_THROW(call(QStringLiteral("AmtToCN"), {QStringLiteral("abc")}), std::invalid_argument);
}

TEST(ReportFunctionsTest, DefineDataSortOrdersOneOfTheTwoSets) {
    ReportDataSets sets;
    sets.set(0).fields = {QStringLiteral("单据编号")};
    sets.set(0).rows = {{QStringLiteral("B")}, {QStringLiteral("A")}};
    sets.set(1).fields = {QStringLiteral("编号"), QStringLiteral("金额")};
    sets.set(1).rows = {{3, 1.5}, {1, 2.5}, {2, 2.5}};

    // The name is known, but there is no set 2: nothing is thrown or sorted, as the two checks
    // below confirm.
    EXPECT_FALSE(
        call(QStringLiteral("DefineDataSort"), {2, QStringLiteral("编号")}, &sets).isValid());
    EXPECT_EQ(sets.set(1).rows.at(0).at(0).toInt(), 3);
    EXPECT_EQ(sets.set(0).rows.at(0).at(0).toString(), QStringLiteral("B"));

    // Amount descending, then number ascending: the two rows of 2.5 come first as 1 and 2, and the
    // row of 1.5, number 3, last.
    call(QStringLiteral("definedatasort"), {1, QStringLiteral("金额:D;编号")}, &sets);
    QVector<int> order;
    for (const auto& row : sets.set(1).rows)
        order.append(row.at(0).toInt());
    EXPECT_EQ(order, (QVector<int>{1, 2, 3}));

    call(QStringLiteral("DefineDataSort"), {0, QStringLiteral("单据编号")}, &sets);
    EXPECT_EQ(sets.set(0).rows.at(0).at(0).toString(), QStringLiteral("A"));
    EXPECT_THROW(call(QStringLiteral("DefineDataSort"), {1, QStringLiteral("无此列")}, &sets),
                 std::invalid_argument);
}

TEST(ReportFunctionsTest, DeclarationsAreListedForTheDesigner) {
    const auto& declarations = ReportFunctionDeclarations();
    // Asserted first because the entries below are read by fixed position.
    ASSERT_EQ(declarations.size(), 4);
    EXPECT_EQ(declarations.at(2).declaration,
              QStringLiteral("function AmtToNum(iFlag: Integer,dMoney: Double): String;"));
    EXPECT_EQ(declarations.at(3).category, QStringLiteral("数据排序"));
}

} // namespace
} // namespace arap

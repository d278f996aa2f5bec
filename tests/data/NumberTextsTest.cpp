// Display formats and rounded number texts of the write-off and quantity windows.
#include "data/NumberTexts.h"
#include "data/NumberFormats.h"
#include "data/SessionState.h"

#include <gtest/gtest.h>

namespace arap {
namespace {

// One pair of settings and the format both kinds must give; in the table only a `thousands` of 1
// brings grouping, so 2 reads like 0.
struct FormatCase {
    int decimals, thousands;
    const char* expected;
};

// Quantities and amounts share one table of formats.
TEST(NumberTextsTest, QuantityAndAmountFormatsFollowTheirSettings) {
    // Decimals of 0, 2 and 4 give fixed zeros, while 5, 6 and -1 fall to optional places: {6, 1}
    // expects "#,##.####", not six zeros.
    const FormatCase cases[] = {{2, 1, "#,##0.00"}, {2, 0, "0.00"},  {2, 2, "0.00"},
                                {0, 0, "0"},        {0, 1, "#,##0"}, {4, 0, "0.0000"},
                                {5, 0, "#.####"},   {6, 1, "#,##.####"}, {-1, 0, "#.####"}};
    for (const FormatCase& c : cases) {
        SettingValues s;
        s.point_qty = s.point_amt = c.decimals;
        s.comma_qty = s.comma_amt = c.thousands;
        // The message runs both settings together, so a failure of {2, 1} prints 21.
        EXPECT_EQ(GetNumberFormat(0, s), QLatin1String(c.expected)) << c.decimals << c.thousands;
        EXPECT_EQ(GetNumberFormat(2, s), QLatin1String(c.expected)) << c.decimals << c.thousands;
    }
}

struct RoundCase {
    int kind; // 0 quantity, 1 amount, 2 ratio
    // With -1 the value keeps its own places, less binary noise: 0.1 + 0.2 reads "0.3". A quantity
    // with 7 is cut to two places.
    int decimals;
    double value;
    const char* expected;
};

TEST(NumberTextsTest, RoundedTextsArePlainNumbers) {
    // Halves go away from zero as written in decimal: 1.005 is stored slightly below itself, yet
    // must give "1.01". Trailing zeros are dropped, so 2.5 stays "2.5" at two decimals.
    const RoundCase cases[] = {
        {0, 2, 1.005, "1.01"},
        {0, 2, -1.005, "-1.01"},
        {1, 2, 7.035, "7.04"},
        {1, 2, 2.5, "2.5"},
        {1, 2, 10, "10"},
        {1, 2, 0, "0"},
        {2, 4, 1.0 / 3.0, "0.3333"},
        {1, -1, 0.1 + 0.2, "0.3"},
        {0, 7, 1.23456, "1.23"},
        {1, 2, 123456789.125, "123456789.13"},
        // Never the exponent form: log rows and questions read as plain numbers.
        {1, -1, 0.000001, "0.000001"},
        {1, -1, -0.0000025, "-0.0000025"},
        {1, -1, 1e16, "10000000000000000"},
        {0, -1, 10.3 - 0.1, "10.2"},
    };
    for (const RoundCase& c : cases) {
        SettingValues s;
        s.point_qty = s.point_amt = s.point_ratio = c.decimals;
        const QString text = c.kind == 0   ? RoundQtyToText(c.value, s)
                             : c.kind == 1 ? RoundAmountToText(c.value, s)
                                           : RoundRatioToText(c.value, s);
        EXPECT_EQ(text, QLatin1String(c.expected)) << c.value;
    }
}

} // namespace
} // namespace arap

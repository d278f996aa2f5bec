#include "data/Rounding.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace arap;

TEST(RoundToDecimals, HalvesAwayFromZeroWithTolerance) {
    const struct {
        double value;
        int decimals;
        double result;
    } cases[] = {
        {1.005, 2, 1.01},
        {-1.005, 2, -1.01},
        {2.675, 2, 2.68},
        {0.125, 2, 0.13},
        {9.995, 2, 10},
        {-2.5, 2, -2.5},
        {1.23456, 2, 1.23},
        {1.2349999, 2, 1.23},
        {12.3, 2, 12.3},
        {1.23456789, 6, 1.234568},
        {1.5, 0, 2},
        {-1.5, 0, -2},
        {2.4, 0, 2},
        {7, 0, 7},
        {0.4999999, 0, 0},
        {0.4999999995, 0, 1},
        {-0.4999999995, 0, -1},
        {123.4567, -1, 123.4567},
        {1.2345, 7, 1.23},
        {1.2345, -2, 1.23},
        {1.25, 1, 1.3},
        {1.00005, 4, 1.0001},
        {1.000005, 5, 1.00001},
        {0, 3, 0},
        {-0.004, 2, 0},
        {-0.0000004, 6, 0},
        {0.005, 2, 0.01},
        {-0.005, 2, -0.01},
        {0.014999999996, 2, 0.02},
        {0.124999999, 2, 0.12},
        {2.345, 2, 2.35},
        {-2.345, 2, -2.35},
        {2.5, 0, 3},
        {-2.5, 0, -3},
        {2.4999999, 0, 2},
        {0.0005, 3, 0.001},
        {1.2345675, 6, 1.234568},
        {-0.125, 2, -0.13},
        {1.00499999, 2, 1.0},
        {0.1 + 0.2, 2, 0.3},
        {-0.0, 2, 0},
    };
    for (const auto& c : cases) {
        const double r = RoundToDecimals(c.value, c.decimals);
        EXPECT_DOUBLE_EQ(r, c.result) << c.value << " / " << c.decimals;
        if (c.result == 0) {
            EXPECT_FALSE(std::signbit(r)) << c.value << " gave a negative zero";
        }
    }
}

TEST(RoundToDecimals, TwoDecimalsIsTheMoneyRoundingAndHugeValuesPassThrough) {
    for (double v : {1.005, -1.005, 2.675, 0.125, -0.004, 123456.785, 1234567890123.445})
        EXPECT_EQ(RoundTo2Decimals(v), RoundToDecimals(v, 2)) << v;
    EXPECT_EQ(RoundTo2Decimals(1e17), 1e17); // beyond the 64-bit hundredths
    EXPECT_EQ(RoundToDecimals(-1e19, 0), -1e19);
    EXPECT_TRUE(std::isnan(RoundTo2Decimals(std::numeric_limits<double>::quiet_NaN())));
}

TEST(CompareAmounts, ComparesAtTheAmountDecimals) {
    const struct {
        double a, b;
        int decimals;
        int order;
    } cases[] = {
        {7721.630000000001, 7721.63, 2, 0}, // binary noise of a sum
        {0.1 + 0.2, 0.3, 2, 0},
        {100.004, 100, 2, 0},
        {100.005, 100, 2, 1},
        {-0.004, 0, 2, 0},
        {-0.005, 0, 2, -1},
        {60.01, 60, 2, 1},
        {40.6, 41, 0, 0},
        {33.3333, 33.3334, 4, -1},
        {33.3333, 33.3334, 2, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompareAmounts(c.a, c.b, c.decimals), c.order) << c.a << " / " << c.b;
        EXPECT_EQ(CompareAmounts(c.b, c.a, c.decimals), -c.order) << c.b << " / " << c.a;
    }
}

// Stored amounts compare at the decimals they hold when the amount decimals are fewer, and
// still ignore the binary noise beyond what their size holds.
TEST(CompareStoredAmounts, ComparesAtTheDecimalsTheAmountsHold) {
    const struct {
        double a, b;
        int decimals;
        int order;
    } cases[] = {
        {100, 99.9951, 2, 1},      // equal at 2, not as stored
        {-0.0049, 0, 2, -1},       // an overdraw under half a cent
        {0.0049, 0, 2, 1},         // a rest under half a cent
        {33.3333, 33.3334, 4, -1}, // the amount decimals when they are more
        {1.23456, 1.23457, 6, -1},
        {0.1 + 0.2, 0.3, 2, 0}, // binary noise of a sum
        {99.99510000000001, 99.9951, 2, 0},
        {5000000000000.0004, 5000000000000, 2, 0}, // 5·10^12 holds 3 decimals
        {5000000000000.009, 5000000000000, 2, 1},
        {100.00004, 100, 4, 0}, // beyond the 4 decimals a stored amount holds
        {1.0049, 1.0048, 7, 1}, // a count out of range counts as 2; the 4 held still count
        {1.00000001, 1, -1, 1}, // -1: as they are
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompareStoredAmounts(c.a, c.b, c.decimals), c.order) << c.a << " / " << c.b;
        EXPECT_EQ(CompareStoredAmounts(c.b, c.a, c.decimals), -c.order) << c.b << " / " << c.a;
    }
}

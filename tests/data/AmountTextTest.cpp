/*
 * Checks two renderings of an amount held as a double: the whole amount in Chinese capital
 * numerals, and single characters of it picked by position. Both work on the amount rounded to
 * cents, so the tables concentrate on rounding, zeros, signs and very large amounts. Positions
 * count from the right, starting at the cents, with the minus sign and then the unit to the left
 * of the digits; a small fixture collects positions 0 to 13 into a list for comparison.
 */
#include "data/AmountText.h"
#include "data/Globals.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace arap;

// Rounding follows the decimal as written, not the binary value: 1.005 is stored slightly below
// itself, yet gives 壹分. The sign is dropped when rounding leaves nothing, so -0.004 reads as plain
// zero while -0.005 keeps its 负.
TEST(AmountToCapitals, TableOfAmounts) {
    // 零 marks a gap between digits and is written once however long the gap is: 100000001 gives
    // 壹亿零壹元整. It is left out where the next group starts with a 仟 digit (10001000) and before 角
    // (1000.1), but it stands before 分 when 角 is 0 and there are whole 元 (10.05).
    const struct {
        double amount;
        // Empty for amounts that get no capitals: 1e17 and beyond, of either sign, and infinity or
        // NaN. 2e16, with 17 integer digits, is still written out.
        const char* text;
    } cases[] = {
        {0, "零元整"},
        {0.004, "零元整"},
        {0.005, "壹分"},
        {0.05, "伍分"},
        {0.5, "伍角"},
        {0.55, "伍角伍分"},
        {1, "壹元整"},
        {10, "壹拾元整"},
        {15, "壹拾伍元整"},
        {101, "壹佰零壹元整"},
        {101.5, "壹佰零壹元伍角"},
        {1001, "壹仟零壹元整"},
        {1010, "壹仟零壹拾元整"},
        {10.5, "壹拾元伍角"},
        {10.05, "壹拾元零伍分"},
        {12.05, "壹拾贰元零伍分"},
        {1001.5, "壹仟零壹元伍角"},
        {100000, "壹拾万元整"},
        {100200.3, "壹拾万零贰佰元叁角"},
        {1000.1, "壹仟元壹角"},
        {3.14159, "叁元壹角肆分"},
        {1.005, "壹元零壹分"},
        {10000, "壹万元整"},
        {10010, "壹万零壹拾元整"},
        {100001, "壹拾万零壹元整"},
        {1000000, "壹佰万元整"},
        {10000100, "壹仟万零壹佰元整"},
        {10001000, "壹仟万壹仟元整"},
        {100000000, "壹亿元整"},
        {100000001, "壹亿零壹元整"},
        {100001000, "壹亿壹仟元整"},
        {100010000, "壹亿零壹万元整"},
        {110000000, "壹亿壹仟万元整"},
        {1000000000, "壹拾亿元整"},
        {1000000000000, "壹万亿元整"},
        {1234567890123.45, "壹万亿贰仟叁佰肆拾伍亿陆仟柒佰捌拾玖万零壹佰贰拾叁元肆角伍分"},
        {999999999999.99, "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
        {20000000000000000.0, "贰亿亿元整"},
        {10000000000000001.0, "壹亿亿元整"}, // held as 1e16: the 1 is below a double's reach
        {-0.004, "零元整"},
        {-0.005, "负壹分"},
        {-0.5, "负伍角"},
        {-0.05, "负伍分"},
        {-3.2, "负叁元贰角"},
        {-12.5, "负壹拾贰元伍角"},
        {-1000, "负壹仟元整"},
        {-100010000.07, "负壹亿零壹万元零柒分"},
        {100000, "壹拾万元整"},
        {100010, "壹拾万零壹拾元整"},
        {1010000, "壹佰零壹万元整"},
        {107000.53, "壹拾万柒仟元伍角叁分"},
        {10001, "壹万零壹元整"},
        {12.3, "壹拾贰元叁角"},
        {0.014999999996, "贰分"},
        {0.124999999, "壹角贰分"},
        {1000000000001.0, "壹万亿零壹元整"},
        {1000100000000.0, "壹万亿零壹亿元整"},
        {120000000000000.0, "壹佰贰拾万亿元整"},
        {15000000000000000.0, "壹亿亿伍仟万亿元整"},
        {-12, "负壹拾贰元整"},
        {-12.34, "负壹拾贰元叁角肆分"},
        {-100000.07, "负壹拾万元零柒分"},
        {123456789012345678.0, ""}, // 18 integer digits
        {1e17, ""},
        {1e19, ""},
        {-1e18, ""},
        {std::numeric_limits<double>::infinity(), ""},
        {std::numeric_limits<double>::quiet_NaN(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AmountToCapitals(c.amount), QString::fromUtf8(c.text))
            << QString::number(c.amount, 'f', 3).toStdString();
}

namespace {
class AmountDigitTest : public ::testing::Test {
protected:
    QString unit; ///< the amount unit setting
    // Positions are gathered in ascending order, so the list reads as the amount backwards: 123.45
    // with ￥ begins 5, 4, 3, 2, 1, ￥.
    QStringList places(double amount) const {
        QStringList out;
        for (int p = 0; p <= 13; ++p)
            out << GetAmountDigit(amount, p, unit);
        return out;
    }
};
} // namespace

TEST_F(AmountDigitTest, PlacesWithTheAmountUnit) {
    unit = QStringLiteral("￥");
    const struct {
        double amount;
        // Positions 0 to 12 hold one character each and 13 takes whatever is left over:
        // ￥12345678901200, for 123456789012, has 15 characters, so the last 13 fill the lower
        // positions and position 13 receives ￥1.
        QStringList places; // positions 0 to 13
    } cases[] = {
        {123.45, {"5", "4", "3", "2", "1", "￥", "", "", "", "", "", "", "", ""}},
        {-5, {"0", "0", "5", "-", "￥", "", "", "", "", "", "", "", "", ""}},
        {0.07, {"7", "0", "0", "￥", "", "", "", "", "", "", "", "", "", ""}},
        {1.005, {"1", "0", "1", "￥", "", "", "", "", "", "", "", "", "", ""}},
        {12.345, {"5", "3", "2", "1", "￥", "", "", "", "", "", "", "", "", ""}},
        {-0.004, {"0", "0", "0", "￥", "", "", "", "", "", "", "", "", "", ""}},
        {99999999999.99, {"9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "￥"}},
        {12345678901, {"0", "0", "1", "0", "9", "8", "7", "6", "5", "4", "3", "2", "1", "￥"}},
        {123456789012, {"0", "0", "2", "1", "0", "9", "8", "7", "6", "5", "4", "3", "2", "￥1"}},
        {12345678901234,
         {"0", "0", "4", "3", "2", "1", "0", "9", "8", "7", "6", "5", "4", "￥123"}},
        {-123456789012, {"0", "0", "2", "1", "0", "9", "8", "7", "6", "5", "4", "3", "2", "￥-1"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(places(c.amount), c.places) << c.amount;
    // Positions outside 0 to 13 yield an empty string, not an error.
    EXPECT_EQ(GetAmountDigit(123.45, 14, unit), QString());
    EXPECT_EQ(GetAmountDigit(123.45, -1, unit), QString());
}

// A place asked for right after another amount's, or after the same amount's under another
// unit, is its own amount's under its own unit.
TEST_F(AmountDigitTest, EachAskIsItsOwnAmountsAndUnits) {
    // The order of these calls is the test: position 5 goes from ￥ to nothing when just the unit
    // changes, and position 3 from the minus sign to nothing when just the sign does, so a result
    // kept from the call before would show.
    EXPECT_EQ(GetAmountDigit(123.45, 5, QStringLiteral("￥")), QStringLiteral("￥"));
    EXPECT_EQ(GetAmountDigit(123.45, 5, QString()), QString());
    EXPECT_EQ(GetAmountDigit(123.46, 0, QString()), QStringLiteral("6"));
    EXPECT_EQ(GetAmountDigit(-5, 3, QString()), QStringLiteral("-"));
    EXPECT_EQ(GetAmountDigit(5, 3, QString()), QString());
}

TEST_F(AmountDigitTest, PlacesWithoutAndWithALongerUnit) {
    EXPECT_EQ(places(123.45),
              (QStringList{"5", "4", "3", "2", "1", "", "", "", "", "", "", "", "", ""}));
    EXPECT_EQ(places(-5),
              (QStringList{"0", "0", "5", "-", "", "", "", "", "", "", "", "", "", ""}));
    // A longer unit is laid out one character per position, last letter first, after the sign:
    // RMB-500 read from the right is 0, 0, 5, -, B, M, R.
    unit = QStringLiteral("RMB");
    EXPECT_EQ(places(-5),
              (QStringList{"0", "0", "5", "-", "B", "M", "R", "", "", "", "", "", "", ""}));
    EXPECT_EQ(GetAmountDigit(123456789012.0, 13, unit), QString("RMB1"));
}

// The places of the write-off's digit columns, with no amount unit and with a one-character one.
TEST_F(AmountDigitTest, PlacesOfSmallAndLargeAmountsUnderAOneCharacterUnit) {
    const struct {
        double amount;
        const char* unit;
        // 1234567890123.4 has 15 digits with its cents, so position 13 holds 12 even without a
        // unit.
        QStringList places; // positions 0 to 13
    } cases[] = {
        {1001.5, "", {"0", "5", "1", "0", "0", "1", "", "", "", "", "", "", "", ""}},
        {1001.5, "c", {"0", "5", "1", "0", "0", "1", "c", "", "", "", "", "", "", ""}},
        {-3.2, "", {"0", "2", "3", "-", "", "", "", "", "", "", "", "", "", ""}},
        {-3.2, "c", {"0", "2", "3", "-", "c", "", "", "", "", "", "", "", "", ""}},
        {0, "c", {"0", "0", "0", "c", "", "", "", "", "", "", "", "", "", ""}},
        {123456789012.34, "", {"4", "3", "2", "1", "0", "9", "8", "7", "6", "5", "4", "3", "2", "1"}},
        {1234567890123.4,
         "",
         {"0", "4", "3", "2", "1", "0", "9", "8", "7", "6", "5", "4", "3", "12"}},
        {123456789012.34,
         "c",
         {"4", "3", "2", "1", "0", "9", "8", "7", "6", "5", "4", "3", "2", "c1"}},
    };
    for (const auto& c : cases) {
        unit = QString::fromUtf8(c.unit);
        EXPECT_EQ(places(c.amount), c.places) << c.amount << " " << c.unit;
    }
}

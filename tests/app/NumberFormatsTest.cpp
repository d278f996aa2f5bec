/*
 * Checks how numbers are shown in grids: the format text picked from the session's decimal and
 * separator settings, and the colour and weight a cell gets from its kind or field name and its
 * stored text. The format tests go through one fixture that writes the shared session settings
 * before the lookups, which take no settings as arguments. The colour tests need no session
 * values; each case starts from a new style and compares what the call left in it.
 */
#include "data/NumberFormats.h"
#include "app/CellColors.h"
#include "data/Globals.h"
#include "data/SessionState.h"

#include <gtest/gtest.h>

using namespace arap;

namespace {
class NumberSettings : public ::testing::Test {
protected:
    // The settings outlive a test, so they go back to zero here, even after a failed expectation,
    // and later tests don't inherit them.
    void TearDown() override { set(0, 0, 0, 0, 0, 0, 0); }
    static void set(int qty, int price, int amt, int ratio, int cq, int cp, int ca) {
        EditSession().point_qty = qty;
        EditSession().point_price = price;
        EditSession().point_amt = amt;
        EditSession().point_ratio = ratio;
        EditSession().comma_qty = cq;
        EditSession().comma_price = cp;
        EditSession().comma_amt = ca;
    }
};
} // namespace

TEST_F(NumberSettings, NumberFormatOfEachKind) {
    struct Case {
        int decimals;
        int comma;
        int kind;
        const char* expected;
    };
    // Two decimals with separator 1 give "#,##0.00"; separator 2 gives plain "0.00", so only 1 of
    // the values tried turns grouping on. Decimals out of a kind's range fall back to a "#"
    // pattern: kind 0 accepts 4 but not 7, kind 1 accepts 10 but not 11, kinds 2 and 3 refuse 5.
    // Unknown kinds such as -1, 4 and 11 give "0".
    const Case cases[] = {
        {2, 1, 2, "#,##0.00"},
        {2, 0, 2, "0.00"},
        {2, 2, 2, "0.00"},
        {0, 1, 0, "#,##0"},
        {0, 0, 0, "0"},
        {4, 1, 0, "#,##0.0000"},
        {7, 0, 0, "#.####"},
        {7, 1, 0, "#,##.####"},
        {-1, 0, 2, "#.####"},
        {7, 0, 1, "0.0000000"},
        {10, 1, 1, "#,##0.0000000000"},
        {11, 0, 1, "#.##########"},
        {11, 1, 1, "#,##.##########"},
        {2, 1, 3, "0.00"},
        {9, 1, 3, "#.####"}, // ratios never take separators
        {2, 1, 4, "0"},
        {2, 1, -1, "0"},
        {2, 1, 11, "0"},
        {5, 1, 2, "#,##.####"},
        {5, 1, 1, "#,##0.00000"},
        {5, 1, 3, "#.####"},
        {3, 1, 3, "0.000"},
        {-1, 1, 3, "#.####"},
    };
    for (const Case& c : cases) {
        set(c.decimals, c.decimals, c.decimals, c.decimals, c.comma, c.comma, c.comma);
        EXPECT_EQ(GetNumberFormat(c.kind), QString(c.expected))
            << "kind " << c.kind << " decimals " << c.decimals << " comma " << c.comma;
    }
    set(0, 0, 0, 0, 0, 0, 0); // before the settings are loaded every kind gives "0"
    for (int kind = 0; kind < 4; ++kind)
        EXPECT_EQ(GetNumberFormat(kind), "0");
}

TEST_F(NumberSettings, LayoutPlaceholdersResolveToTheSettingsFormats) {
    set(3, 4, 2, 1, 0, 0, 1);
    const std::pair<const char*, const char*> cases[] = {
        {"#.##", "0.000"},
        {"#.##########", "0.0000"},
        {"#.####", "#,##0.00"},
        {"#.#", "#,##0"},
        {"#.###", "0.0"},
        {"%", "0.0"},
        {"#.#####", "0"},
        {"‰", "0"},
        {"#.######", "0"},
        {"#.###########", "0"},
        {"#.#######", "0"},
        {"#.########", "0"},
        {"#.#########", "0"},
        {"#,##0.00", "#,##0.00"},
        {" #.##", " #.##"}, // placeholders compare exactly
        {"#.## ", "#.## "},
        {"", ""},
        {"x", ""},
        {"0.00", "0.00"},
        {"合计", "合计"},
    };
    for (const auto& [stored, expected] : cases)
        EXPECT_EQ(ResolveColumnDisplayFormat(QString::fromUtf8(stored)),
                  QString::fromUtf8(expected))
            << stored;
}

TEST(CellColors, ColourByKindAndValue) {
    struct Case {
        int kind;
        const char* text;
        QColor colour; // invalid: unchanged
    };
    const QColor dark(33, 33, 33), red(211, 47, 47), green(0, 166, 83), deep(46, 125, 50);
    // Kinds 7 and 8 read the sign in opposite ways: -20 under kind 7 is red, -2 under kind 8 is
    // the deep green. Kind 6 picks by whole number, and 3 has no colour of its own.
    const Case cases[] = {
        {0, "-1", QColor(196, 29, 127)},
        {0, "5", dark},
        {1, "-3", dark},
        {2, "-20", red},
        {2, "0", dark},
        {2, "", dark},
        {2, "1,234", dark}, // a grouped text is no plain number: it counts as 0
        {2, "abc", dark},
        {3, "1", deep},
        {3, "-1", red},
        {4, "1", QColor(89, 89, 89)},
        {5, "1", QColor(174, 87, 0)},
        {6, "0", QColor(250, 140, 22)},
        {6, "1", QColor(82, 196, 26)},
        {6, "2", QColor(140, 140, 140)},
        {6, "x", QColor(250, 140, 22)},
        {6, "", QColor(250, 140, 22)},
        {6, "1.0", QColor(250, 140, 22)}, // no whole number: state 0
        {7, "5", green},
        {7, "0.00", dark},
        {7, "-0.01", red},
        {8, "-2", deep},
        {0, "0", dark},
        {6, "3", QColor()},
        {7, "150.5", green},
        {7, "0", dark},
        {7, "-20", red},
        {8, "2", red},
        {8, "-1", deep},
        {8, "0", dark},
        {9, "1", QColor()},
    };
    for (const Case& c : cases) {
        // A new style has an invalid text colour, so expecting QColor() proves that the call left
        // the colour alone.
        GridCellStyle style;
        // The style an earlier rule left: the font becomes bold alone whatever it was.
        style.strikeOut = true;
        style.regular = true;
        SetCellFontColor(style, c.kind, QString::fromUtf8(c.text));
        EXPECT_EQ(style.textColor, c.colour) << "kind " << c.kind << " text " << c.text;
        // Holds for kind 9 too, where the colour stays unchanged: the font is reset whether or not
        // a colour is found.
        EXPECT_TRUE(style.bold);
        EXPECT_FALSE(style.strikeOut) << "kind " << c.kind << " text " << c.text;
        EXPECT_FALSE(style.regular) << "kind " << c.kind << " text " << c.text;
    }
}

TEST(CellColors, AmountCellsByFieldAndStoredValue) {
    struct Case {
        const char* field;
        const char* text;
        QColor colour; // invalid: unchanged
        bool bold;
    };
    const QColor dark(33, 33, 33), red(211, 47, 47), deep(46, 125, 50), grey(128, 128, 128);
    // Names holding "_amt" react only to a zero, so "pay_amt" with 7 stays untouched, while
    // "d_amt" with "0.00" still gets the dark bold look. The loss and "ab" fields colour by sign
    // as kind 8 does: 2 is red, -1 deep green.
    const Case cases[] = {
        {"sprice", "12.5", dark, true},
        {"pprice", "-3", dark, true},
        {"price", "", dark, true},
        {"amt", "0", grey, false},
        {"d_amt", "0", grey, false},
        {"d_amt", "0.00", dark, true}, // only the exact text "0" is a zero here
        {"lossrate", "2", red, true},
        {"lossqty", "-1", deep, true},
        {"lossamt", "", dark, true},
        {"abqty", "0", grey, false},
        {"abamt", "5", red, true},
        {"pay_amt", "0", grey, false},
        {"pay_amt", "7", QColor(), false},
        {"x_amt_y", "0", grey, false},
        {"Price", "5", QColor(), false}, // names compare with their case
        {"SPRICE", "0", QColor(), false},
        {"qty", "0", QColor(), false},
        {"amount", "0", QColor(), false},
    };
    for (const Case& c : cases) {
        GridCellContext cell;
        cell.field = c.field;
        cell.valueText = QString::fromUtf8(c.text);
        GridCellStyle style;
        DrawAmountCell(cell, style);
        EXPECT_EQ(style.textColor, c.colour) << c.field << " " << c.text;
        // Tells a grey zero, which stays in normal weight, from the bold coloured cells.
        EXPECT_EQ(style.bold, c.bold) << c.field << " " << c.text;
    }
}

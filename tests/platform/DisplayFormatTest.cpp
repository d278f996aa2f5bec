#include "platform/grid/DisplayFormat.h"

#include <gtest/gtest.h>

using namespace arap;

TEST(DisplayFormat, FormatsNumbersLikeTheGridFormatLanguage) {
    struct Case {
        const char* format;
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0.00", -1234.5, "-1,234.50"},
        {"#,##0.00", 0, "0.00"},
        {"0.00", 2.675, "2.68"}, // rounds the value as shown, half away from zero
        {"0.00", -2.675, "-2.68"},
        {"0.00", -0.001, "0.00"}, // no minus sign on a value that rounds to zero
        {"0", 12.5, "13"},
        {"#,##0", 999999.5, "1,000,000"},
        {"#.####", 0.5, ".5"},
        {"#.####", 0, ""},
        {"#,##.####", 1234.5678, "1,234.5678"},
        {"#,##.####", 1234.56785, "1,234.5679"},
        {"0.00##", 1.5, "1.50"},
        {"0.00##", 1.23456, "1.2346"},
        {"0.0000000", 3.1, "3.1000000"},
        {"合计", 42, "合计"},
        {"小计", 0, "小计"},
        {"\"￥\"#,##0.00", 12.3, "￥12.30"},
        {"0.00%", 12.345, "12.35%"},
        {"#,##0.00;(#,##0.00)", -5, "(5.00)"},
        {"#,##0.00;;零", 0, "零"},
        {"0.00", 1e15, "1000000000000000.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.expected))
            << c.format << " " << c.value;
}

TEST(DisplayFormat, PlainValueTexts) {
    EXPECT_EQ(PlainValueText(QVariant(150.5)), "150.5");
    EXPECT_EQ(PlainValueText(QVariant(0.0)), "0");
    EXPECT_EQ(PlainValueText(QVariant(-20.0)), "-20");
    EXPECT_EQ(PlainValueText(QVariant(qlonglong(7))), "7");
    EXPECT_EQ(PlainValueText(QVariant(0.1 + 0.2)), "0.3");
    EXPECT_EQ(PlainValueText(QVariant()), "");
    EXPECT_EQ(PlainValueText(QVariant(QStringLiteral("已逾期3天"))), "已逾期3天");
}

// A workbook shows an exported number as the grid does.
TEST(DisplayFormat, SpreadsheetNumberFormats) {
    const std::pair<const char*, const char*> cases[] = {
        {"#,##0.00", "#,##0.00"},
        {"0.00", "0.00"},
        {"0", "0"},
        {"#,##0", "#,##0"},
        {"#", "#"},
        {"000", "000"},
        {"#,##0.0000", "#,##0.0000"},
        {",0.00", "#,##0.00"},
        {"#.####", ""},
        {"#,##.####", ""},
        {"", ""},
        {"合计", "\"合计\""},
        {"'¥'#,##0.00", "\"¥\"#,##0.00"},
        {"0.00%", "0.00\"%\""},
        {"0.00;(0.00);'-'", "0.00;\"(\"0.00\")\";\"-\""},
        {"0.00;;", "0.00;\"-\"0.00"},
    };
    for (const auto& [format, workbook] : cases)
        EXPECT_EQ(SpreadsheetNumberFormat(QString::fromUtf8(format)), QString::fromUtf8(workbook))
            << format;
}

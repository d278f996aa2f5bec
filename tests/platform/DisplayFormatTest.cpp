#include "platform/grid/DisplayFormat.h"

#include <gtest/gtest.h>

#include <random>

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

// A figure shows the cents of the decimal its value stands for at every size an amount box
// takes: amounts of cents from 10^2 to 7·10^13, and of ten-thousandths where a double holds
// them (below 2^39), rounded half away from zero, grouped or not.
TEST(DisplayFormat, FiguresShowTheCentsOfTheirDecimalAtEverySize) {
    EXPECT_EQ(FormatFloat("#,##0.00", 15272248239153.94), "15,272,248,239,153.94");
    EXPECT_EQ(FormatFloat("#,##0.00", 69999999999999.99), "69,999,999,999,999.99");
    EXPECT_EQ(FormatFloat("#,##0.0000", 562976588628.1203), "562,976,588,628.1202");
    std::mt19937_64 draw(20261219);
    const auto grouped = [](QString digits) {
        for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
            digits.insert(at, ',');
        return digits;
    };
    struct Range {
        double from, to;
        int decimals;
    } ranges[] = {{1e2, 1e5, 4},   {1e5, 1e8, 4},    {1e8, 1e11, 4},  {1e11, 5e11, 4},
                  {5e11, 1e12, 2}, {1e12, 1e13, 2}, {1e13, 7e13, 2}};
    for (const Range& range : ranges)
        for (int i = 0; i < 3000; ++i) {
            // The amount as a decimal of whole units and ten-thousandths.
            const auto whole = qint64(range.from) +
                               qint64(draw() % std::uint64_t(qint64(range.to - range.from)));
            const int fraction =
                range.decimals == 4 ? int(draw() % 10000) : int(draw() % 100) * 100;
            const QString written =
                QString::number(whole) + '.' + QString::number(fraction).rightJustified(4, '0');
            const double value = written.toDouble();
            // Rounded to cents half away from zero, from the decimal itself.
            const qint64 cents = (qint64(whole) * 10000 + fraction + 50) / 100;
            const QString digits = QString::number(cents / 100);
            const QString tail = '.' + QString::number(cents % 100).rightJustified(2, '0');
            ASSERT_EQ(FormatFloat("#,##0.00", value), grouped(digits) + tail) << written.toStdString();
            ASSERT_EQ(FormatFloat("0.00", -value), '-' + digits + tail) << written.toStdString();
        }
}

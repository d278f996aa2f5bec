/*
 * Pins the exact output of the text helpers and of two-decimal rounding, using fixed inputs with
 * known results. Cases are independent, and only the file digest touches the disk.
 */
#include "data/DmHelpers.h"
#include "data/Rounding.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace arap;

TEST(DmHelpers, EncodedWords) {
    EXPECT_EQ(EncodeMimeHeader("abc"), QString("=?UTF-8?B?YWJj?="));
    EXPECT_EQ(EncodeMimeHeader(""), QString("=?UTF-8?B?"
                                            "?="));
    EXPECT_EQ(EncodeMimeHeader("备份"), QString("=?UTF-8?B?5aSH5Lu9?="));
    const QString longWord = EncodeMimeHeader(QString("应收应付").repeated(20));
    // 80 characters of 3 UTF-8 bytes make 240 bytes, so 320 Base64 characters plus 12 of wrapper:
    // one encoded word of 332, never folded.
    EXPECT_GT(longWord.size(), 76);
    EXPECT_FALSE(longWord.contains('\n'));
    EXPECT_FALSE(longWord.contains(' '));
}

TEST(DmHelpers, Md5Digests) {
    EXPECT_EQ(Md5OfText(""), QString("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(Md5OfText("abc"), QString("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(Md5OfText("中"), QString("aed1dfbc31703955e64806b799b67645"));
    QTemporaryDir dir;
    QFile f(dir.path() + "/empty");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(Md5OfFile(dir.path() + "/empty"), QString("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_THROW(Md5OfFile(dir.path() + "/missing"), std::runtime_error);
}

TEST(Rounding, TwoDecimalsHalvesAwayFromZero) {
    struct Case {
        double in, out;
    } cases[] = {{2.345, 2.35},  {1.005, 1.01}, {-1.005, -1.01}, {-0.005, -0.01},
                 {0.004, 0.0},   {-0.004, 0.0}, {0.0, 0.0},      {123456.785, 123456.79},
                 {-2.344, -2.34}};
    for (const Case& k : cases) {
        const double r = RoundTo2Decimals(k.in);
        EXPECT_DOUBLE_EQ(r, k.out) << k.in;
        // -0.0 compares equal to 0.0, so the equality above would let a negative zero through;
        // -0.004 must come back without its sign.
        if (k.out == 0.0) {
            EXPECT_FALSE(std::signbit(r)) << k.in;
        }
    }
}

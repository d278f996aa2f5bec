/*
 * Runs FormatImportDate over imported cell texts and compares the string each mode gives back. The
 * fixture holds the clock at one day, because mode 2 answers an unreadable text with the current
 * date. Readable forms are checked first, then refused ones, and last the empty cell.
 */
#include "app/ImportDate.h"
#include "platform/sys/Clock.h"

#include <gtest/gtest.h>

using namespace arap;

namespace {
class ImportDateTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::setFixed(QDateTime(QDate(2026, 12, 16), QTime(10, 0, 0))); }
    void TearDown() override { Clock::setFixed(QDateTime()); }
};
} // namespace

TEST_F(ImportDateTest, AcceptedFormsByMode) {
    // The fraction of a serial number is cut to whole seconds, not rounded: 0.999999 of a day is
    // 86399.9 seconds and gives 23:59:59. For -1.25 the time comes from the size of the fraction,
    // so 0.25 gives 06:00.
    const struct {
        const char* cell;
        const char* mode0; // also modes 2 and 3
        const char* mode1; // also mode 4 and negative modes
    } cases[] = {
        {"2024-1-5", "2024-01-05", "2024-01-05 00:00:00"},
        {"2024-01-05", "2024-01-05", "2024-01-05 00:00:00"},
        {"2024/1/5", "2024-01-05", "2024-01-05 00:00:00"},
        {"2024.01.05", "2024-01-05", "2024-01-05 00:00:00"},
        {"2024年1月5日", "2024-01-05", "2024-01-05 00:00:00"},
        {" 2024-01-05 ", "2024-01-05", "2024-01-05 00:00:00"},
        {"2024-01-05 10:30:15", "2024-01-05", "2024-01-05 10:30:15"},
        {"2024/1/5 8:05", "2024-01-05", "2024-01-05 08:05:00"},
        {"2024-01-05T10:30:15.789", "2024-01-05", "2024-01-05 10:30:15"},
        {"2024-01-05 00:00:00", "2024-01-05", "2024-01-05 00:00:00"},
        {"10:30", "1899-12-30", "1899-12-30 10:30:00"},
        {"23:59:59", "1899-12-30", "1899-12-30 23:59:59"},
        // Spreadsheet serial numbers: days since 1899-12-30, the fraction is the time of day.
        {"45296", "2024-01-05", "2024-01-05 00:00:00"},
        {"45296.4375", "2024-01-05", "2024-01-05 10:30:00"},
        {"45296.999999", "2024-01-05", "2024-01-05 23:59:59"},
        {"1", "1899-12-31", "1899-12-31 00:00:00"},
        {"0.5", "1899-12-30", "1899-12-30 12:00:00"},
        {"0", "1899-12-30", "1899-12-30 00:00:00"},
        {"-1.25", "1899-12-30", "1899-12-30 06:00:00"}, // before 1899-12-31: time of day only
        {"2958465", "9999-12-31", "9999-12-31 00:00:00"},
    };
    for (const auto& c : cases) {
        const QString cell = QString::fromUtf8(c.cell);
        for (int mode : {0, 2, 3})
            EXPECT_EQ(FormatImportDate(mode, cell), QString(c.mode0)) << c.cell << " " << mode;
        // 9 and -1 lie outside the modes 0 to 4 and still give date and time, as mode 1 does.
        for (int mode : {1, 4, 9, -1})
            EXPECT_EQ(FormatImportDate(mode, cell), QString(c.mode1)) << c.cell << " " << mode;
    }
}

TEST_F(ImportDateTest, UnreadableTextsAndEmptyCells) {
    // 2958466 is one day past the last serial accepted above, 2958465 for 9999-12-31.
    for (const char* cell : {"abc", "2024-13-01", "2024-02-30", "2024-1-5 25:00", "2024-1/5",
                             "5/1/2024", "1e5", "2958466", "-700000", " ", "12:61", "二〇二四年"}) {
        const QString text = QString::fromUtf8(cell);
        EXPECT_EQ(FormatImportDate(0, text), QString()) << cell;
        EXPECT_EQ(FormatImportDate(1, text), QString()) << cell;
        EXPECT_EQ(FormatImportDate(3, text), QString()) << cell;
        EXPECT_EQ(FormatImportDate(2, text), QString("2026-12-16")) << cell;
    }
    // A null cell stays empty even in mode 2, while the single blank above counts as unreadable
    // and gets the current date.
    for (int mode : {0, 1, 2, 3, 4})
        EXPECT_EQ(FormatImportDate(mode, QString()), QString()) << mode;
}

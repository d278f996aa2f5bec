/*
 * Checks the packed lunar year table, the conversion of solar dates that rests on it, and the
 * status bar and caption texts built from dates and session values. Two small decoders read the
 * table's entries independently of SolarToLunar, so the table is tested by itself before the
 * conversion is compared with a reference list day by day. The text tests write to the shared
 * session and globals before they ask for each text.
 */
#include "app/LunarCalendar.h"
#include "app/StatusTexts.h"
#include "data/Globals.h"
#include "data/SessionState.h"

#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>

namespace arap {
namespace {

// One expected table row: the packed entry, and the new year's date and leap month that must come
// out of it (0 for no leap month).
struct TableRow {
    int year;
    quint32 entry;
    QDate newYear;
    int leapMonth;
};

// The rows the table must hold. 2025's entry deliberately differs from the widely copied
// 0x69573D: the new moon of 2025-04-27 fell at 19:31 UTC, 03:31 in Beijing on the 28th, so the
// third month has 30 days and the fourth 29 (0x6A573D), as the astronomical data says.
const TableRow kRows[] = {
    {1901, 0x04AE53, {1901, 2, 19}, 0}, {2000, 0x0C9645, {2000, 2, 5}, 0},
    {2023, 0x24DAB6, {2023, 1, 22}, 2}, {2025, 0x6A573D, {2025, 1, 29}, 6},
    {2026, 0x0A4E51, {2026, 2, 17}, 0}, {2033, 0xB4AEBF, {2033, 1, 31}, 11},
    {2057, 0x06B244, {2057, 2, 4}, 0},  {2097, 0x0A4D4C, {2097, 2, 12}, 0},
    {2099, 0x2D92B5, {2099, 1, 21}, 2},
};

// Adds up the month lengths of a packed year. Bits 20 to 23 hold the leap month, and from bit 19
// downwards each bit is one month in order, 1 for 30 days and 0 for 29. A leap year has a
// thirteenth month, which reaches down to bit 7. For 2000, 0x0C9645 has six of its twelve month
// bits set: 6 * 30 + 6 * 29 = 354 days.
int yearLength(quint32 entry) {
    const int months = (entry >> 20) & 0xF ? 13 : 12;
    int days = 0;
    for (int p = 0; p < months; ++p)
        days += (entry >> (19 - p)) & 1 ? 30 : 29;
    return days;
}

// Bits 5 and 6 hold the solar month of the lunar new year and the low five bits its day: the last
// byte of 0x0C9645 is 0x45, which gives month 2 and day 5.
QDate newYearOf(quint32 entry, int year) {
    return QDate(year, int((entry >> 5) & 3), int(entry & 0x1F));
}

TEST(LunarTable, HoldsTheKnownRows) {
    for (const TableRow& row : kRows) {
        SCOPED_TRACE(row.year);
        EXPECT_EQ(LunarYearEntry(row.year), row.entry);
        EXPECT_EQ(newYearOf(row.entry, row.year), row.newYear);
        EXPECT_EQ(int((row.entry >> 20) & 0xF), row.leapMonth);
        const auto first = SolarToLunar(row.newYear.year(), row.newYear.month(), row.newYear.day());
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(*first, (LunarDate{row.year, 1, 1, false}));
    }
}

TEST(LunarTable, KeepsItsInvariants) {
    for (int year = 1901; year <= 2099; ++year) {
        SCOPED_TRACE(year);
        const quint32 entry = LunarYearEntry(year);
        EXPECT_EQ(entry >> 24, 0u);
        const int leap = (entry >> 20) & 0xF;
        // The leap month carries the number of the month it follows; the table has none after the
        // first or the twelfth.
        EXPECT_TRUE(leap == 0 || (leap >= 2 && leap <= 11));
        if (leap == 0) {
            // Bit 7 is the length of the thirteenth month, so it must stay clear when there is
            // none.
            EXPECT_EQ(entry & 0x80, 0u) << "bit 7 set in a year of 12 months";
        }
        const int days = yearLength(entry);
        // Twelve months of 29 days make 348, so 353 to 355 days mean five to seven long months;
        // thirteen make 377, so 383 to 385 mean six to eight.
        if (leap == 0)
            EXPECT_TRUE(days >= 353 && days <= 355) << days;
        else
            EXPECT_TRUE(days >= 383 && days <= 385) << days;
        const QDate newYear = newYearOf(entry, year);
        EXPECT_GE(newYear, QDate(year, 1, 21));
        EXPECT_LE(newYear, QDate(year, 2, 20));
        if (year < 2099) {
            // Each year must end the day before the next begins: 2000-02-05 plus 354 days is
            // 2001-01-24. This catches a wrong total but not two lengths exchanged within a year,
            // which the day by day test below finds.
            EXPECT_EQ(newYear.addDays(days), newYearOf(LunarYearEntry(year + 1), year + 1));
        }
    }
    // A year on either side of the table gives 0, which is no valid entry.
    EXPECT_EQ(LunarYearEntry(1900), 0u);
    EXPECT_EQ(LunarYearEntry(2100), 0u);
}

// Every day of the table's range against the month list computed astronomically (new moons and
// major solar terms in Beijing time; scripts/gen-lunar-table.py --months). The list names each
// month's number, leap mark and length, so a leap month placed a month late shows up on the
// days of both months.
TEST(SolarToLunar, MatchesTheReferenceMonthsOnEveryDay) {
    QFile file(QStringLiteral(ARAP_TEST_DATA_DIR "/LunarMonths.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&file);
    // This day runs on through the whole list and is never set again from a line, so a gap or
    // overlap between two years fails the date check below.
    QDate day = FirstLunarTableDate();
    int years = 0;
    int mismatches = 0;
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split(u' ', Qt::SkipEmptyParts);
        if (fields.isEmpty())
            continue;
        // A line holds the lunar year, the date of its first day and at least twelve months.
        ASSERT_GE(fields.size(), 14);
        const int lunarYear = fields[0].toInt();
        ASSERT_EQ(QDate::fromString(fields[1], Qt::ISODate), day) << lunarYear;
        ++years;
        // Each month is written as number and length, with an L after the number of a leap month:
        // 6L:29 would be a leap sixth month of 29 days.
        for (qsizetype m = 2; m < fields.size(); ++m) {
            const QStringList monthAndLength = fields[m].split(u':');
            const bool leap = monthAndLength[0].endsWith(u'L');
            const int month = QString(monthAndLength[0]).remove(u'L').toInt();
            const int length = monthAndLength[1].toInt();
            // The second condition matters for the last lunar year, whose months run on into 2100,
            // past the last date the table converts.
            for (int d = 1; d <= length && day <= LastLunarTableDate(); ++d, day = day.addDays(1)) {
                const LunarDate expected{lunarYear, month, d, leap};
                const auto lunar = SolarToLunar(day.year(), day.month(), day.day());
                if (!lunar || *lunar != expected) {
                    // Only the first ten differences are printed, since one wrong month can shift
                    // many days; all of them are counted.
                    if (++mismatches <= 10)
                        ADD_FAILURE() << day.toString(Qt::ISODate).toStdString() << " should be "
                                      << LunarDateText(expected).toStdString();
                }
            }
        }
    }
    // One line for each year from 1901 to 2099; together with the check of the last day, it keeps
    // a short list from passing.
    EXPECT_EQ(years, 199);
    EXPECT_GT(day, LastLunarTableDate());
    EXPECT_EQ(mismatches, 0);
}

struct Case {
    QDate solar;
    LunarDate lunar;
    const char* text;
};

TEST(SolarToLunar, ConvertsDatesAcrossYearsAndLeapMonths) {
    // Many rows stand on both sides of a border. 2026-02-16 is still day 29 of month 12 of lunar
    // year 2025, and the next day opens 2026. In 2033 the eleventh month comes twice, the leap one
    // from 2033-12-22, so 2034-01-20 begins month 12 of lunar year 2033.
    const Case cases[] = {
        {{1901, 2, 19}, {1901, 1, 1, false}, "辛丑年(牛) 正月初一"},
        {{2099, 12, 31}, {2099, 11, 20, false}, "己未年(羊) 冬月二十"},
        {{2026, 2, 17}, {2026, 1, 1, false}, "丙午年(马) 正月初一"},
        {{2026, 2, 16}, {2025, 12, 29, false}, "乙巳年(蛇) 腊月廿九"},
        {{2023, 1, 21}, {2022, 12, 30, false}, "壬寅年(虎) 腊月三十"},
        {{2000, 2, 4}, {1999, 12, 29, false}, "己卯年(兔) 腊月廿九"},
        {{2000, 2, 5}, {2000, 1, 1, false}, "庚辰年(龙) 正月初一"},
        {{2025, 7, 25}, {2025, 6, 1, true}, "乙巳年(蛇) 闰六月初一"},
        // Leap months decided by a major solar term minutes from midnight.
        {{1987, 7, 26}, {1987, 6, 1, true}, "丁卯年(兔) 闰六月初一"},
        {{1987, 8, 24}, {1987, 7, 1, false}, "丁卯年(兔) 七月初一"},
        {{1917, 3, 23}, {1917, 2, 1, true}, "丁巳年(蛇) 闰二月初一"},
        {{1922, 6, 25}, {1922, 5, 1, true}, "壬戌年(狗) 闰五月初一"},
        {{2025, 4, 27}, {2025, 3, 30, false}, "乙巳年(蛇) 三月三十"},
        {{2025, 4, 28}, {2025, 4, 1, false}, "乙巳年(蛇) 四月初一"},
        {{2023, 3, 1}, {2023, 2, 10, false}, "癸卯年(兔) 二月初十"},
        {{2023, 3, 22}, {2023, 2, 1, true}, "癸卯年(兔) 闰二月初一"},
        {{2023, 4, 19}, {2023, 2, 29, true}, "癸卯年(兔) 闰二月廿九"},
        {{2023, 4, 20}, {2023, 3, 1, false}, "癸卯年(兔) 三月初一"},
        {{2033, 12, 21}, {2033, 11, 30, false}, "癸丑年(牛) 冬月三十"},
        {{2033, 12, 22}, {2033, 11, 1, true}, "癸丑年(牛) 闰冬月初一"},
        {{2034, 1, 19}, {2033, 11, 29, true}, "癸丑年(牛) 闰冬月廿九"},
        {{2034, 1, 20}, {2033, 12, 1, false}, "癸丑年(牛) 腊月初一"},
        {{2034, 2, 18}, {2033, 12, 30, false}, "癸丑年(牛) 腊月三十"},
        {{2024, 2, 29}, {2024, 1, 20, false}, "甲辰年(龙) 正月二十"},
        {{2024, 3, 1}, {2024, 1, 21, false}, "甲辰年(龙) 正月廿一"},
        // Months whose first day a coarse new-moon computation misplaces.
        {{2027, 2, 6}, {2027, 1, 1, false}, "丁未年(羊) 正月初一"},
        {{1999, 1, 17}, {1998, 12, 1, false}, "戊寅年(虎) 腊月初一"},
        {{2030, 2, 3}, {2030, 1, 1, false}, "庚戌年(狗) 正月初一"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.solar.toString(Qt::ISODate).toStdString());
        const auto lunar = SolarToLunar(c.solar.year(), c.solar.month(), c.solar.day());
        // Stops the test here on a refused date, because the lines below read the optional's
        // value.
        ASSERT_TRUE(lunar.has_value());
        EXPECT_EQ(*lunar, c.lunar);
        EXPECT_EQ(LunarDateText(*lunar), QString::fromUtf8(c.text));
    }
}

// 1901-02-18 and 2100-01-01 lie one day beyond either end of the table, and 2026-02-30 is no date
// at all. A default LunarDate gives an empty text.
TEST(SolarToLunar, RefusesDatesOutsideTheTable) {
    EXPECT_FALSE(SolarToLunar(1901, 2, 18).has_value());
    EXPECT_FALSE(SolarToLunar(1900, 6, 1).has_value());
    EXPECT_FALSE(SolarToLunar(2100, 1, 1).has_value());
    EXPECT_FALSE(SolarToLunar(2026, 2, 30).has_value());
    EXPECT_TRUE(LunarDateText(LunarDate{}).isEmpty());
}

// A day past the table keeps its date, weekday and the blank after them, and only the lunar part
// is left out. Sunday is written 星期天.
TEST(StatusTexts, DatePanelForFixedDays) {
    const struct {
        QDate day;
        const char* text;
    } cases[] = {
        {{2026, 2, 16}, "今天是：2026-02-16 星期一 乙巳年(蛇) 腊月廿九"},
        {{2026, 2, 17}, "今天是：2026-02-17 星期二 丙午年(马) 正月初一"},
        {{2026, 12, 20}, "今天是：2026-12-20 星期天 丙午年(马) 冬月十二"},
        {{2100, 1, 2}, "今天是：2100-01-02 星期六 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatusDateText(c.day), QString::fromUtf8(c.text));
}

TEST(StatusTexts, CaptionOperatorFolderAndSite) {
    // A copy, not a reference, so that the clearing below does not change it; it is put back once
    // the caption checks are done.
    const QString savedSoftName = Session().SoftName;
    EditSession().SoftName.clear();
    EXPECT_EQ(MainWindowCaption(), QStringLiteral("禾朗应收应付管理软件27.1"));
    EditSession().SoftName = QStringLiteral("我的应收应付");
    EXPECT_EQ(MainWindowCaption(), QStringLiteral("我的应收应付"));
    // Only characters below code 33 name nothing; a name with blanks around it stays as stored.
    EditSession().SoftName = QStringLiteral(" \t\r\n  ");
    // Tab is 9, line feed 10, carriage return 13 and the blank 32, all below 33, so this name
    // counts as none and the built-in caption shows.
    EXPECT_EQ(MainWindowCaption(), QStringLiteral("禾朗应收应付管理软件27.1"));
    EditSession().SoftName = QStringLiteral("  我的账本 ");
    EXPECT_EQ(MainWindowCaption(), QStringLiteral("  我的账本 "));
    EditSession().SoftName = savedSoftName;

    EditSession().OperatorName = QStringLiteral("管理员");
    EditSession().OperatorRole = QStringLiteral("管理员权限");
    EXPECT_EQ(StatusOperatorText(), QStringLiteral("管理员[管理员权限]"));
    EditSession().OperatorName = QStringLiteral("张三");
    EditSession().OperatorRole = QStringLiteral("其他权限");
    EXPECT_EQ(StatusOperatorText(), QStringLiteral("张三[其他权限]"));

    // Both texts read these globals when they are called, so the values are set first.
    ProgramFolder = QStringLiteral("/opt/arap");
    OfficialSiteAddress = QStringLiteral("https://www.example.com");
    EXPECT_EQ(StatusFolderText(), QStringLiteral("安装目录：/opt/arap"));
    EXPECT_EQ(StatusSiteText(), QStringLiteral("官方网站：https://www.example.com"));
}

} // namespace
} // namespace arap

/*
 * Converts Gregorian dates to lunar ones and writes them as Chinese text. Each table entry packs
 * one lunar year: leap month, month lengths and New Year date. SolarToLunar counts days from New
 * Year, walking forward through the year's months, or backward through the previous lunar year
 * when the date falls before New Year. The range check at its start keeps the table lookups valid.
 */
#include "app/LunarCalendar.h"

#include <array>

namespace arap {

namespace {

constexpr int kFirstYear = 1901;
constexpr std::array<quint32, 199> kLunarYearTable = {
#include "app/LunarYearTable.inc"
};

// Days before each month in a common year; SolarToLunar adds the leap day itself.
constexpr std::array<int, 12> kMonthStartDays = {0,   31,  59,  90,  120, 151,
                                                 181, 212, 243, 273, 304, 334};

const char16_t* const kMonthNames[] = {u"正", u"二", u"三", u"四", u"五", u"六",
                                       u"七", u"八", u"九", u"十", u"冬", u"腊"};
const char16_t* const kDayNames[] = {
    u"初一", u"初二", u"初三", u"初四", u"初五", u"初六", u"初七", u"初八", u"初九", u"初十",
    u"十一", u"十二", u"十三", u"十四", u"十五", u"十六", u"十七", u"十八", u"十九", u"二十",
    u"廿一", u"廿二", u"廿三", u"廿四", u"廿五", u"廿六", u"廿七", u"廿八", u"廿九", u"三十"};
const char16_t* const kStems[] = {u"甲", u"乙", u"丙", u"丁", u"戊",
                                  u"己", u"庚", u"辛", u"壬", u"癸"};
const char16_t* const kBranches[] = {u"子", u"丑", u"寅", u"卯", u"辰", u"巳",
                                     u"午", u"未", u"申", u"酉", u"戌", u"亥"};
const char16_t* const kAnimals[] = {u"鼠", u"牛", u"虎", u"兔", u"龙", u"蛇",
                                    u"马", u"羊", u"猴", u"鸡", u"狗", u"猪"};

// Bits 20 to 23; 0 means the year has no leap month.
int leapMonthOf(quint32 entry) {
    return int((entry >> 20) & 0xF);
}

// Position counts the months in sequence from 0, a leap month taking its own place, so it runs up
// to 12 and reads bits 19 down to 7.
int monthLength(quint32 entry, int position) {
    return (entry >> (19 - position)) & 1 ? 30 : 29;
}

// 0-based day of the Gregorian year on which the lunar year of this entry begins.
int newYearOffset(quint32 entry) {
    // The low five bits are the day, the next two the month. 17 February gives 17 + 30 = 47,
    // matching the 0-based offset 31 + 17 - 1.
    const int day = int(entry & 0x1F);
    return ((entry >> 5) & 0x3) == 1 ? day - 1 : day + 30;
}

QString name(const char16_t* text) {
    return QString::fromUtf16(text);
}

} // namespace

QDate FirstLunarTableDate() {
    return QDate(1901, 2, 19);
}

QDate LastLunarTableDate() {
    return QDate(2099, 12, 31);
}

quint32 LunarYearEntry(int lunarYear) {
    const int index = lunarYear - kFirstYear;
    if (index < 0 || index >= int(kLunarYearTable.size()))
        return 0;
    return kLunarYearTable[size_t(index)];
}

std::optional<LunarDate> SolarToLunar(int year, int month, int day) {
    const QDate date(year, month, day);
    if (!date.isValid() || date < FirstLunarTableDate() || date > LastLunarTableDate())
        return std::nullopt;

    const quint32 entry = LunarYearEntry(year);
    const int yearStart = newYearOffset(entry);
    int offset = kMonthStartDays[size_t(month - 1)] + day - 1;
    // Divisibility by 4 is enough here: 2000 is a leap year, and 1900 and 2100 lie outside the
    // range.
    if (year % 4 == 0 && month > 2)
        ++offset;

    LunarDate result;
    if (offset >= yearStart) {
        const int leapMonth = leapMonthOf(entry);
        int remaining = offset - yearStart;
        int lunarMonth = 1;
        int position = 0;
        bool inLeap = false;
        int length = monthLength(entry, position);
        while (remaining >= length) {
            remaining -= length;
            ++position;
            // The leap month follows the regular month of the same number. With leap month 4,
            // leaving month 4 sets the flag and keeps the number; leaving leap 4 clears the flag
            // and moves on to 5.
            if (lunarMonth == leapMonth) {
                inLeap = !inLeap;
                if (!inLeap)
                    ++lunarMonth;
            } else {
                ++lunarMonth;
            }
            length = monthLength(entry, position);
        }
        result = {year, lunarMonth, remaining + 1, inLeap};
    } else {
        const quint32 previous = LunarYearEntry(year - 1);
        const int leapMonth = leapMonthOf(previous);
        // Days left until New Year, at least 1. The eve gives 1 and so the last day of month 12,
        // which is why the loop compares with > and the day is length - remaining + 1.
        int remaining = yearStart - offset;
        int lunarMonth = 12;
        int position = leapMonth != 0 ? 12 : 11;
        bool inLeap = false;
        int length = monthLength(previous, position);
        while (remaining > length) {
            remaining -= length;
            --position;
            if (!inLeap)
                --lunarMonth;
            // Going backward, the leap month is met before its regular namesake: the first arrival
            // at the number sets the flag, and the next step keeps the number and clears it.
            if (lunarMonth == leapMonth)
                inLeap = !inLeap;
            length = monthLength(previous, position);
        }
        result = {year - 1, lunarMonth, length - remaining + 1, inLeap};
    }
    return result;
}

QString LunarDateText(const LunarDate& date) {
    if (date.year < 4 || date.month < 1 || date.month > 12 || date.day < 1 || date.day > 30)
        return QString();
    // Year 4 starts the sixty-year cycle, and refusing earlier years keeps both remainders from
    // going negative. For 2026, 2022 % 10 = 2 gives 丙 and 2022 % 12 = 6 gives 午 and 马.
    const int stem = (date.year - 4) % 10;
    const int branch = (date.year - 4) % 12;
    QString text = name(kStems[stem]) + name(kBranches[branch]) + QStringLiteral("年(") +
                   name(kAnimals[branch]) + QStringLiteral(") ");
    if (date.leap)
        text += QStringLiteral("闰");
    return text + name(kMonthNames[date.month - 1]) + QStringLiteral("月") +
           name(kDayNames[date.day - 1]);
}

} // namespace arap

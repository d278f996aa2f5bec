#pragma once
#include <QDate>
#include <QString>
#include <optional>

namespace arap {

/// A date of the Chinese lunar calendar. `year` is the Gregorian year in which the lunar year
/// began; `leap` marks the days of an inserted leap month.
struct LunarDate {
    int year = 0;
    int month = 0;
    int day = 0;
    bool leap = false;
    bool operator==(const LunarDate&) const = default;
};

/// First and last Gregorian dates that the lunar table covers (1901-02-19 and 2099-12-31).
QDate FirstLunarTableDate();
QDate LastLunarTableDate();

/// The table entry of a lunar year 1901 to 2099 (leap month, month lengths, New Year date);
/// 0 for any other year.
quint32 LunarYearEntry(int lunarYear);

/// Converts a Gregorian date to its lunar date. Dates outside the table's range, and invalid
/// dates, give no value; the table is never read outside its bounds.
std::optional<LunarDate> SolarToLunar(int year, int month, int day);

/// The text of a lunar date: stem, branch, "年(", animal, ") ", "闰" for a leap month, month
/// name, "月", day name; such as "丙午年(马) 正月初一".
QString LunarDateText(const LunarDate& date);

} // namespace arap

#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>

struct sqlite3;

namespace arap::db {

/// Registers on one connection the Access functions that the program's queries use (CStr,
/// DateDiff, DateAdd, Now, Date, Format, Nz, Len, Left and Right as access_left and access_right,
/// Mid, InStr, Int, Fix, Val, Year, Month, Day, Trim, UCase, LCase, CDbl, CLng; IIF is SQLite's
/// own) and the collation ZH: Chinese (pinyin) order, case ignored, with zh_sort_key(x), a
/// blob that orders x bytewise as x COLLATE ZH orders it, and zh_sort_key_version(), the text of
/// zhSortKeyVersion. Dates are local time from
/// the program clock; Now and Date give one reading per statement. DateDiff and Format take a
/// short path for the stored ISO texts with the same results.
void registerAccessFunctions(sqlite3* db);

/// Parses the date texts that the data files hold ("yyyy-mm-dd", "yyyy-mm-dd hh:mm[:ss]",
/// with "-" or "/" and one- or two-digit fields). Invalid when it is no date.
QDateTime parseStoredDateTime(const QString& text);

/// Access DateDiff: the number of interval boundaries ("yyyy", "q", "m", "y", "d", "w", "ww",
/// "h", "n", "s") crossed from `from` to `to`; "ww" counts Sundays as Access does by default.
/// Dates and times count as the values show them: their time zones are not looked at.
qint64 accessDateDiff(const QString& interval, const QDateTime& from, const QDateTime& to);

/// Access Format for the forms the queries use: date patterns (yyyy, mm, dd, hh, nn, ss) and
/// number patterns ("0", "0.00", "#,##0.00").
QString accessFormat(const QVariant& value, const QString& pattern);

/// Access Val: the leading number of a text (blanks ignored), 0 when there is none.
double accessVal(const QString& text);

/// Compares two names in Chinese (pinyin) order ignoring case, as the ZH collation does.
int compareChineseNames(const QString& a, const QString& b);

/// The version of the collator whose keys zh_sort_key makes on this computer ("153.120.34.40",
/// ICU's collator version; empty without a Chinese collator). Another ICU's keys may order
/// names otherwise, so keys kept in a file are this computer's only where it names this version.
QString zhSortKeyVersion();

} // namespace arap::db

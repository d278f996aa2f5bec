/*
 * Gives a SQLite connection the functions and the Chinese text order that Access-style statements
 * use. registerAccessFunctions binds SQL names to small wrappers, which turn SQLite values into Qt
 * values, compute, and hand back a result that SQLite copies. Date texts in the stored ISO form
 * take a quick path over the raw characters; other forms fall back to the general parser and date
 * objects, and both paths must give the same answers. The ZH collation and zh_sort_key likewise
 * have to order texts alike, so their collator settings change together. The clock text and the
 * collators used by helpers are kept per thread.
 */
#include "platform/db/AccessFunctions.h"

#include "platform/sys/Clock.h"

#include <QCollator>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sqlite3.h>
#include <unicode/ucol.h>

namespace arap::db {

namespace {

// The stored forms "yyyy-mm-dd" and "yyyy-mm-dd hh:mm:ss" are parsed by hand: queries evaluate
// date functions for every row they scan, and a regular expression there dominates a page fetch.
bool parseCanonical(const QString& t, QDateTime* out) {
    // The length alone tells the two forms apart: 10 characters for a date, 19 with a time.
    // Anything else is left to the general parser.
    const qsizetype n = t.size();
    if (n != 10 && n != 19)
        return false;
    // Accepts ASCII digits only and writes `value` after the whole run has passed.
    auto digits = [&t](int from, int count, int* value) {
        int v = 0;
        for (int i = from; i < from + count; ++i) {
            const char16_t c = t[i].unicode();
            if (c < '0' || c > '9')
                return false;
            v = v * 10 + (c - '0');
        }
        *value = v;
        return true;
    };
    int y, mo, d, h = 0, mi = 0, se = 0;
    if (!digits(0, 4, &y) || t[4] != '-' || !digits(5, 2, &mo) || t[7] != '-' || !digits(8, 2, &d))
        return false;
    if (n == 19 && (t[10] != ' ' || !digits(11, 2, &h) || t[13] != ':' || !digits(14, 2, &mi) ||
                    t[16] != ':' || !digits(17, 2, &se)))
        return false;
    const QDate date(y, mo, d);
    const QTime time(h, mi, se);
    // The digit tests let 2024-02-30 or 24:00:00 through; the date and time objects refuse them
    // here.
    if (!date.isValid() || !time.isValid())
        return false;
    // Calendar arithmetic only: a zone-free value avoids local-time conversions per row.
    *out = QDateTime(date, time, Qt::UTC);
    return true;
}

// A stored ISO text read straight from SQLite's bytes: the fast path of the date functions.
struct IsoParts {
    // The time stays zero for a text without one, so a plain date counts as midnight in
    // differences.
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    bool hasTime = false;
};

// Checks the value completely before writing `out`, so after false the caller's parts are
// untouched and the general path can take over.
bool isoParts(sqlite3_value* v, IsoParts* out) {
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return false;
    // The text is fetched before the byte count because fetching it may convert the value's
    // encoding, and the count has to be that of the UTF-8 form.
    const auto* t = sqlite3_value_text(v);
    const int n = sqlite3_value_bytes(v);
    if (n != 10 && n != 19)
        return false;
    auto digits = [t](int from, int count, int* value) {
        int r = 0;
        for (int i = from; i < from + count; ++i) {
            if (t[i] < '0' || t[i] > '9')
                return false;
            r = r * 10 + (t[i] - '0');
        }
        *value = r;
        return true;
    };
    IsoParts p;
    if (!digits(0, 4, &p.y) || t[4] != '-' || !digits(5, 2, &p.mo) || t[7] != '-' ||
        !digits(8, 2, &p.d))
        return false;
    if (n == 19) {
        if (t[10] != ' ' || !digits(11, 2, &p.h) || t[13] != ':' || !digits(14, 2, &p.mi) ||
            t[16] != ':' || !digits(17, 2, &p.se) || p.h > 23 || p.mi > 59 || p.se > 59)
            return false;
        p.hasTime = true;
    }
    static const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Year 0 is refused as well, since QDate has no such year and the two paths would part there.
    if (p.y < 1 || p.mo < 1 || p.mo > 12 || p.d < 1)
        return false;
    // The century rule: 2000 is a leap year, 1900 is not.
    const bool leap = (p.y % 4 == 0 && p.y % 100 != 0) || p.y % 400 == 0;
    if (p.d > monthDays[p.mo - 1] + (p.mo == 2 && leap ? 1 : 0))
        return false;
    *out = p;
    return true;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
qint64 civilDays(int y, int m, int d) {
    // January and February count to the year before, so the year runs from March and a leap day
    // falls at its end.
    y -= m <= 2;
    // An era is 400 years, or 146097 days. For 1970-01-01 the shifted year is 1969: era 4, year
    // 369 of the era, day 306 of the year, day 135080 of the era; 4 * 146097 + 135080 - 719468 =
    // 0.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Rounds down where C++ division rounds towards zero, so that periods before the origin are
// numbered evenly: -1 by 7 gives -1, not 0. `b` must be positive.
qint64 floorDiv(qint64 a, qint64 b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// DateDiff of two stored ISO texts without building date objects; false for an interval the
// fast path does not know (the generic path answers it).
bool isoDateDiff(sqlite3_value* intervalValue, const IsoParts& a, const IsoParts& b, qint64* out) {
    // Four bytes is the longest interval name known here and just fits the buffer with its closing
    // zero.
    if (sqlite3_value_type(intervalValue) != SQLITE_TEXT || sqlite3_value_bytes(intervalValue) > 4)
        return false;
    char interval[5] = {};
    const auto* text = sqlite3_value_text(intervalValue);
    for (int i = 0; i < sqlite3_value_bytes(intervalValue); ++i)
        interval[i] = char(text[i] | 0x20);
    // Calendar intervals count boundaries crossed, not full periods: from 2024-01-31 to 2024-02-01
    // is one month. For "ww", Saturday 1970-01-03 is day 2 and falls in week -1, the Sunday after
    // it is day 3 and falls in week 0, so the difference is 1.
    const qint64 da = civilDays(a.y, a.mo, a.d);
    const qint64 db = civilDays(b.y, b.mo, b.d);
    const auto is = [&interval](const char* name) { return std::strcmp(interval, name) == 0; };
    if (is("d") || is("y"))
        *out = db - da;
    else if (is("m"))
        *out = qint64(b.y - a.y) * 12 + (b.mo - a.mo);
    else if (is("yyyy"))
        *out = b.y - a.y;
    else if (is("q"))
        *out = qint64(b.y - a.y) * 4 + ((b.mo - 1) / 3 - (a.mo - 1) / 3);
    else if (is("ww")) // weeks start on Sunday; 1970-01-04 was one
        *out = floorDiv(db - 3, 7) - floorDiv(da - 3, 7);
    else if (is("w"))
        *out = (db - da) / 7;
    else {
        // Hours and minutes count boundaries too: 10:59:59 to 11:00:00 is one hour, though one
        // second has passed.
        const qint64 sa = da * 86400 + a.h * 3600 + a.mi * 60 + a.se;
        const qint64 sb = db * 86400 + b.h * 3600 + b.mi * 60 + b.se;
        if (is("h"))
            *out = floorDiv(sb, 3600) - floorDiv(sa, 3600);
        else if (is("n"))
            *out = floorDiv(sb, 60) - floorDiv(sa, 60);
        else if (is("s"))
            *out = sb - sa;
        else
            return false;
    }
    return true;
}

// Keeps the storage class of the value: whole number, double, text or bytes. A null becomes an
// invalid QVariant.
QVariant argValue(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                          sqlite3_value_bytes(v)));
    case SQLITE_BLOB:
        return QVariant(
            QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default:
        return QVariant();
    }
}

// A null turns into the empty text here, so a function that must answer null for null has to test
// argNull first.
QString argText(sqlite3_value* v) {
    return argValue(v).toString();
}
bool argNull(sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_NULL;
}

void resultText(sqlite3_context* ctx, const QString& s) {
    const QByteArray b = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy; `b` is gone when this function returns.
    sqlite3_result_text64(ctx, b.constData(), b.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void resultValue(sqlite3_context* ctx, sqlite3_value* v) {
    sqlite3_result_value(ctx, v);
}

// Numbers are read as serials and all else as text. The result is invalid when the text is no
// date, also for a null, and callers must test for that.
QDateTime argDateTime(sqlite3_value* v) {
    if (sqlite3_value_type(v) == SQLITE_FLOAT || sqlite3_value_type(v) == SQLITE_INTEGER) {
        // An Access date serial: days since 1899-12-30.
        const double serial = sqlite3_value_double(v);
        const QDate base(1899, 12, 30);
        // Rounding down keeps the day fraction positive for serials below zero: 1.5 is noon on
        // 1899-12-31, and -0.25 is 18:00 on 1899-12-29.
        const qint64 days = qint64(std::floor(serial));
        // Rounded to the nearest millisecond, as most clock times have no exact binary fraction
        // and cutting off could show a second too few.
        const qint64 ms = qint64(std::llround((serial - double(days)) * 86400000.0));
        return QDateTime(base.addDays(days), QTime(0, 0)).addMSecs(ms);
    }
    const QString text = argText(v);
    QDateTime fast;
    if (parseCanonical(text, &fast))
        return fast;
    return parseStoredDateTime(text);
}

QString formatNumberText(double d) {
    // Whole numbers print without exponent or point, so 2.0 becomes "2". The limit keeps the cast
    // to a 64-bit integer in range; other values get 15 significant digits, which turns 0.1 + 0.2
    // into "0.3".
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
}

void fnCStr(sqlite3_context* ctx, int, sqlite3_value** a) {
    switch (sqlite3_value_type(a[0])) {
    case SQLITE_TEXT:
        resultValue(ctx, a[0]);
        return;
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return;
    case SQLITE_INTEGER:
        resultText(ctx, QString::number(sqlite3_value_int64(a[0])));
        return;
    case SQLITE_FLOAT:
        resultText(ctx, formatNumberText(sqlite3_value_double(a[0])));
        return;
    default:
        resultText(ctx, argText(a[0]));
    }
}

// The generic path: any date form and interval, through date objects.
void dateDiffGeneric(sqlite3_context* ctx, sqlite3_value** a) {
    const QDateTime from = argDateTime(a[1]);
    const QDateTime to = argDateTime(a[2]);
    // A text that cannot be read as a date gives null rather than an error, so one bad row does
    // not stop the query.
    if (!from.isValid() || !to.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int64(ctx, accessDateDiff(argText(a[0]), from, to));
}

void fnDateDiff(sqlite3_context* ctx, int, sqlite3_value** a) {
    if (argNull(a[1]) || argNull(a[2])) {
        sqlite3_result_null(ctx);
        return;
    }
    IsoParts from, to;
    qint64 fast = 0;
    // The result of the quick path counts only if both dates and the interval were recognised; one
    // failure sends the whole call to the general path.
    if (isoParts(a[1], &from) && isoParts(a[2], &to) && isoDateDiff(a[0], from, to, &fast))
        sqlite3_result_int64(ctx, fast);
    else
        dateDiffGeneric(ctx, a);
}

void fnDateAdd(sqlite3_context* ctx, int, sqlite3_value** a) {
    if (argNull(a[2])) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString interval = argText(a[0]).toLower();
    const qint64 n = sqlite3_value_int64(a[1]);
    QDateTime d = argDateTime(a[2]);
    if (!d.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    // Noted before the shift, because whether the answer shows a time depends on what came in as
    // well as on what comes out.
    const bool hasTime = d.time() != QTime(0, 0);
    if (interval == "yyyy")
        d = d.addYears(int(n));
    else if (interval == "q")
        d = d.addMonths(int(n * 3));
    else if (interval == "m")
        d = d.addMonths(int(n));
    else if (interval == "d" || interval == "y" || interval == "w")
        d = d.addDays(n);
    else if (interval == "ww")
        d = d.addDays(n * 7);
    else if (interval == "h")
        d = d.addSecs(n * 3600);
    else if (interval == "n")
        d = d.addSecs(n * 60);
    else if (interval == "s")
        d = d.addSecs(n);
    // A time that was given stays visible even at midnight: "2024-01-01 23:00:00" plus one hour
    // gives "2024-01-02 00:00:00", while "2024-01-01" plus 24 hours gives "2024-01-02". An
    // interval not listed above leaves the date unshifted. Month steps stop at the month's end, so
    // 2024-01-31 plus one month is 2024-02-29.
    const bool keepTime = hasTime || d.time() != QTime(0, 0);
    resultText(ctx, d.toString(keepTime ? QStringLiteral("yyyy-MM-dd HH:mm:ss")
                                        : QStringLiteral("yyyy-MM-dd")));
}

// Now() runs once per scanned row in due-date columns: the text of the current second is kept
// per thread instead of formatting the clock each time.
const QByteArray& nowText() {
    // The reference handed out points to this thread's text and changes with a later call, so
    // callers pass it on as a copy.
    thread_local quint64 cachedGeneration = 0;
    thread_local std::time_t cachedSecond = 0;
    thread_local QByteArray cachedText;
    const quint64 generation = Clock::generation();
    const bool fixed = Clock::isFixed();
    // With a fixed clock the second is held at 0 and the generation alone decides whether the kept
    // text still holds.
    const std::time_t second = fixed ? 0 : std::time(nullptr);
    // The test for an empty text covers a thread's first call, where the zero starting values
    // could match a fixed clock.
    if (generation == cachedGeneration && second == cachedSecond && !cachedText.isEmpty())
        return cachedText;
    int y, mo, d, h, mi, se;
    if (fixed) {
        const QDateTime now = Clock::now();
        y = now.date().year(), mo = now.date().month(), d = now.date().day();
        h = now.time().hour(), mi = now.time().minute(), se = now.time().second();
    } else {
        std::tm local{};
        // The reentrant form is needed because several threads may format the time at once.
        localtime_r(&second, &local);
        y = local.tm_year + 1900, mo = local.tm_mon + 1, d = local.tm_mday;
        h = local.tm_hour, mi = local.tm_min, se = local.tm_sec;
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, se);
    cachedText = QByteArray(buffer);
    cachedGeneration = generation;
    cachedSecond = second;
    return cachedText;
}

void fnNow(sqlite3_context* ctx, int, sqlite3_value**) {
    const QByteArray& text = nowText();
    sqlite3_result_text(ctx, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

void fnDate(sqlite3_context* ctx, int, sqlite3_value**) {
    const QByteArray& text = nowText();
    // The first ten characters of the clock text are the date.
    sqlite3_result_text(ctx, text.constData(), 10, SQLITE_TRANSIENT);
}

// The date patterns Format answers straight from a stored ISO text's bytes.
enum class DatePattern { Other, Day, Month };

// The kind of a Format pattern. The statements give the pattern as a literal, so SQLite keeps
// the kind with the argument and the text is compared once per statement, not once per row.
DatePattern datePatternOf(sqlite3_context* ctx, sqlite3_value* pattern) {
    // Indexed by the enum's value, so the order must follow DatePattern. Being static, the entries
    // outlive any statement that keeps a pointer to one.
    static const DatePattern kinds[] = {DatePattern::Other, DatePattern::Day, DatePattern::Month};
    // Nothing kept means a first call or a pattern that is no constant, and the text is compared
    // afresh.
    if (const void* kept = sqlite3_get_auxdata(ctx, 1))
        return *static_cast<const DatePattern*>(kept);
    DatePattern kind = DatePattern::Other;
    if (sqlite3_value_type(pattern) == SQLITE_TEXT) {
        const int n = sqlite3_value_bytes(pattern);
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(pattern));
        // The length is tested as well, so that a longer pattern such as "yyyy-mm-dd hh:nn" is not
        // taken for the plain day.
        if (n == 10 && sqlite3_strnicmp(p, "yyyy-mm-dd", 10) == 0)
            kind = DatePattern::Day;
        else if (n == 6 && sqlite3_strnicmp(p, "yyyy-m", 6) == 0)
            kind = DatePattern::Month;
    }
    // No destructor is passed, since SQLite must not free an entry of the static array.
    sqlite3_set_auxdata(ctx, 1, const_cast<DatePattern*>(&kinds[int(kind)]), nullptr);
    return kind;
}

// Format of a stored ISO text with the two date patterns the statements use.
bool isoFormat(sqlite3_context* ctx, sqlite3_value* value, sqlite3_value* pattern) {
    const DatePattern kind = datePatternOf(ctx, pattern);
    IsoParts iso;
    // False means that no result has been set, and the caller must produce one.
    if (kind == DatePattern::Other || !isoParts(value, &iso))
        return false;
    if (kind == DatePattern::Day) {
        // A stored ISO text starts with its date in exactly this form.
        sqlite3_result_text(ctx, reinterpret_cast<const char*>(sqlite3_value_text(value)), 10,
                            SQLITE_TRANSIENT);
        return true;
    }
    // The month pattern shows no leading zero: 2024-03-05 gives "2024-3" and 2024-11-05 gives
    // "2024-11". At most seven characters are used, and the length goes along, so no closing zero
    // is needed.
    char buffer[8] = {char('0' + iso.y / 1000), char('0' + iso.y / 100 % 10),
                      char('0' + iso.y / 10 % 10), char('0' + iso.y % 10), '-'};
    int length = 5;
    if (iso.mo >= 10)
        buffer[length++] = '1';
    buffer[length++] = char('0' + iso.mo % 10);
    sqlite3_result_text(ctx, buffer, length, SQLITE_TRANSIENT);
    return true;
}

void fnFormat(sqlite3_context* ctx, int argc, sqlite3_value** a) {
    if (argNull(a[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    if (argc > 1 && isoFormat(ctx, a[0], a[1]))
        return;
    const QString pattern = argc > 1 ? argText(a[1]) : QString();
    const int type = sqlite3_value_type(a[0]);
    QVariant v = argValue(a[0]);
    if (type == SQLITE_TEXT) {
        // A text in another date form, such as "2024/3/5", is turned into a date here so that the
        // pattern applies to it. Numbers are not taken for date serials and get the number format.
        const QDateTime d = parseStoredDateTime(v.toString());
        if (d.isValid())
            v = d;
    }
    resultText(ctx, accessFormat(v, pattern));
}

// A value that is not null passes through with its type. The one-argument form replaces a null by
// the empty text, not by 0.
void fnNz(sqlite3_context* ctx, int argc, sqlite3_value** a) {
    if (!argNull(a[0]))
        resultValue(ctx, a[0]);
    else if (argc > 1)
        resultValue(ctx, a[1]);
    else
        resultText(ctx, QString());
}

// Counts UTF-16 units, not bytes, so a common Chinese character counts as one. A number is
// measured by its text: 120 has length 3.
void fnLen(sqlite3_context* ctx, int, sqlite3_value** a) {
    if (argNull(a[0]))
        sqlite3_result_null(ctx);
    else
        sqlite3_result_int64(ctx, argText(a[0]).size());
}

void fnLeft(sqlite3_context* ctx, int, sqlite3_value** a) {
    if (argNull(a[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    // A negative count is raised to 0 because QString::left would return the whole text for it. A
    // count beyond the length gives the whole text.
    resultText(ctx, argText(a[0]).left(qMax<qint64>(0, sqlite3_value_int64(a[1]))));
}

void fnRight(sqlite3_context* ctx, int, sqlite3_value** a) {
    if (argNull(a[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    // Needs the same lower bound as fnLeft; a negative count gives the empty text.
    resultText(ctx, argText(a[0]).right(qMax<qint64>(0, sqlite3_value_int64(a[1]))));
}

void fnMid(sqlite3_context* ctx, int argc, sqlite3_value** a) {
    if (argNull(a[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = argText(a[0]);
    // Positions start at 1 in SQL and at 0 in QString: mid('ABCDE', 2, 3) is "BCD". A start below
    // 1 counts as 1, and one past the end gives the empty text.
    const qint64 start = qMax<qint64>(1, sqlite3_value_int64(a[1]));
    const qint64 len = argc > 2 ? qMax<qint64>(0, sqlite3_value_int64(a[2])) : s.size();
    resultText(ctx, s.mid(start - 1, len));
}

void fnInStr(sqlite3_context* ctx, int argc, sqlite3_value** a) {
    qint64 start = 1;
    int i = 0;
    // With three arguments the start comes first and moves the two texts one place along.
    if (argc == 3) {
        start = qMax<qint64>(1, sqlite3_value_int64(a[0]));
        i = 1;
    }
    if (argNull(a[i]) || argNull(a[i + 1])) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString hay = argText(a[i]);
    const QString needle = argText(a[i + 1]);
    // Ignores case. Searching "abcabc" for "B" from position 3 begins at index 2, finds index 4
    // and answers 5; 0 means not found.
    const qsizetype pos = hay.indexOf(needle, start - 1, Qt::CaseInsensitive);
    sqlite3_result_int64(ctx, pos < 0 ? 0 : pos + 1);
}

void fnInt(sqlite3_context* ctx, int, sqlite3_value** a) {
    if (argNull(a[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    // Rounds down, so -2.5 gives -3; fnFix cuts off instead and gives -2.
    sqlite3_result_int64(ctx, qint64(std::floor(sqlite3_value_double(a[0]))));
}

void fnFix(sqlite3_context* ctx, int, sqlite3_value** a) {
    if (argNull(a[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int64(ctx, qint64(std::trunc(sqlite3_value_double(a[0]))));
}

void fnVal(sqlite3_context* ctx, int, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_INTEGER || sqlite3_value_type(a[0]) == SQLITE_FLOAT) {
        resultValue(ctx, a[0]);
        return;
    }
    // A null arrives here as the empty text and gives 0, unlike the text functions above, which
    // answer null.
    sqlite3_result_double(ctx, accessVal(argText(a[0])));
}

// Texts go through accessVal so that CDbl reads them by the same rules as Val. A null gives 0.
void fnCDbl(sqlite3_context* ctx, int, sqlite3_value** a) {
    sqlite3_result_double(ctx, sqlite3_value_type(a[0]) == SQLITE_TEXT
                                   ? accessVal(argText(a[0]))
                                   : sqlite3_value_double(a[0]));
}

void fnCLng(sqlite3_context* ctx, int, sqlite3_value** a) {
    // Also registered as cint. By the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    const double d = sqlite3_value_type(a[0]) == SQLITE_TEXT ? accessVal(argText(a[0]))
                                                             : sqlite3_value_double(a[0]);
    // Access rounds half to even when converting to a whole number.
    sqlite3_result_int64(ctx, qint64(std::nearbyint(d)));
}

// One body for three SQL functions: part 0 is the year, 1 the month and any other the day. Date
// serials are accepted too, through argDateTime.
template <int Part> void fnDatePart(sqlite3_context* ctx, int, sqlite3_value** a) {
    const QDateTime d = argNull(a[0]) ? QDateTime() : argDateTime(a[0]);
    if (!d.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int(ctx, Part == 0   ? d.date().year()
                            : Part == 1 ? d.date().month()
                                        : d.date().day());
}

void fnTrim(sqlite3_context* ctx, int, sqlite3_value** a) {
    if (argNull(a[0]))
        sqlite3_result_null(ctx);
    else
        resultText(ctx, argText(a[0]).trimmed());
}

// Goes through QString because SQLite's own upper changes ASCII letters alone.
void fnUCase(sqlite3_context* ctx, int, sqlite3_value** a) {
    if (argNull(a[0]))
        sqlite3_result_null(ctx);
    else
        resultText(ctx, argText(a[0]).toUpper());
}

void fnLCase(sqlite3_context* ctx, int, sqlite3_value** a) {
    if (argNull(a[0]))
        sqlite3_result_null(ctx);
    else
        resultText(ctx, argText(a[0]).toLower());
}

// These settings decide the order of names; zhSortKeyCollator repeats them for ICU, and a change
// in one needs the same change in the other. With numeric mode off, "10" comes before "9".
QCollator makeCollator() {
    QCollator c(QLocale(QLocale::Chinese, QLocale::China));
    c.setCaseSensitivity(Qt::CaseInsensitive);
    c.setNumericMode(false);
    return c;
}

int collateZh(void* arg, int la, const void* a, int lb, const void* b) {
    // The collator belongs to the registration on this connection; it is used here and freed by
    // destroyCollator.
    auto* collator = static_cast<QCollator*>(arg);
    // SQLite passes byte lengths and no closing zero, so the lengths must be used.
    const QString sa = QString::fromUtf8(static_cast<const char*>(a), la);
    const QString sb = QString::fromUtf8(static_cast<const char*>(b), lb);
    return collator->compare(sa, sb);
}

void destroyCollator(void* arg) {
    delete static_cast<QCollator*>(arg);
}

/// ICU's collator set up as QCollator sets up makeCollator's (Qt collates through this ICU:
/// the locale's collation, normalisation on, secondary strength when case is ignored, numbers
/// as characters, punctuation not ignorable), so that its sort keys order as the collation
/// compares. One a thread: an ICU collator is not to be shared between threads.
UCollator* zhSortKeyCollator() {
    struct Owned {
        UCollator* collator = nullptr;
        Owned() {
            UErrorCode status = U_ZERO_ERROR;
            // The locale name is rewritten with underscores, the form of ICU locale names.
            const QByteArray name = QLocale(QLocale::Chinese, QLocale::China)
                                        .bcp47Name()
                                        .replace(QLatin1Char('-'), QLatin1Char('_'))
                                        .toLatin1();
            collator = ucol_open(name.constData(), &status);
            // A failed open leaves the pointer null for the life of the thread, and callers have
            // to test it.
            if (U_FAILURE(status)) {
                collator = nullptr;
                return;
            }
            // A successful open may leave a warning in the status; the settings start from a clean
            // one.
            status = U_ZERO_ERROR;
            ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
            ucol_setAttribute(collator, UCOL_STRENGTH, UCOL_SECONDARY, &status);
            ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
            ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
        }
        // Runs when the thread ends, which is when a thread_local object is destroyed.
        ~Owned() {
            if (collator)
                ucol_close(collator);
        }
    };
    thread_local Owned owned;
    return owned.collator;
}

/// zh_sort_key_version(): the version of the collator whose keys zh_sort_key makes here.
void fnZhSortKeyVersion(sqlite3_context* ctx, int, sqlite3_value**) {
    const QByteArray version = zhSortKeyVersion().toUtf8();
    sqlite3_result_text(ctx, version.constData(), int(version.size()), SQLITE_TRANSIENT);
}

/// zh_sort_key(x): a blob whose bytes order x as ORDER BY x COLLATE ZH does, so that a sort
/// compares them with memcmp rather than calling the collation at every comparison: a null
/// first (0x00), then numbers by value (0x01 and the double's bits made to order as bytes),
/// then texts (0x02; the empty text, which the collation puts before every other, alone, any
/// other 0x01 and the collator's sort key of its characters), then blobs by their bytes (0x03).
/// Integers beyond 2^53 are ordered as the doubles they round to.
void fnZhSortKey(sqlite3_context* ctx, int, sqlite3_value** a) {
    QByteArray key;
    switch (sqlite3_value_type(a[0])) {
    case SQLITE_NULL:
        key.append(char(0));
        break;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(a[0]);
        quint64 bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        // Makes the bits order as unsigned numbers: a positive value gets its top bit set, a
        // negative one is inverted whole. So 1.0 goes from 3FF0... to BFF0..., and -1.0 from
        // BFF0... to 400F..., which sorts lower.
        bits = (bits >> 63) ? ~bits : bits | (quint64(1) << 63);
        key.append(char(1));
        // The highest byte goes first, since memcmp decides at the first byte that differs.
        for (int shift = 56; shift >= 0; shift -= 8)
            key.append(char((bits >> shift) & 0xff));
        break;
    }
    case SQLITE_TEXT: {
        key.append(char(2));
        const QString text = QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_value_text(a[0])), sqlite3_value_bytes(a[0]));
        // The key stays the lone byte 0x02, a prefix of every other text's key, and so sorts
        // before them.
        if (text.isEmpty())
            break;
        UCollator* collator = zhSortKeyCollator();
        // An error stops the statement; a substitute key would put the rows in another order than
        // the collation without notice.
        if (!collator) {
            sqlite3_result_error(ctx, "zh_sort_key: no Chinese collator", -1);
            return;
        }
        key.append(char(1));
        const auto* chars = reinterpret_cast<const UChar*>(text.utf16());
        const qsizetype head = key.size();
        // A first guess of the room needed, enough to spare most texts a second pass.
        key.resize(head + 4 * text.size() + 16);
        int size = ucol_getSortKey(collator, chars, int(text.size()),
                                   reinterpret_cast<uint8_t*>(key.data() + head),
                                   int(key.size() - head));
        // ICU returns the full size needed even when the buffer was too small, so the second call
        // has exactly the room it asks for.
        if (size > key.size() - head) {
            key.resize(head + size);
            size = ucol_getSortKey(collator, chars, int(text.size()),
                                   reinterpret_cast<uint8_t*>(key.data() + head), size);
        }
        // The key ends in a zero byte, which orders nothing that its length does not.
        key.resize(head + std::max(size - 1, 0));
        break;
    }
    default:
        key.append(char(3));
        key.append(static_cast<const char*>(sqlite3_value_blob(a[0])), sqlite3_value_bytes(a[0]));
    }
    sqlite3_result_blob(ctx, key.constData(), int(key.size()), SQLITE_TRANSIENT);
}

// One entry per name and argument count; a function with an optional argument is listed once for
// each count and sees the difference in argc.
struct FunctionDef {
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    bool deterministic;
};

} // namespace

QDateTime parseStoredDateTime(const QString& text) {
    QDateTime fast;
    // The quick parser returns a zone-free value; it is rebuilt as local time so that both ways
    // out of this function give the same kind of value.
    if (parseCanonical(text, &fast))
        return QDateTime(fast.date(), fast.time());
    // Takes one-digit parts and the separators - / and a point: "2024/3/5 8:05" reads as
    // 2024-03-05 08:05:00. The static pattern is compiled once.
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(\d{4})[-/.](\d{1,2})[-/.](\d{1,2})(?:[ T](\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.(\d{1,3}))?)?)?\s*$)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return {};
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return {};
    QTime time(0, 0);
    // Without an hour the text is a date alone and stands for midnight. Missing seconds read as 0,
    // because an empty capture converts to 0.
    if (m.capturedLength(4) > 0) {
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(),
                     m.captured(7).toInt());
        if (!time.isValid())
            return {};
    }
    return QDateTime(date, time);
}

// Must agree with isoDateDiff for each interval both know, as the form of the stored text decides
// which of them answers.
qint64 accessDateDiff(const QString& intervalIn, const QDateTime& from, const QDateTime& to) {
    const QString interval = intervalIn.toLower();
    const QDate d1 = from.date();
    const QDate d2 = to.date();
    if (interval == "yyyy")
        return d2.year() - d1.year();
    if (interval == "q")
        return (d2.year() - d1.year()) * 4 + ((d2.month() - 1) / 3 - (d1.month() - 1) / 3);
    if (interval == "m")
        return (d2.year() - d1.year()) * 12 + (d2.month() - d1.month());
    if (interval == "d" || interval == "y")
        return d1.daysTo(d2);
    if (interval == "w")
        return d1.daysTo(d2) / 7;
    // dayOfWeek runs from Monday 1 to Sunday 7, so modulo 7 gives the days since Sunday: 3 for a
    // Wednesday, 0 for a Sunday.
    if (interval == "ww") {
        // Sundays start the weeks: count week starts crossed.
        auto weekStart = [](const QDate& d) { return d.addDays(-(d.dayOfWeek() % 7)); };
        return weekStart(d1).daysTo(weekStart(d2)) / 7;
    }
    // Seconds on the clock the values show: a stored text may have been read as a zone-free
    // value and the other one as local time, and Access knows no zones either.
    const auto clockSeconds = [](const QDateTime& v) {
        // The base day cancels out in the differences, and whole days divide evenly into hours and
        // minutes, so it shifts no boundary.
        return QDate(1900, 1, 1).daysTo(v.date()) * 86400 + v.time().msecsSinceStartOfDay() / 1000;
    };
    const qint64 s1 = clockSeconds(from);
    const qint64 s2 = clockSeconds(to);
    auto floorDiv = [](qint64 a, qint64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    if (interval == "h")
        return floorDiv(s2, 3600) - floorDiv(s1, 3600);
    if (interval == "n")
        return floorDiv(s2, 60) - floorDiv(s1, 60);
    if (interval == "s")
        return s2 - s1;
    // An interval not known above is answered in days.
    return d1.daysTo(d2);
}

double accessVal(const QString& textIn) {
    QString text;
    // Blanks go first, also those inside the number: "1 234" reads as 1234.
    for (QChar c : textIn)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            text += c;
    // Matches the number at the start and ignores what follows: "12.5kg" gives 12.5, "1,234" gives
    // 1, and a text that starts with no number gives 0.
    static const QRegularExpression re(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return 0.0;
    return m.captured(0).toDouble();
}

QString accessFormat(const QVariant& value, const QString& pattern) {
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime d = value.toDateTime();
        if (pattern.isEmpty())
            return d.time() == QTime(0, 0) ? d.toString("yyyy-MM-dd")
                                           : d.toString("yyyy-MM-dd HH:mm:ss");
        // Access patterns: yyyy yy m mm d dd h hh n nn s ss; "mm" right after an hour means
        // minutes. Other characters are copied.
        auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QChar('0')); };
        QString out;
        // Only a run of pattern letters updates this flag; a copied character leaves it alone.
        // That is why the "mm" in "hh:mm" still counts as minutes after the colon.
        bool afterHour = false;
        for (qsizetype i = 0; i < pattern.size();) {
            // Length of the run of the same letter from `i`, ignoring case. The length picks the
            // padded or the short form: "yyyy-m-d" shows 2024-03-05 as "2024-3-5".
            auto run = [&](QChar c) {
                qsizetype n = 0;
                while (i + n < pattern.size() && pattern[i + n].toLower() == c)
                    ++n;
                return n;
            };
            const QChar c = pattern[i].toLower();
            const qsizetype n =
                (c == 'y' || c == 'm' || c == 'd' || c == 'h' || c == 'n' || c == 's') ? run(c) : 0;
            if (n == 0) {
                out += pattern[i++];
                continue;
            }
            i += n;
            if (c == 'y')
                out += n >= 4 ? QString::number(d.date().year()) : two(d.date().year() % 100);
            else if (c == 'm' && !afterHour)
                out += n >= 2 ? two(d.date().month()) : QString::number(d.date().month());
            else if (c == 'm' || c == 'n')
                out += n >= 2 ? two(d.time().minute()) : QString::number(d.time().minute());
            else if (c == 'd')
                out += n >= 2 ? two(d.date().day()) : QString::number(d.date().day());
            else if (c == 'h')
                out += n >= 2 ? two(d.time().hour()) : QString::number(d.time().hour());
            else if (c == 's')
                out += n >= 2 ? two(d.time().second()) : QString::number(d.time().second());
            afterHour = (c == 'h');
        }
        return out;
    }
    bool ok = false;
    const double d = value.toDouble(&ok);
    // A value that is no number comes back as its own text, and the pattern has no effect on it.
    if (!ok)
        return value.toString();
    if (pattern.isEmpty())
        return formatNumberText(d);
    const qsizetype dot = pattern.indexOf('.');
    // The characters after the point are counted, whatever they are: "0.00" gives two decimals, so
    // 1234.5 becomes "1234.50".
    const int decimals = dot < 0 ? 0 : int(pattern.size() - dot - 1);
    QString out = QString::number(d, 'f', decimals);
    if (pattern.contains(',')) {
        QLocale c(QLocale::C);
        // The C locale leaves out group separators unless its options are replaced; with this,
        // "#,##0.00" shows 1234.5 as "1,234.50".
        c.setNumberOptions(QLocale::DefaultNumberOptions);
        out = c.toString(d, 'f', decimals);
    }
    return out;
}

int compareChineseNames(const QString& a, const QString& b) {
    // One collator per thread, made at the thread's first comparison, with the settings the ZH
    // collation uses.
    thread_local QCollator collator = makeCollator();
    return collator.compare(a, b);
}

QString zhSortKeyVersion() {
    UCollator* collator = zhSortKeyCollator();
    // The empty text says that this thread has no collator to make keys with.
    if (!collator)
        return {};
    UVersionInfo version;
    // Sort keys made by different collator versions must not be compared with each other; this
    // text tells them apart.
    ucol_getVersion(collator, version);
    char text[U_MAX_VERSION_STRING_LENGTH];
    u_versionToString(version, text);
    return QString::fromLatin1(text);
}

// Has to run on each connection that uses these names. A definition replaces a SQLite function of
// the same name for its own argument count only, so date() is the one here while date with
// arguments remains SQLite's.
void registerAccessFunctions(sqlite3* db) {
    static const FunctionDef functions[] = {
        // IIF is SQLite's own iif: it evaluates only the branch it returns.
        {"cstr", 1, fnCStr, true},
        {"datediff", 3, fnDateDiff, true},
        {"dateadd", 3, fnDateAdd, true},
        // Marked deterministic so that SQLite reads them once per statement: one clock reading
        // for every row, as Access evaluated them once per query.
        {"now", 0, fnNow, true},
        {"date", 0, fnDate, true},
        {"format", 1, fnFormat, true},
        {"format", 2, fnFormat, true},
        {"nz", 1, fnNz, true},
        {"nz", 2, fnNz, true},
        {"len", 1, fnLen, true},
        // Left( and Right( are rewritten to these names; see translateAccessSql.
        {"access_left", 2, fnLeft, true},
        {"access_right", 2, fnRight, true},
        {"mid", 2, fnMid, true},
        {"mid", 3, fnMid, true},
        {"instr", 2, fnInStr, true},
        {"instr", 3, fnInStr, true},
        {"int", 1, fnInt, true},
        {"fix", 1, fnFix, true},
        {"val", 1, fnVal, true},
        {"cdbl", 1, fnCDbl, true},
        {"clng", 1, fnCLng, true},
        {"cint", 1, fnCLng, true},
        {"year", 1, fnDatePart<0>, true},
        {"month", 1, fnDatePart<1>, true},
        {"day", 1, fnDatePart<2>, true},
        {"trim", 1, fnTrim, true},
        {"ucase", 1, fnUCase, true},
        {"lcase", 1, fnLCase, true},
        {"zh_sort_key", 1, fnZhSortKey, true},
        {"zh_sort_key_version", 0, fnZhSortKeyVersion, true},
    };
    for (const FunctionDef& f : functions) {
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        sqlite3_create_function_v2(db, f.name, f.args, flags, nullptr, f.fn, nullptr, nullptr,
                                   nullptr);
    }
    // Each registration gets a collator of its own and hands it to SQLite, which calls
    // destroyCollator when the collation is replaced or the connection closes.
    sqlite3_create_collation_v2(db, "ZH", SQLITE_UTF8, new QCollator(makeCollator()), collateZh,
                                destroyCollator);
}

} // namespace arap::db

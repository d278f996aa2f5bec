/*
 * Turns the text of an imported cell into one normalised date text. FormatImportDate trims the
 * text, tries the written date and time forms first and the decimal serial second, then drops
 * fractions of a second and formats by mode. Both readers return no value for a text they can't
 * use, and the fallback for that is chosen in one place. All moments are built in UTC, so no
 * daylight-saving gap can shift or invalidate a time.
 */
#include "app/ImportDate.h"

#include "platform/sys/Clock.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <optional>

namespace arap {

namespace {

// Day 0 of the serial count, and also the date given to a time that has none.
const QDate SerialEpoch(1899, 12, 30);

// Empty seconds count as 0; an impossible time such as 24:00 gives no value, which makes the whole
// cell text unreadable.
std::optional<QTime> readTime(const QString& h, const QString& m, const QString& s) {
    const QTime t(h.toInt(), m.toInt(), s.isEmpty() ? 0 : s.toInt());
    return t.isValid() ? std::optional<QTime>(t) : std::nullopt;
}

/// The date forms a cell holds as text, with an optional time, or a time alone.
std::optional<QDateTime> readDateText(const QString& text) {
    // The back-reference \2 demands the same separator twice, so "2024-1/5" does not match. Groups
    // 3 and 4 hold month and day of the separated form, 5 and 6 those of the 年月 form, 7 to 9 the
    // time.
    static const QRegularExpression dateTime(
        QStringLiteral("^(\\d{4})(?:([-/.])(\\d{1,2})\\2(\\d{1,2})|年(\\d{1,2})月(\\d{1,2})日?)"
                       "(?:[ T]+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:\\.\\d+)?)?)?$"));
    static const QRegularExpression timeOnly(
        QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:\\.\\d+)?)?$"));
    if (const auto m = dateTime.match(text); m.hasMatch()) {
        const bool cjk = m.captured(2).isEmpty();
        const QDate date(m.captured(1).toInt(), m.captured(cjk ? 5 : 3).toInt(),
                         m.captured(cjk ? 6 : 4).toInt());
        if (!date.isValid())
            return std::nullopt;
        if (m.captured(7).isEmpty())
            return QDateTime(date, QTime(0, 0), Qt::UTC);
        const auto time = readTime(m.captured(7), m.captured(8), m.captured(9));
        return time ? std::optional<QDateTime>(QDateTime(date, *time, Qt::UTC)) : std::nullopt;
    }
    if (const auto m = timeOnly.match(text); m.hasMatch()) {
        const auto time = readTime(m.captured(1), m.captured(2), m.captured(3));
        return time ? std::optional<QDateTime>(QDateTime(SerialEpoch, *time, Qt::UTC))
                    : std::nullopt;
    }
    return std::nullopt;
}

/// A decimal day count since 1899-12-30 within years 100 to 9999; the fraction is the time of
/// day, also for days before the epoch.
std::optional<QDateTime> readSerial(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    // For example 45296.75 gives day 45296, which is 2024-01-05, and 0.75 of a day, 18:00. The
    // fraction is taken without its sign, so -1.25 is 06:00 on 1899-12-29, not 18:00 on the day
    // before.
    const double value = text.toDouble();
    if (!(value > -657435.0 && value < 2958466.0))
        return std::nullopt;
    const double days = std::trunc(value);
    // Rounding to milliseconds absorbs floating-point error; otherwise a time just under a full
    // second would lose that second when the caller cuts the fraction off.
    const auto msecs = static_cast<qint64>(std::llround(std::fabs(value - days) * 86400000.0));
    const QDate date = SerialEpoch.addDays(static_cast<qint64>(days));
    return QDateTime(date, QTime(0, 0), Qt::UTC).addMSecs(msecs);
}

} // namespace

QString FormatImportDate(int mode, const QString& cellText) {
    if (cellText.isEmpty())
        return QString();
    // A text of blanks only gets past the empty test above and then counts as no date, so mode 2
    // gives today for it.
    const QString text = cellText.trimmed();
    std::optional<QDateTime> moment = readDateText(text);
    if (!moment)
        moment = readSerial(text);
    if (!moment || !moment->isValid())
        return mode == 2 ? Clock::today().toString(QStringLiteral("yyyy-MM-dd")) : QString();

    // Seconds are the finest unit; a moment before 1899-12-31 keeps only its time of day.
    QTime time = moment->time();
    time = QTime(time.hour(), time.minute(), time.second());
    const QDate date = moment->date() < SerialEpoch.addDays(1) ? SerialEpoch : moment->date();
    const QDateTime result(date, time, Qt::UTC);
    const bool dateOnly = mode == 0 || mode == 2 || mode == 3;
    return result.toString(dateOnly ? QStringLiteral("yyyy-MM-dd")
                                    : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace arap

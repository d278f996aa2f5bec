/*
 * Turns report conditions into SQL fragments with bound values, and preset captions into date
 * ranges. Each fragment starts with " and", so it can be appended to an existing where clause, and
 * is empty when its condition is not set. Column names go into the text itself; days and ids are
 * bound.
 */
#include "reports/ReportConditions.h"

namespace arap {

namespace {

SqlCondition rangeOn(const QString& column, const ReportConditions& c) {
    if (column.isEmpty())
        return {};
    // The day after the last one is the exclusive end: a range up to 2024-03-31 binds 2024-04-01,
    // so a text with a time on the last day still counts.
    return {QStringLiteral(" and %1>=? and %1<?").arg(column),
            {IsoDay(c.firstDay), IsoDay(c.lastDay.addDays(1))}};
}

QDate firstOfQuarter(const QDate& day) {
    // Integer division finds the quarter: August gives (8 - 1) / 3 * 3 + 1 = 7, so July.
    return QDate(day.year(), (day.month() - 1) / 3 * 3 + 1, 1);
}

} // namespace

QString DateColumnOfType(int item) {
    static const QStringList columns{QStringLiteral("billdate"), QStringLiteral("actdate"),
                                     QStringLiteral("limitdate")};
    // An index outside the list gives an empty name, which the date conditions take as no date
    // limit.
    return columns.value(item);
}

ReportConditions FirstShowConditions(const QDate& today) {
    return {.dateColumn = QStringLiteral("actdate"),
            .firstDay = QDate(today.year(), today.month(), 1),
            .lastDay = today};
}

std::optional<DateRange> ApplyDatePreset(const QString& caption, const QDate& today) {
    // Weeks start on Monday: a Thursday has `dayOfWeek` 4 and goes back 3 days.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    const QDate month(today.year(), today.month(), 1);
    const QDate quarter = firstOfQuarter(today);
    const QDate year(today.year(), 1, 1);
    if (caption == QStringLiteral("今日"))
        return DateRange{today, today};
    if (caption == QStringLiteral("昨日"))
        return DateRange{today.addDays(-1), today.addDays(-1)};
    if (caption == QStringLiteral("本周"))
        return DateRange{monday, monday.addDays(6)};
    if (caption == QStringLiteral("上周"))
        return DateRange{monday.addDays(-7), monday.addDays(-1)};
    // This month and this year end today, whereas this week and this quarter run to their last
    // day.
    if (caption == QStringLiteral("本月"))
        return DateRange{month, today};
    // Counting from the first of the month avoids differing month lengths: 2024-03-15 gives
    // 2024-02-01 to 2024-02-29.
    if (caption == QStringLiteral("上月"))
        return DateRange{month.addMonths(-1), month.addDays(-1)};
    if (caption == QStringLiteral("本季"))
        return DateRange{quarter, quarter.addMonths(3).addDays(-1)};
    if (caption == QStringLiteral("上季"))
        return DateRange{quarter.addMonths(-3), quarter.addDays(-1)};
    if (caption == QStringLiteral("今年"))
        return DateRange{year, today};
    if (caption == QStringLiteral("去年"))
        return DateRange{year.addYears(-1), year.addDays(-1)};
    return std::nullopt;
}

QString IsoDay(const QDate& day) {
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

SqlCondition BillDateCondition(const ReportConditions& conditions) {
    return rangeOn(conditions.dateColumn, conditions);
}

SqlCondition BillDateCondition(const ReportConditions& conditions, const QString& alias) {
    // Tested before the alias is added, since "a." would no longer look empty to `rangeOn`.
    if (conditions.dateColumn.isEmpty())
        return {};
    return rangeOn(alias + '.' + conditions.dateColumn, conditions);
}

SqlCondition ChargeDateCondition(const ReportConditions& conditions) {
    // A due-date choice is replaced by `actdate` here; any other column passes through.
    const bool due = conditions.dateColumn == QStringLiteral("limitdate");
    return rangeOn(due ? QStringLiteral("actdate") : conditions.dateColumn, conditions);
}

SqlCondition OpeningDateCondition(const ReportConditions& conditions) {
    if (conditions.dateColumn.isEmpty())
        return {};
    // An empty text sorts before every date and would count as earlier than the first day, hence
    // the first test.
    return {QStringLiteral(" and %1<>'' and %1<?").arg(conditions.dateColumn),
            {IsoDay(conditions.firstDay)}};
}

SqlCondition PartnerCondition(const ReportConditions& conditions) {
    if (conditions.partnerId == 0)
        return {};
    // The statement this is added to must name the table holding `companyid` as `a`.
    return {QStringLiteral(" and a.companyid=?"), {conditions.partnerId}};
}

} // namespace arap

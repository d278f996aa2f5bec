/*
 * Supplies the monthly chart with its captions, its year list and a year's figures.
 * `ChartStatement` turns a request into one grouped statement, and `QueryMonth` runs it and
 * spreads the rows over a fixed array of twelve months.
 */
#include "reports/RE_SaleDetail9Model.h"

#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "platform/db/Database.h"

namespace arap {

QString MonthCaption(int month) {
    static const QStringList captions{"一月", "二月", "三月", "四月", "五月",   "六月",
                                      "七月", "八月", "九月", "十月", "十一月", "十二月"};
    return month >= 1 && month <= 12 ? captions[month - 1] : QString();
}

const QStringList& ChartSeriesTitles() {
    static const QStringList titles{"应收款", "待收款", "应付款", "待付款"};
    return titles;
}

QString ChartTitle() {
    return QStringLiteral("应收款、待收款、应付款、待付款统计图");
}

QStringList ChartYears(const QDate& today) {
    QStringList years;
    // A year outside the fixed span widens the list: 2035 gives 2010 to 2035, 2008 gives 2008 to
    // 2030.
    for (int y = std::min(2010, today.year()); y <= std::max(2030, today.year()); ++y)
        years << QString::number(y);
    return years;
}

ChartStatementText ChartStatement(const MonthlyChartRequest& request) {
    const QString column =
        request.dateType == 0 ? QStringLiteral("a.billdate") : QStringLiteral("a.actdate");
    // Dates are stored "yyyy-mm-dd": the year is a range of texts (which an index can serve)
    // and the month the two digits after the first dash.
    ChartStatementText s;
    // Each `case` without an else yields null for the other bill type, and `coalesce` turns a sum
    // without values into 0. The four sums stand in the order of `MonthFigures`.
    s.sql = QStringLiteral(
                "select cast(substr(%1,6,2) as integer) as by_month,"
                "coalesce(amount_sum(case when a.billtype=0 then a.t_amt end),0) as by_s_t_amt,"
                "coalesce(amount_sum(case when a.billtype=0 then a.j_w_amt end),0) as by_s_j_w_amt,"
                "coalesce(amount_sum(case when a.billtype=1 then a.t_amt end),0) as by_f_t_amt,"
                "coalesce(amount_sum(case when a.billtype=1 then a.j_w_amt end),0) as by_f_j_w_amt "
                "from ss_sale a where a.billstate=0 and %1>=? and %1<?")
                .arg(column);
    // The end is exclusive: 2024 binds 2024-01-01 and 2025-01-01. Padding to four digits keeps
    // text order equal to date order.
    s.params << QStringLiteral("%1-01-01").arg(request.year, 4, 10, QLatin1Char('0'))
             << QStringLiteral("%1-01-01").arg(request.year + 1, 4, 10, QLatin1Char('0'));
    if (request.partnerId != 0) {
        s.sql += QStringLiteral(" and a.companyid=?");
        s.params << request.partnerId;
    }
    s.sql += QStringLiteral(" group by by_month order by by_month");
    return s;
}

std::optional<YearFigures> QueryMonth(const MonthlyChartRequest& request) {
    const ChartStatementText s = ChartStatement(request);
    // Zeroed first, because a month without bills returns no row.
    YearFigures year{};
    try {
        db::Connection c(PoolDataDef);
        db::Statement q = c.prepare(s.sql);
        q.bindAll(s.params);
        while (q.step()) {
            const int month = q.value(0).toInt();
            // The month comes from stored text, so 2024-13-05 passes the year range yet would
            // index past the array.
            if (month < 1 || month > 12)
                continue;
            for (int i = 0; i < 4; ++i)
                year[month - 1][i] = q.value(i + 1).toDouble();
        }
    } catch (const std::exception& e) {
        // Rows read before the failure are dropped with `year`, so the caller gets a whole year or
        // nothing.
        WriteErrorLog(QStringLiteral("A_10000"), ErrorLogMessage(e, s.sql));
        return std::nullopt;
    }
    return year;
}

} // namespace arap

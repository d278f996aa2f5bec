#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <optional>

namespace arap {

/// What a run of the monthly chart reads, taken from the window on the GUI thread before the
/// worker starts.
struct MonthlyChartRequest {
    int year = 0;
    /// "日期类型": 0 开单日期 (billdate), 1 记账日期 (actdate).
    int dateType = 1;
    /// The partner of the last "统计"; 0: every partner.
    int partnerId = 0;
};

/// The four figures of a month, in the order of the series: 应收款, 待收款, 应付款, 待付款.
using MonthFigures = std::array<double, 4>;
/// Twelve months, January first.
using YearFigures = std::array<MonthFigures, 12>;

/// "一月" … "十二月" for 1 to 12, empty for any other number.
QString MonthCaption(int month);
/// The four series titles: "应收款", "待收款", "应付款", "待付款".
const QStringList& ChartSeriesTitles();
/// The chart title of a run: "应收款、待收款、应付款、待付款统计图".
QString ChartTitle();

/// The years of the year box: 2010 to 2030, stretched to reach `today`'s year.
QStringList ChartYears(const QDate& today);

/// One statement for a whole year: bills in force whose date of the type falls in the year,
/// summed per month (`by_month` 1 to 12) into `by_s_t_amt`, `by_s_j_w_amt`, `by_f_t_amt`,
/// `by_f_j_w_amt`; values bound.
struct ChartStatementText {
    QString sql;
    QVariantList params;
};
ChartStatementText ChartStatement(const MonthlyChartRequest& request);

/// QueryMonth: the figures of every month of the year (months without bills read 0), on the
/// calling thread with its own connection. Nothing when the statement failed; the failure is
/// logged "A_10000" with the statement.
std::optional<YearFigures> QueryMonth(const MonthlyChartRequest& request);

} // namespace arap

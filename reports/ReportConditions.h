#pragma once
#include "data/SelectBuilder.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace arap {

/// What a report run asks for, read from the filter panel by "统计" (or set by the first show)
/// and reused unchanged by refresh, regrouping, a layout change and the drill-down.
struct ReportConditions {
    /// The date column of the range: "billdate", "actdate" or "limitdate"; empty: every date.
    QString dateColumn{};
    QDate firstDay{};
    QDate lastDay{};
    /// The picked partner's key; 0: every partner.
    int partnerId = 0;
    /// Values a kind of report adds to the three above.
    QVariantMap extras{};
};

/// The date column of an item of "日期类型": 0 开单日期 "billdate", 1 记账日期 "actdate",
/// 2 期限日期 "limitdate"; empty for any other item.
QString DateColumnOfType(int item);

/// The conditions of the first show: the posting date from the first day of `today`'s month to
/// `today`, every partner.
ReportConditions FirstShowConditions(const QDate& today);

/// A range of days, both included.
struct DateRange {
    QDate first{};
    QDate last{};
};

/// The range of a date preset of the quick-date menu ("今日" … "去年") on `today`; weeks run
/// Monday to Sunday, quarters from January, April, July and October; "本月" and "今年" end
/// today. Nothing for any other caption.
std::optional<DateRange> ApplyDatePreset(const QString& caption, const QDate& today);

/// The date texts bound into statements: "yyyy-MM-dd".
QString IsoDay(const QDate& day);

/// The bills' condition of a range: "<column> >= ? and <column> < ?" (the first day and the
/// day after the last, so stored times of the last day count) prefixed with " and "; empty
/// when the conditions name no date column.
SqlCondition BillDateCondition(const ReportConditions& conditions);
/// The same on the date column of the table under `alias` ("a.actdate").
SqlCondition BillDateCondition(const ReportConditions& conditions, const QString& alias);
/// The same over receipts, payments and invoices: they carry no due date, so under 期限日期
/// they take their posting date over the same range.
SqlCondition ChargeDateCondition(const ReportConditions& conditions);
/// The days before the range (opening amounts): " and <column> <> '' and <column> < ?"; empty
/// without a date column.
SqlCondition OpeningDateCondition(const ReportConditions& conditions);
/// The partner of the conditions: " and a.companyid = ?", or empty for every partner.
SqlCondition PartnerCondition(const ReportConditions& conditions);

} // namespace arap

#pragma once
#include "reports/ReportKind.h"

#include <QString>
#include <QVector>

namespace arap {

/// The filter panel as the operator left it.
struct ReportPanelState {
    /// "CheckBox1": the date range applies.
    bool dateRangeOn = true;
    /// "日期类型": 0 开单日期, 1 记账日期, 2 期限日期 (-1 none).
    int dateType = 1;
    QDate firstDay{};
    QDate lastDay{};
    /// "CheckBox6": the partner filter applies.
    bool partnerOn = false;
    /// "Box_Company": the picked partner's name and key.
    QString partnerText{};
    int partnerTag = 0;
};

/// What a double click on a report row hands to the bill drill-down list: its mode, the
/// conditions of the last run, the clicked row's partner and the grouping column's name (empty
/// without grouping).
struct DetailListRequest {
    int mode = -1;
    ReportConditions conditions{};
    int partnerId = 0;
    QString groupField{};
};

/// The headless side of a report window: reads the panel into conditions, keeps the
/// conditions of the last "统计" for every later run, and answers the window's questions (title,
/// colours, drill-down, print title) from its kind.
class ReportFrameModel {
public:
    explicit ReportFrameModel(ReportKind kind) : kind_(std::move(kind)) {}

    const ReportKind& kind() const { return kind_; }

    /// "统计": the conditions of a panel state: the date range when it is on and the date type
    /// names a column (the range as given, even reversed), the partner when its filter is on and a
    /// partner is picked.
    ReportConditions ReadPanel(const ReportPanelState& panel) const;
    /// The conditions every later run uses until the next "统计".
    const ReportConditions& conditions() const { return conditions_; }
    void setConditions(const ReportConditions& conditions) { conditions_ = conditions; }

    /// The title of a run: "按" + the date type's caption + "统计", or empty for kinds without it.
    QString ShowDateTypeCaption(const QString& dateTypeCaption) const;

    /// Colours a cell by the kind's rules: a listed amount that is not "0" takes its colour kind
    /// (bold); then any cell reading exactly "0" is grey.
    void DrawReportCell(const GridCellContext& cell, GridCellStyle& style) const;

    /// The drill-down of the row of `partnerId` with the grouping as the panel shows it
    /// (`groupItem` of "分组小计类型" when `grouped`).
    DetailListRequest MakeDetailRequest(int partnerId, bool grouped, int groupItem) const;

    /// The grid columns of a layout's columns placed by the kind's band plan: the columns of
    /// each band together, bands in the order of their first column, hidden when the plan has
    /// no place for them.
    QVector<GridColumnSpec> PlaceInBands(QVector<GridColumnSpec> columns) const;
    /// The look of a band header of the kind's plan (level 0 top band, 1 sub-band).
    BandLook BandLookOf(const QString& band, int level) const;
    /// The band fixed at the left edge ("往来单位" or the first slot's caption); empty: none.
    QString FixedBand() const;

    /// The print title: the company name, the caption, and the last run's range in brackets:
    /// "某公司应收应付汇总账(2025-03-01至2025-03-31)".
    QString PrintTitle(const QString& companyName) const;

private:
    ReportKind kind_;
    ReportConditions conditions_{};
};

/// Runs a kind's query step into `rows`; a failure (already logged "A_10000" by the select)
/// leaves `rows` closed and says so.
ReportQueryResult RunReportQuery(const ReportKind& kind, const ReportConditions& conditions,
                                 const QDate& today, MemTable& rows);

} // namespace arap

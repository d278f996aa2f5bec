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
    /// The picker box ("Box_Company", "Box_JSZH" …): the picked entry's name and key.
    QString partnerText{};
    int partnerTag = 0;
    /// "员工类型": the chosen role (-1 none).
    int role = -1;
    /// "CheckBox6" and "Edit3": the product text applies, and the text.
    bool productOn = false;
    QString productText{};
};

/// What a double click on a report row hands to the bill drill-down list: its mode, the
/// conditions of the last run, the clicked row's partner and the grouping column's name (empty
/// without grouping).
struct DetailListRequest {
    int mode = -1;
    ReportConditions conditions{};
    int partnerId = 0;
    QString groupField{};
    /// Reports of names (modes 4, 5, 6): the bill column ("ywxm_name", "jszh_name" or a staff
    /// role's "op_name" … "ywy_name") that must equal `billName`, the clicked row's name,
    /// compared ignoring case as the report matched it. Empty for partner reports.
    QString billNameColumn{};
    QString billName{};
    /// Only bills in force (`billstate` 0), as the report summed them.
    bool inForceOnly = false;
    /// Mode 7: the product (`goodsid`) whose lines are listed.
    qint64 goodsId = 0;
};

/// The entry name a report is narrowed to (empty: every entry) and the chosen staff role (-1:
/// none), kept in the conditions' extras.
QString PickedName(const ReportConditions& conditions);
int ChosenRole(const ReportConditions& conditions);
/// The product text a report searches (empty: none), kept as typed.
QString ProductText(const ReportConditions& conditions);
/// The bill type of a run (0 receivable, 1 payable), read at the run's start; 0 when unset.
int BillTypeOf(const ReportConditions& conditions);
/// The conditions with the bill type of the run set.
ReportConditions WithBillType(ReportConditions conditions, int billType);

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
    /// The conditions of the first show: the current month by posting date, every entry, the
    /// default role.
    ReportConditions FirstShow(const QDate& today) const;
    /// The conditions every later run uses until the next "统计".
    const ReportConditions& conditions() const { return conditions_; }
    void setConditions(const ReportConditions& conditions) { conditions_ = conditions; }

    /// The title of a run: "按" + the date type's caption + "统计", the role's caption in front
    /// for kinds with roles, or empty for kinds without a date title.
    QString ShowDateTypeCaption(const QString& dateTypeCaption, int role) const;
    /// The caption of "Label12" for a role ("经办人："), or the picker's own.
    QString PickerLabel(int role) const;
    /// The pick list's condition for a role ("jbr_flag=1"), or the kind's fixed one.
    QString PickFilter(int role) const;

    /// Colours a cell by the kind's rules: a listed amount that is not "0" takes its colour kind
    /// (bold); then any cell reading exactly "0" is grey.
    void DrawReportCell(const GridCellContext& cell, GridCellStyle& style) const;

    /// The drill-down of a row: the last run's date range and partner, and the row's partner
    /// (`partnerId`) or, for reports of names, its `name`, with the grouping as the panel shows
    /// it (`groupItem` of "分组小计类型" when `grouped`). The report's own searches (a picked
    /// name, the role, the product text) stay with the report.
    DetailListRequest MakeDetailRequest(int partnerId, const QString& name, bool grouped,
                                        int groupItem) const;
    /// The drill-down of a product row (mode 7 reports): the last run's date range and partner
    /// and the row's product, bills in force.
    DetailListRequest MakeProductRequest(qint64 goodsId) const;
    /// The grouping column of the panel's item (the kind's only column when it offers no
    /// choice); empty when grouping is off.
    QString GroupColumn(bool grouped, int groupItem) const;
    /// Whether the drill-down goes by the row's name rather than its partner.
    bool DrillsByName() const;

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
    /// What of the last run's conditions a drill-down list takes.
    ReportConditions drillDownConditions() const;

    ReportKind kind_;
    ReportConditions conditions_{};
};

/// Runs a kind's query step into `rows`; a failure (already logged "A_10000" by the select)
/// leaves `rows` closed and says so.
ReportQueryResult RunReportQuery(const ReportKind& kind, const ReportConditions& conditions,
                                 const QDate& today, MemTable& rows);

} // namespace arap

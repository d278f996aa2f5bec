#pragma once
#include "platform/grid/GridRowFilter.h"
#include "platform/grid/GridTypes.h"
#include "reports/ReportConditions.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace arap {

class MemTable;

/// What a report's query step produces: the rows (a closed table when the statement failed)
/// and whether it failed.
struct ReportQueryResult {
    bool failed = false;
};

/// The query step of a report: fills `rows` with one statement for `conditions`, measuring
/// ages against `today`. Worker thread: it reads nothing but its arguments.
using ReportQueryStep = std::function<ReportQueryResult(const ReportConditions& conditions,
                                                        const QDate& today, MemTable& rows)>;

/// How a layout row's band names place its column in a banded grid.
enum class BandPlanKind {
    None,
    /// Top bands "往来单位" (empty band name, fixed at the left), "期初", "本期" and "期末", each
    /// of the last three with the sub-band "应收" first and one other; any other band name hides
    /// the column.
    PartnerPeriods,
    /// Three slots: the empty band name (the kind's first caption, fixed at the left), the
    /// kind's second group name, and one band for every other name (captioned by the first).
    ThreeSlots,
};

/// A band plan and its texts.
struct BandPlan {
    BandPlanKind kind = BandPlanKind::None;
    /// ThreeSlots: the caption of the first band and the group name of the second.
    QString firstCaption{};
    QString secondGroup{};
};

/// The look of a band's header: the shared band styles 1, 2 and 4 of the style set.
enum class BandLook { Fixed = 1, Top = 2, Sub = 4 };

/// A colour rule of a report's cells: the fields it colours (by exact name, or by a part of the
/// name) and the colour kind of SetCellFontColor they take when the value is not "0".
struct ReportColourRule {
    QStringList fields{};
    QStringList fieldParts{};
    int colourKind = 2;
    /// The rule colours a value of "0" too (quantities coloured by their sign).
    bool zeroToo = false;
};

/// How a report groups its rows while its grouping switch ("CheckBox23") is ticked.
struct ReportGrouping {
    /// The switch's caption.
    QString caption = QStringLiteral("分组小计");
    /// The items of "分组小计类型" ("RadioGroup2"); empty: the panel offers no choice and the
    /// rows group by the first column.
    QStringList items{QStringLiteral("类别"), QStringLiteral("业务员"), QStringLiteral("业务部门")};
    /// The grouping column of each item.
    QStringList columns{QStringLiteral("by_companytype"), QStringLiteral("ywy_name"),
                        QStringLiteral("department_name")};
    int defaultItem = 1;
    /// The switch is ticked when the window opens.
    bool checked = false;
};

/// Which drill-down a double click hands on, and how the kind numbers its mode.
struct ReportDrillDown {
    /// The mode of the detail list; a two-sided report adds its side.
    int mode = -1;
    /// Whether the grouping column's name goes with the request.
    bool groupField = true;
    /// Reports of names (accounts, items, staff): the bill column that holds the row's `name`
    /// ("jszh_name", "ywxm_name"); empty for partner reports, which hand on the row's partner.
    /// A kind with roles takes the chosen role's column instead.
    QString nameColumn{};
    /// Reports of products: the drill-down goes by the row's product (`goodsid`).
    bool byProduct = false;
};

/// The box that narrows a report to one entry, beside "Label12".
struct ReportPicker {
    /// objectName of the box.
    QString boxName = QStringLiteral("Box_Company");
    /// Caption of "Label12" (a kind with roles shows the chosen role instead).
    QString label = QStringLiteral("往来单位：");
    /// objectNames of the picker's switch and label.
    QString switchName = QStringLiteral("CheckBox6");
    QString labelName = QStringLiteral("Label12");
    /// The two-column list (partners, staff) or the one-column list (dictionaries).
    bool twoColumns = true;
    QString table = QStringLiteral("aa_company");
    QString keyField = QStringLiteral("companyid");
    QString fieldList = QStringLiteral("*");
    /// The pick narrows by its key (partners) or by its name (the others).
    bool byKey = true;
};

/// The staff roles of a report ("员工类型", "RadioGroup2"): each names the bill column that
/// holds the staff member and the flag of `aa_staff` that lets a member hold the role.
struct ReportRoles {
    QStringList items{};
    QStringList billColumns{};
    QStringList staffFlags{};
    int defaultItem = 0;
};

/// One report window as data: the frame shows any kind alike.
struct ReportKind {
    QString caption{};
    /// The ribbon button that opens it.
    QString button{};
    QString gridName{};
    /// 0 receivable, 1 payable, -1 both at once.
    int side = -1;
    /// The module named in refusal texts.
    QString module{};
    QString browseRight{};
    QString exportRight{};
    /// Empty: the window cannot print its grid.
    QString printRight{};
    QString exportLogCode = QStringLiteral("gridtofile_10000");
    /// The export opens every group of the grid, as the file shows them, and leaves them open;
    /// otherwise the groups stay as "收拢" and "展开" left them until the next run.
    bool exportExpandsGroups = false;

    // Filter panel.
    /// Date range, date type and presets on the panel.
    bool dateRange = true;
    /// The date range always applies (its switch is checked and disabled).
    bool dateRangeLocked = false;
    /// The items of "日期类型" (their positions name the date columns, DateColumnOfType).
    QStringList dateTypes{QStringLiteral("开单日期"), QStringLiteral("记账日期"),
                          QStringLiteral("期限日期")};
    ReportPicker picker{};
    /// The pick list's fixed condition (empty: every entry in use).
    QString partnerPickFilter{};
    /// Staff roles; empty items: the panel has none.
    ReportRoles roles{};
    /// "分组小计" and "分组小计类型" on the panel.
    bool groupSubtotals = true;
    /// "统计" stands at the filter page's foot rather than right under its rows.
    bool runAtFoot = false;
    ReportGrouping grouping{};
    /// A product text ("CheckBox6", "产品资料：", "Edit3") above the picker; the picked text
    /// travels in the conditions' extras (ProductText).
    bool productText = false;
    /// "单据类型" ("Box_Billtype": 应收单, 应付单), always applied and read anew at every run
    /// (the conditions' extras, BillTypeOf).
    bool billTypeBox = false;
    /// Non-empty: "CB_Filter" is a ticked switch with this caption that merges equal
    /// neighbouring cells, and toggling it rebuilds the columns and runs again.
    QString mergeCaption{};
    /// The row filter for the state of the business switch (rows without business hidden
    /// while it is checked); empty: the panel has no such switch.
    std::function<GridRowFilter(bool checked)> rowFilter{};
    /// The caption of that switch.
    QString rowFilterCaption = QStringLiteral("过滤无相关业务的往来单位");
    /// Whether the title names the date type ("按记账日期统计"); otherwise it stays empty. A
    /// kind with roles puts the chosen role in front ("经办人按记账日期统计").
    bool dateTypeTitle = true;

    // Grid.
    BandPlan bands{};
    QVector<ReportColourRule> colours{};
    /// Only fields containing this text turn grey at "0" (empty: every field) …
    QString greyFieldPart{};
    /// … except these.
    QStringList greyExempt{};
    /// The grey of "0" also drops the bold a rule gave.
    bool greyPlain = false;
    /// Items of image combo box columns, by field.
    QHash<QString, QVector<GridImageComboItem>> imageComboItems{};
    ReportDrillDown drillDown{};

    ReportQueryStep query{};
};

/// A kind named by its caption (also its grid's and its rights module's name), opened by
/// `button`, browsed and exported under the rights given.
ReportKind NamedReportKind(const QString& caption, const QString& button,
                           const QString& browseRight, const QString& exportRight);
/// The items of a `billtype` image combo: 0 "应收单", 1 "应付单".
QVector<GridImageComboItem> BillTypeComboItems();

/// The grouping column of an item of "分组小计类型" (0 类别, 1 业务员, 2 业务部门); empty for none.
QString GroupColumnOfItem(int item);
/// The name the drill-down receives for that column ("by_companytype", "by_ywy_name",
/// "by_department_name"); empty for none.
QString DrillGroupNameOfItem(int item);

} // namespace arap

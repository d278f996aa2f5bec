/*
 * Turns the state of a report's filter panel into query conditions and answers, from one kind's
 * data, how that report is titled, coloured, banded and drilled into. ReadPanel and FirstShow only
 * return conditions; they count for later answers once passed to setConditions, and the print
 * title and the drill-down requests read that stored copy rather than the panel. The picked name,
 * role, product text and bill type travel in the conditions' extras, under keys shared by the
 * writers and readers here.
 */
#include "reports/ReportFrameModel.h"

#include "app/CellColors.h"
#include "platform/memtable/MemTable.h"

#include <algorithm>

namespace arap {

namespace {

const QString PartnerBand = QStringLiteral("往来单位");
const QString ReceivableSubBand = QStringLiteral("应收");

// ReadPanel, FirstShow and WithBillType write these keys and the small readers below look them up.
// A key spelt differently on one side would not fail but quietly give the reader's default, such
// as role -1.
const QString NameExtra = QStringLiteral("name");
const QString RoleExtra = QStringLiteral("role");
const QString ProductExtra = QStringLiteral("product");
const QString BillTypeExtra = QStringLiteral("billtype");

bool isPeriodBand(const QString& band) {
    return band == QStringLiteral("期初") || band == QStringLiteral("本期") ||
           band == QStringLiteral("期末");
}

} // namespace

ReportConditions ReportFrameModel::ReadPanel(const ReportPanelState& panel) const {
    ReportConditions c;
    // A locked range counts even if the panel's switch is off. When the block is skipped, the date
    // column and both days keep the defaults of ReportConditions.
    if (kind_.dateRange && (panel.dateRangeOn || kind_.dateRangeLocked)) {
        c.dateColumn = DateColumnOfType(panel.dateType);
        c.firstDay = panel.firstDay;
        c.lastDay = panel.lastDay;
    }
    // The text decides whether the filter applies, even for a kind that narrows by key: a tag left
    // beside an empty text is ignored.
    if (panel.partnerOn && !panel.partnerText.isEmpty()) {
        if (kind_.picker.byKey)
            c.partnerId = panel.partnerTag;
        else
            c.extras.insert(NameExtra, panel.partnerText);
    }
    if (!kind_.roles.items.isEmpty())
        c.extras.insert(RoleExtra, panel.role);
    // Blanks are a text like any other: only an empty box adds nothing.
    if (kind_.productText && panel.productOn && !panel.productText.isEmpty())
        c.extras.insert(ProductExtra, panel.productText);
    return c;
}

ReportConditions ReportFrameModel::FirstShow(const QDate& today) const {
    ReportConditions c = kind_.dateRange ? FirstShowConditions(today) : ReportConditions{};
    if (!kind_.roles.items.isEmpty())
        c.extras.insert(RoleExtra, kind_.roles.defaultItem);
    return c;
}

QString PickedName(const ReportConditions& conditions) {
    return conditions.extras.value(NameExtra).toString();
}

int ChosenRole(const ReportConditions& conditions) {
    return conditions.extras.value(RoleExtra, -1).toInt();
}

QString ProductText(const ReportConditions& conditions) {
    return conditions.extras.value(ProductExtra).toString();
}

int BillTypeOf(const ReportConditions& conditions) {
    return conditions.extras.value(BillTypeExtra, 0).toInt();
}

ReportConditions WithBillType(ReportConditions conditions, int billType) {
    conditions.extras.insert(BillTypeExtra, billType);
    return conditions;
}

QString ReportFrameModel::ShowDateTypeCaption(const QString& dateTypeCaption, int role) const {
    if (!kind_.dateTypeTitle)
        return QString();
    return kind_.roles.items.value(role) + QStringLiteral("按") + dateTypeCaption +
           QStringLiteral("统计");
}

QString ReportFrameModel::PickerLabel(int role) const {
    if (kind_.roles.items.isEmpty())
        return kind_.picker.label;
    return kind_.roles.items.value(role) + QStringLiteral("：");
}

QString ReportFrameModel::PickFilter(int role) const {
    if (kind_.roles.items.isEmpty())
        return kind_.partnerPickFilter;
    const QString flag = kind_.roles.staffFlags.value(role);
    return flag.isEmpty() ? QString() : flag + QStringLiteral("=1");
}

void ReportFrameModel::DrawReportCell(const GridCellContext& cell, GridCellStyle& style) const {
    const QString zero = QStringLiteral("0");
    // The comparison is of text, not number: "0.00" is not zero here and keeps its rule colour.
    const bool isZero = cell.valueText == zero;
    for (const ReportColourRule& rule : kind_.colours) {
        bool hit = rule.fields.contains(cell.field, Qt::CaseInsensitive);
        for (const QString& part : rule.fieldParts)
            hit = hit || cell.field.contains(part, Qt::CaseInsensitive);
        if (hit) {
            if (!isZero || rule.zeroToo)
                SetCellFontColor(style, rule.colourKind, cell.valueText);
            // The first rule that names the field ends the search, even if it coloured nothing
            // because the value was zero, so the order of the kind's rules matters.
            break;
        }
    }
    // Runs after the rules, so grey overrides a colour that zeroToo gave. An empty greyFieldPart
    // is contained in every field name, so then each "0" outside greyExempt turns grey. Exemptions
    // match the whole name, greyFieldPart any stretch of it.
    if (!isZero || kind_.greyExempt.contains(cell.field, Qt::CaseInsensitive) ||
        !cell.field.contains(kind_.greyFieldPart, Qt::CaseInsensitive))
        return;
    style.textColor = QColor(128, 128, 128);
    if (kind_.greyPlain)
        style.bold = false;
}

bool ReportFrameModel::DrillsByName() const {
    return !kind_.drillDown.nameColumn.isEmpty() || !kind_.roles.items.isEmpty();
}

ReportConditions ReportFrameModel::drillDownConditions() const {
    // The extras are the report's own searches (a picked name, the role, the product text, the
    // bill type): they chose the report's rows, and the list knows none of them. It takes the
    // clicked row's name, role column or product instead.
    ReportConditions c = conditions_;
    c.extras.clear();
    return c;
}

DetailListRequest ReportFrameModel::MakeDetailRequest(int partnerId, const QString& name,
                                                      bool grouped, int groupItem) const {
    DetailListRequest r;
    // A side of -1 adds nothing: a base mode of 2 stays 2 for side -1 or 0 and becomes 3 for side
    // 1.
    r.mode = kind_.drillDown.mode + std::max(kind_.side, 0);
    r.conditions = drillDownConditions();
    if (DrillsByName()) {
        // The role of the last run, not the panel's: the rows on screen were summed by it.
        r.billNameColumn = kind_.roles.items.isEmpty()
                               ? kind_.drillDown.nameColumn
                               : kind_.roles.billColumns.value(ChosenRole(conditions_));
        r.billName = name;
        r.inForceOnly = true;
        return r;
    }
    r.partnerId = partnerId;
    // The name comes from the fixed list behind DrillGroupNameOfItem, not from the kind's own
    // grouping columns; an item outside 0 to 2 leaves it empty.
    if (kind_.drillDown.groupField && grouped)
        r.groupField = DrillGroupNameOfItem(groupItem);
    return r;
}

DetailListRequest ReportFrameModel::MakeProductRequest(qint64 goodsId) const {
    DetailListRequest r;
    r.mode = kind_.drillDown.mode;
    r.conditions = drillDownConditions();
    r.goodsId = goodsId;
    r.inForceOnly = true;
    return r;
}

QString ReportFrameModel::GroupColumn(bool grouped, int groupItem) const {
    if (!grouped)
        return QString();
    const ReportGrouping& g = kind_.grouping;
    // Without items the first column applies whatever groupItem says; otherwise an item out of
    // range, such as -1, gives an empty name.
    return g.columns.value(g.items.isEmpty() ? 0 : groupItem);
}

// Gives each column a key of band position, sub-band and layout index, sorts by it and appends the
// columns without a place. For PartnerPeriods, the layout 本期/应付, empty, 本期/应收 yields the keys
// (0,1,0), (1,0,1) and (0,0,2), so the order becomes 本期/应收, 本期/应付, then the partner column.
QVector<GridColumnSpec> ReportFrameModel::PlaceInBands(QVector<GridColumnSpec> columns) const {
    const BandPlan& plan = kind_.bands;
    if (plan.kind == BandPlanKind::None) {
        for (GridColumnSpec& c : columns)
            c.band.clear(), c.subBand.clear();
        return columns;
    }
    // Each column gets its band and sub-band captions and a place: the band's position (by
    // first appearance), the sub-band's (0 first, 1 second) and its own running position.
    struct Placed {
        int band, sub, order;
        GridColumnSpec column;
    };
    QStringList bandOrder;
    QHash<QString, QString> subCaptions; // band + '\n' + slot -> caption of its first column
    QString thirdCaption;
    QVector<Placed> placed;
    QVector<GridColumnSpec> hidden;
    for (int i = 0; i < columns.size(); ++i) {
        GridColumnSpec c = columns[i];
        const QString name = c.band;
        const QString subName = c.subBand;
        c.band.clear();
        c.subBand.clear();
        int sub = 0;
        if (name.isEmpty()) {
            c.band = plan.kind == BandPlanKind::PartnerPeriods ? PartnerBand : plan.firstCaption;
        } else if (plan.kind == BandPlanKind::PartnerPeriods && isPeriodBand(name)) {
            c.band = name;
            // Only the exact name 应收 takes slot 0; every other name, an empty one included, shares
            // slot 1 under the caption of the first column that landed there.
            sub = subName == ReceivableSubBand ? 0 : 1;
            const QString key = name + '\n' + QString::number(sub);
            if (!subCaptions.contains(key))
                subCaptions.insert(key, subName);
            c.subBand = subCaptions.value(key);
        } else if (plan.kind == BandPlanKind::ThreeSlots) {
            if (name == plan.secondGroup) {
                c.band = name;
            } else {
                // The first name that is neither empty nor secondGroup captions the third band,
                // and columns with further names join it: groups A and then B both stand under A.
                if (thirdCaption.isEmpty())
                    thirdCaption = name;
                c.band = thirdCaption;
            }
        } else {
            // Reached only under PartnerPeriods, by a name other than its three periods. The
            // column stays in the result, invisible, instead of being dropped.
            c.visible = false;
            hidden.push_back(c);
            continue;
        }
        if (!bandOrder.contains(c.band))
            bandOrder << c.band;
        placed.push_back({int(bandOrder.indexOf(c.band)), sub, i, c});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return std::tie(a.band, a.sub, a.order) < std::tie(b.band, b.sub, b.order);
    });
    QVector<GridColumnSpec> out;
    for (const Placed& p : placed)
        out.push_back(p.column);
    out += hidden;
    return out;
}

BandLook ReportFrameModel::BandLookOf(const QString& band, int level) const {
    if (level > 0)
        return BandLook::Sub;
    if (band == FixedBand())
        return BandLook::Fixed;
    // Under ThreeSlots the third band is a top-level band drawn in the sub-band look; only
    // secondGroup gets the top look.
    if (kind_.bands.kind == BandPlanKind::ThreeSlots && band != kind_.bands.secondGroup)
        return BandLook::Sub;
    return BandLook::Top;
}

QString ReportFrameModel::FixedBand() const {
    switch (kind_.bands.kind) {
    case BandPlanKind::PartnerPeriods:
        return PartnerBand;
    case BandPlanKind::ThreeSlots:
        return kind_.bands.firstCaption;
    case BandPlanKind::None:
        break;
    }
    return QString();
}

QString ReportFrameModel::PrintTitle(const QString& companyName) const {
    return companyName + kind_.caption + '(' + IsoDay(conditions_.firstDay) + QStringLiteral("至") +
           IsoDay(conditions_.lastDay) + ')';
}

ReportKind NamedReportKind(const QString& caption, const QString& button,
                           const QString& browseRight, const QString& exportRight) {
    return {.caption = caption,
            .button = button,
            .gridName = caption,
            .module = caption,
            .browseRight = browseRight,
            .exportRight = exportRight};
}

QVector<GridImageComboItem> BillTypeComboItems() {
    return {{.value = 0, .description = QStringLiteral("应收单")},
            {.value = 1, .description = QStringLiteral("应付单")}};
}

QString GroupColumnOfItem(int item) {
    static const QStringList columns{QStringLiteral("by_companytype"), QStringLiteral("ywy_name"),
                                     QStringLiteral("department_name")};
    return columns.value(item);
}

QString DrillGroupNameOfItem(int item) {
    const QString column = GroupColumnOfItem(item);
    // Turns ywy_name into by_ywy_name and leaves by_companytype as it is, since it has the prefix
    // already. Empty stays empty rather than becoming a bare prefix.
    return column.isEmpty() || column.startsWith(QStringLiteral("by_"))
               ? column
               : QStringLiteral("by_") + column;
}

ReportQueryResult RunReportQuery(const ReportKind& kind, const ReportConditions& conditions,
                                 const QDate& today, MemTable& rows) {
    // Calling an empty std::function would throw, so a kind without a query reports failure
    // instead and leaves rows untouched.
    if (!kind.query)
        return {.failed = true};
    return kind.query(conditions, today, rows);
}

} // namespace arap

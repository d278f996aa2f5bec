#include "shell/XT_WarnListModel.h"

#include "app/CellColors.h"
#include "app/Globals.h"
#include "data/GridColumnBuilder.h"
#include "platform/memtable/MemTable.h"

namespace arap {

namespace {
bool isLabel(const GridSummarySpec& s, const QString& text) {
    return s.enabled && s.kind == GridSummaryKind::Count && s.format == text;
}

GridSummarySpec countLabel(const QString& text) {
    return {.enabled = true, .kind = GridSummaryKind::Count, .format = text};
}
} // namespace

SqlCondition DueReminderCondition(const DueReminderFilter& filter) {
    SqlCondition c{QStringLiteral("1=1"), {}};
    if (!filter.partnerText.isEmpty()) {
        c.text += QStringLiteral(" and a.companyid=?");
        c.params << filter.partnerId;
    }
    if (filter.billTypeItem > 0) {
        c.text += QStringLiteral(" and a.billtype=?");
        c.params << filter.billTypeItem - 1;
    }
    c.text += filter.containInvoice
                  ? QStringLiteral(" and a.billstate=0 and (a.j_w_amt>0 or a.p_w_amt>0)")
                  : QStringLiteral(" and a.billstate=0 and a.j_w_amt>0");
    // Due on or before the last day of the horizon: a date compared with the day after it, so
    // that a due date with a time of day still counts, and the index on the due date serves.
    const int days = filter.ysahead >= 0 ? filter.ysahead + 1 : 0;
    c.text += QStringLiteral(" and a.limitdate is not null and a.limitdate<>'' and a.limitdate<?");
    c.params << filter.cutoff.addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
    return c;
}

void LoadDueReminders(const DueReminderFilter& filter, MemTable& rows) {
    const SqlCondition c = DueReminderCondition(filter);
    SelectIntoMemTable(SaleView.from, rows, c.text, QStringLiteral("a.limitdate asc"),
                       SaleView.fields, c.params);
}

QVector<GridColumnSpec> DueReminderColumns(const MemTable& layout, bool grouped) {
    QVector<GridColumnSpec> columns =
        BuildGridColumns(layout, {.footerSummaries = false, .groupSummaries = grouped});
    for (GridColumnSpec& c : columns)
        if (c.editor == GridEditorKind::ImageComboBox &&
            c.field.compare(QLatin1String("billtype"), Qt::CaseInsensitive) == 0)
            c.imageItems = {{0, -1, QStringLiteral("应收单")}, {1, -1, QStringLiteral("应付单")}};
    if (!columns.isEmpty()) {
        GridColumnSpec& first = columns.first();
        if (!first.group.enabled || isLabel(first.group, QStringLiteral("小计")))
            first.footer = countLabel(QStringLiteral("合计"));
    }
    return columns;
}

QStringList DueReminderGroupFields(bool grouped) {
    return grouped ? QStringList{QStringLiteral("billtype"), QStringLiteral("by_companyname")}
                   : QStringList{};
}

void DrawDueReminderCell(const GridCellContext& cell, GridCellStyle& style) {
    const QString field = cell.field.toLower();
    const QString& text = cell.valueText;
    const bool zero = text == QLatin1String("0");
    if (field == QLatin1String("j_w_amt"))
        SetCellFontColor(style, 7, text);
    if (field == QLatin1String("p_w_amt") && !zero)
        SetCellFontColor(style, 7, text);
    if ((field == QLatin1String("l_t_amt") || field == QLatin1String("a_t_amt") ||
         field == QLatin1String("x_y_amt")) &&
        !zero)
        SetCellFontColor(style, 2, text);
    if (field == QLatin1String("by_limitdays")) {
        if (text.contains(QStringLiteral("已逾期"))) {
            style.textColor = QColor(255, 0, 0);
            style.bold = true;
        } else if (text.contains(QStringLiteral("剩余"))) {
            style.textColor = QColor(0, 128, 128);
            style.bold = true;
        }
    }
    if ((field.contains(QLatin1String("_amt")) || field.contains(QLatin1String("_qty"))) && zero)
        style.textColor = QColor(128, 128, 128);
}

} // namespace arap

#include "shell/XT_WarnListModel.h"

#include "app/CellColors.h"
#include "app/ErrorLog.h"
#include "app/Globals.h"
#include "app/PagedSelect.h"
#include "data/GridColumnBuilder.h"
#include "platform/db/Database.h"
#include "platform/grid/GridSummary.h"
#include "platform/memtable/MemTable.h"

namespace arap {

namespace {
bool isLabel(const GridSummarySpec& s, const QString& text) {
    return s.enabled && s.kind == GridSummaryKind::Count && s.format == text;
}

GridSummarySpec countLabel(const QString& text) {
    return {.enabled = true, .kind = GridSummaryKind::Count, .format = text};
}

// The group fields as the grid names them, and the page's key column.
const char* const kBillTypeField = "billtype";
const char* const kPartnerField = "by_companyname";

QString dueGroupKey(const QVariantList& values) {
    QStringList parts;
    for (const QVariant& v : values)
        parts << (v.isNull() ? QStringLiteral("\x01") : v.toString());
    return parts.join(QChar(0x1f));
}

// A summary of one column over some bills, as the database gave it for one group, folded into
// the summary of the groups above it the way the grid folds rows.
struct DueColumnFold {
    GridSummaryKind kind = GridSummaryKind::None;
    GridSummaryAccumulator sum{GridSummaryKind::Sum};
    GridSummaryAccumulator extreme{GridSummaryKind::None};
    qint64 rows = 0;
    qint64 values = 0;

    explicit DueColumnFold(GridSummaryKind k) : kind(k), extreme(k) {}
    void add(qint64 groupRows, const QVariant& groupSum, qint64 groupValues,
             const QVariant& groupExtreme) {
        rows += groupRows;
        values += groupValues;
        sum.add(groupSum);
        extreme.add(groupExtreme);
    }
    QVariant result() const {
        switch (kind) {
        case GridSummaryKind::Count:
            return QVariant(rows);
        case GridSummaryKind::Sum:
            return sum.result();
        case GridSummaryKind::Average:
            return values > 0 ? QVariant(sum.result().toDouble() / double(values)) : QVariant();
        case GridSummaryKind::Max:
        case GridSummaryKind::Min:
            return extreme.result();
        default:
            return QVariant();
        }
    }
};

// The group summaries of every bill the filter lists: one statement grouped by bill type and
// partner name; the bill types' summaries are folded from their partners'. Only columns of the
// list's own result (`resultFields`) are summed.
DueReminderGroupTotals readGroupTotals(const DueReminderFilter& filter,
                                       const QVector<GridColumnSpec>& columns,
                                       const QStringList& resultFields) {
    DueReminderGroupTotals totals;
    QStringList select{QString::fromLatin1(kBillTypeField), QString::fromLatin1(kPartnerField),
                       QStringLiteral("count(1)")};
    QVector<int> summed;
    for (int c = 0; c < columns.size(); ++c) {
        const GridColumnSpec& column = columns[c];
        if (!column.group.enabled || column.group.kind == GridSummaryKind::None)
            continue;
        const int at = int(resultFields.indexOf(column.field.toLower()));
        if (at < 0)
            continue;
        const QString& f = resultFields[at];
        const QString extreme =
            column.group.kind == GridSummaryKind::Max ? QStringLiteral("max") : QStringLiteral("min");
        select << QStringLiteral("sum(") + f + ')' << QStringLiteral("count(") + f + ')'
               << extreme + '(' + f + ')';
        summed << c;
    }
    const SqlCondition where = DueReminderCondition(filter);
    const QString statement = QStringLiteral("select ") + select.join(',') +
                              QStringLiteral(" from (") +
                              BuildSelectText(SaleView.from, where.text, QString(),
                                              SaleView.fields, false) +
                              QStringLiteral(") group by ") +
                              QString::fromLatin1(kBillTypeField) + ',' +
                              QString::fromLatin1(kPartnerField);
    db::Connection connection(PoolDataDef);
    db::Statement rows = connection.prepare(statement);
    rows.bindAll(where.params);
    QHash<QString, QVector<DueColumnFold>> sides;
    while (rows.step()) {
        const QVariant billType = rows.value(0);
        const qint64 groupRows = rows.value(2).toLongLong();
        QVector<QVariant>& group = totals.byGroup[dueGroupKey({billType, rows.value(1)})];
        group.resize(columns.size());
        const QString sideKey = dueGroupKey({billType});
        auto side = sides.find(sideKey);
        if (side == sides.end()) {
            QVector<DueColumnFold> folds;
            for (int c : summed)
                folds << DueColumnFold(columns[c].group.kind);
            side = sides.insert(sideKey, folds);
        }
        for (int i = 0; i < summed.size(); ++i) {
            const QVariant sum = rows.value(3 + 3 * i);
            const qint64 values = rows.value(4 + 3 * i).toLongLong();
            const QVariant extreme = rows.value(5 + 3 * i);
            DueColumnFold one(columns[summed[i]].group.kind);
            one.add(groupRows, sum.isNull() ? sum : QVariant(sum.toDouble()), values, extreme);
            group[summed[i]] = one.result();
            (*side)[i].add(groupRows, sum.isNull() ? sum : QVariant(sum.toDouble()), values,
                           extreme);
        }
    }
    for (auto side = sides.cbegin(); side != sides.cend(); ++side) {
        QVector<QVariant>& group = totals.byGroup[side.key()];
        group.resize(columns.size());
        for (int i = 0; i < summed.size(); ++i)
            group[summed[i]] = side.value()[i].result();
    }
    return totals;
}
// The order term of a sorted column: the bill's own column or the partner's name where the
// field is one (so the page is found key first), else the view's column by its name; a field
// the view lacks (the layout is data) sorts nothing. Nulls first, numbers, then texts in the
// grid's Chinese order.
QString dueSortTerm(const QString& field, bool descending) {
    const QString direction = descending ? QStringLiteral(" desc") : QStringLiteral(" asc");
    const QString name = field.toLower();
    if (name == QLatin1String(kPartnerField))
        return QStringLiteral("b.name collate ZH") + direction;
    db::Connection connection(PoolDataDef);
    if (connection.hasColumn(QStringLiteral("ss_sale"), name))
        return QStringLiteral("a.") + name + QStringLiteral(" collate ZH") + direction;
    db::Statement view = connection.prepare(
        BuildSelectText(SaleView.from, QStringLiteral("0"), QString(), SaleView.fields, false));
    for (int i = 0; i < view.columnCount(); ++i)
        if (view.columnName(i).toLower() == name)
            return view.columnName(i) + QStringLiteral(" collate ZH") + direction;
    return QString();
}
} // namespace

QVariant DueReminderGroupTotals::value(const QVariantList& values, int column) const {
    const auto group = byGroup.constFind(dueGroupKey(values));
    return group == byGroup.constEnd() ? QVariant() : group->value(column);
}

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

QString DueReminderOrder(bool grouped, const QString& sortTerm) {
    // The grid sorts its groups by value, names in Chinese order ignoring case, and keeps the
    // rows of a group in the order they came.
    QString order = grouped ? QStringLiteral("a.billtype asc,b.name collate ZH asc,") : QString();
    if (!sortTerm.isEmpty())
        order += sortTerm + ',';
    return order + QStringLiteral("a.limitdate asc,a.saleid asc");
}

void LoadDueReminders(const DueReminderFilter& filter, bool grouped, MemTable& rows) {
    DueReminderPage page;
    LoadDueReminderPage({.filter = filter, .grouped = grouped, .fetchMode = 0}, page);
    rows.takeFrom(std::move(page.rows));
}

void LoadDueReminderPage(const DueReminderLoad& load, DueReminderPage& page) {
    const SqlCondition c = DueReminderCondition(load.filter);
    QString sortTerm;
    if (!load.sortField.isEmpty()) {
        try {
            sortTerm = dueSortTerm(load.sortField, load.sortDescending);
        } catch (const db::DbError& e) {
            WriteErrorLog(QStringLiteral("A_10000"), e.text());
        }
    }
    page.totals = PagedSelect(page.rows, load.fetchMode, SaleView.from, SaleView.fields,
                              DueReminderOrder(load.grouped, sortTerm), load.pageNo,
                              load.pageSize, c.text, c.params);
    if (!load.grouped || !page.rows.isActive())
        return;
    QStringList resultFields;
    for (const MemTable::Field& f : page.rows.fields())
        resultFields << f.name.toLower();
    try {
        page.groups = readGroupTotals(load.filter, load.columns, resultFields);
    } catch (const db::DbError& e) {
        page.rows.close();
        WriteErrorLog(QStringLiteral("A_10000"), e.text());
    }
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

#pragma once
#include "data/SelectBuilder.h"
#include "platform/grid/GridSortKeys.h"
#include "platform/grid/GridTypes.h"
#include "platform/memtable/MemTable.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <map>

namespace arap {

struct SettingValues;

/// The layout name of the due-reminder grid.
inline const QString DueReminderGridName = QStringLiteral("应收应付到期提醒");

/// What the due-reminder list is filtered by, taken from the window when a load starts.
struct DueReminderFilter {
    QDate cutoff;               ///< 截止日期
    QString partnerText;        ///< the partner box's text; empty: every partner
    int partnerId = 0;          ///< the partner box's key
    int billTypeItem = 0;       ///< 0 全部, 1 应收 (billtype 0), 2 应付 (billtype 1)
    bool containInvoice = true; ///< also bills whose only open part is not yet invoiced
    int ysahead = 0;            ///< days the reminders look ahead of the cut-off date
};

/// The condition of the list, every value bound: in force, a due date, an open amount (or,
/// with the invoice switch, an amount not yet invoiced), the partner and bill type asked for,
/// and a due date no later than `ysahead` days after the cut-off day (or before the cut-off
/// day when `ysahead` is negative).
SqlCondition DueReminderCondition(const DueReminderFilter& filter);

/// The order of the list, the one the grid shows: with `grouped` by bill type and partner name
/// (Chinese order, case ignored) first, as the grid groups them; then by `sortTerm` (the column
/// the operator sorted by, with its direction; empty: none); then by due date, and bills of one
/// due date by key.
QString DueReminderOrder(bool grouped, const QString& sortTerm = QString());

/// Fills `rows` with every bill due by `filter` through the bill view, in the order of
/// DueReminderOrder. A failed query is logged ("A_10000") and leaves `rows` closed. Worker thread.
void LoadDueReminders(const DueReminderFilter& filter, bool grouped, MemTable& rows);

/// The group summaries of the whole list, by group, whatever part of it a page shows.
struct DueReminderGroupTotals {
    /// The group of `values` (bill type, or bill type and partner name; none: the whole list)
    /// and its summaries of the summed columns, in the order of `summedAt`'s places: a list of
    /// thousands of partners has as many groups, and a value for every column of each would take
    /// more memory than the list's rows.
    QHash<QString, QVector<QVariant>> byGroup;
    /// Each column's place among a group's summaries; -1 for a column not summed.
    QVector<int> summedAt;
    /// Each partner name the list holds and the name its group is kept under: names that
    /// differ in letter case alone are one partner's group, as the grid groups them.
    std::map<QString, QString, SortTextLess> partnerNames;
    /// The kind each column was summed by (its group summary's when grouped, else its
    /// footer's); None for a column not summed.
    QVector<GridSummaryKind> kinds;
    /// The summary of `column` for the group of `values`; null when the list has no such group.
    QVariant value(const QVariantList& values, int column) const;
    /// The whole list's summary of `column` when it was summed by `kind`, else null.
    QVariant whole(int column, GridSummaryKind kind) const;
};

/// One load of the list, taken on the GUI thread.
struct DueReminderLoad {
    DueReminderFilter filter;
    bool grouped = true;
    int fetchMode = 1; ///< 1 one page, 0 every row
    int pageNo = 1;
    int pageSize = 30;
    /// The grid's columns: those with a group summary are summed over the whole list.
    QVector<GridColumnSpec> columns;
    /// The field the operator sorted the list by (empty: none), and its direction. Ordered as
    /// the grid sorts: nulls first, then numbers, then texts in Chinese order ignoring case.
    QString sortField;
    bool sortDescending = false;
};

/// What a load found: its rows, the row and page counts of the whole list and, when grouped,
/// the group summaries of the whole list.
struct DueReminderPage {
    MemTable rows;
    SelectTotals totals;
    DueReminderGroupTotals groups;
};

/// Reads the page (or every row) a load asks for, in the order of DueReminderOrder, and the
/// summaries of every bill the filter lists (by group when grouped, and the whole list's for
/// the footer), computed by the database. A failed query is
/// logged ("A_10000") and leaves the rows closed. Worker thread.
void LoadDueReminderPage(const DueReminderLoad& load, DueReminderPage& page);

/// The grid's columns from its layout rows: footer summaries, group summaries only when
/// `grouped`, "billtype"
/// shown as 应收单/应付单, the first column labelled "小计" (grouped) and "合计" unless it carries
/// a group summary of its own. Display formats resolve with `settings`, or without them with
/// the session state's on the GUI thread.
QVector<GridColumnSpec> DueReminderColumns(const MemTable& layout, bool grouped,
                                           const SettingValues* settings = nullptr);

/// The fields the list groups by when grouped: bill type, then partner.
QStringList DueReminderGroupFields(bool grouped);

/// The cell colours of the list: open balances and invoices, amounts, the due state in red
/// (overdue) or teal (days left), zero amounts and quantities grey.
void DrawDueReminderCell(const GridCellContext& cell, GridCellStyle& style);

} // namespace arap

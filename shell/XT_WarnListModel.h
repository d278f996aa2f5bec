#pragma once
#include "app/SelectBuilder.h"
#include "platform/grid/GridTypes.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

namespace arap {

class MemTable;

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

/// Fills `rows` with the bills due by `filter` through the bill view, by due date. A failed
/// query is logged ("A_10000") and leaves `rows` closed. Worker thread.
void LoadDueReminders(const DueReminderFilter& filter, MemTable& rows);

/// The grid's columns from its layout rows: group summaries only when `grouped`, "billtype"
/// shown as 应收单/应付单, the first column labelled "小计" (grouped) and "合计" unless it carries
/// a group summary of its own. GUI thread.
QVector<GridColumnSpec> DueReminderColumns(const MemTable& layout, bool grouped);

/// The fields the list groups by when grouped: bill type, then partner.
QStringList DueReminderGroupFields(bool grouped);

/// The cell colours of the list: open balances and invoices, amounts, the due state in red
/// (overdue) or teal (days left), zero amounts and quantities grey.
void DrawDueReminderCell(const GridCellContext& cell, GridCellStyle& style);

} // namespace arap

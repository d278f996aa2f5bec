#pragma once
#include "reports/ReportKind.h"

#include <QString>
#include <QVariantList>

namespace arap {

/// One report statement in the three parts SelectIntoMemTable takes, with the values bound to
/// its placeholders in the order they appear (select list, source, condition).
struct ReportStatement {
    QString fields{};
    QString from{};
    QString where{};
    QVariantList params{};
    /// The whole statement as it runs (order "a.tablecode asc").
    QString text() const;
};

// Every amount the three partner reports sum is summed with `amount_sum` (platform/db/AmountSum.h),
// as the partner totals are, so that a ledger beside the partner list shows the same figures.

/// The partner ledger of a side (0 receivable, 1 payable): one row per partner of the side in
/// use with its bills', receipts' (payments') and invoices' sums over the range.
ReportStatement LedgerStatement(int side, const ReportConditions& conditions);
/// The ageing table of a side: partners of the side with an open total, their open amounts
/// split by the age of the posting date on `today` and the part past its due date.
ReportStatement AgeingStatement(int side, const ReportConditions& conditions, const QDate& today);
/// The summary ledger: every partner in use with the opening, period and closing amounts of
/// both sides.
ReportStatement SummaryStatement(const ReportConditions& conditions);

/// Runs a statement into `rows` (see RunReportQuery).
ReportQueryResult RunReportStatement(const ReportStatement& statement, MemTable& rows);

/// Query steps of the three partner reports (two-sided ones take their side first).
ReportQueryResult RunLedgerQuery(int side, const ReportConditions& conditions, MemTable& rows);
ReportQueryResult RunAgeingQuery(int side, const ReportConditions& conditions, const QDate& today,
                                 MemTable& rows);
ReportQueryResult RunSummaryQuery(const ReportConditions& conditions, MemTable& rows);

/// The ledger's row filter: with `checked`, a partner shows when any of its eleven amounts is
/// not zero; otherwise every partner shows.
GridRowFilter ApplyLedgerRowFilter(bool checked);
/// The summary ledger's row filter: with `checked`, a partner shows when any of its 22 balance,
/// loss, abnormal, receipt, payment and invoice amounts is not zero.
GridRowFilter ApplySummaryRowFilter(bool checked);

} // namespace arap

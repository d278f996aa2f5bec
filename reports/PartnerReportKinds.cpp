/*
 * Describes the partner reports as ReportKind values: captions, rights, colours, drill-down and
 * the query to run. The two-sided reports get their common part from one helper and then add their
 * own settings, while the summary ledger fills in everything itself. Field names in the colour
 * rules must match the aliases assigned by the statement behind the query.
 */
#include "reports/PartnerReportKinds.h"

#include "reports/PartnerLedgerQueries.h"

namespace arap {

namespace {

/// The kind of a two-sided report: the captions, rights and grid name by side.
ReportKind sided(int side, const QString& receivable, const QString& payable,
                 const QString& receivableButton, const QString& payableButton,
                 const QString& receivableModule, const QString& payableModule) {
    // As in the statements, any side other than 0 is payable.
    ReportKind k;
    k.side = side;
    k.caption = side == 0 ? receivable : payable;
    k.button = side == 0 ? receivableButton : payableButton;
    // Derived from the caption, so a new caption also changes the grid name: 应收总账 gives 应收总账统计.
    k.gridName = k.caption + QStringLiteral("统计");
    k.module = k.caption;
    // The code is "01", the module's three digits and a two-digit suffix. Module "026" gives
    // "0102602" for browsing and "0102606" for export.
    k.browseRight = QStringLiteral("01") + (side == 0 ? receivableModule : payableModule) +
                    QStringLiteral("02");
    k.exportRight = QStringLiteral("01") + (side == 0 ? receivableModule : payableModule) +
                    QStringLiteral("06");
    // The same partner flags as in the statements, but without the alias "a.".
    k.partnerPickFilter = side == 0 ? QStringLiteral("khflag=1") : QStringLiteral("csflag=1");
    return k;
}

} // namespace

ReportKind LedgerKind(int side) {
    ReportKind k = sided(side, QStringLiteral("应收总账"), QStringLiteral("应付总账"),
                         QStringLiteral("B_T_YSZZ"), QStringLiteral("B_T_YFZZ"),
                         QStringLiteral("026"), QStringLiteral("028"));
    k.rowFilter = ApplyLedgerRowFilter;
    k.colours = {
        {.fields = {"by_j_w_amt", "by_p_w_amt"}, .colourKind = 7},
        {.fields = {"by_j_yj_amt", "by_p_yj_amt", "by_l_t_amt", "by_a_t_amt", "by_x_y_amt"},
         .colourKind = 2}};
    k.drillDown = {.mode = 0, .groupField = true};
    // The side is captured by value because the function object is used after this call has
    // returned. The day goes unused, as the ledger depends only on the conditions.
    k.query = [side](const ReportConditions& c, const QDate&, MemTable& rows) {
        return RunLedgerQuery(side, c, rows);
    };
    return k;
}

ReportKind AgeingKind(int side) {
    ReportKind k = sided(side, QStringLiteral("应收账龄表"), QStringLiteral("应付账龄表"),
                         QStringLiteral("B_T_YSZLB"), QStringLiteral("B_T_YFZLB"),
                         QStringLiteral("027"), QStringLiteral("029"));
    k.dateRange = false;
    k.dateTypeTitle = false;
    k.runAtFoot = true;
    k.colours = {{.fields = {"by_j_w_amt", "by_limitamt"}, .colourKind = 2}};
    k.drillDown = {.mode = 2, .groupField = false};
    // The only query of the three that passes on the day, from which the ages are counted.
    k.query = [side](const ReportConditions& c, const QDate& today, MemTable& rows) {
        return RunAgeingQuery(side, c, today, rows);
    };
    return k;
}

ReportKind SummaryLedgerKind() {
    ReportKind k;
    k.caption = QStringLiteral("应收应付汇总账");
    k.button = QStringLiteral("B_T_YSYFHZZ");
    k.gridName = QStringLiteral("应收应付汇总账统计");
    k.module = k.caption;
    // Written out in full, with the same structure as the codes of the two-sided reports, here for
    // module "024".
    k.browseRight = QStringLiteral("0102402");
    k.exportRight = QStringLiteral("0102406");
    k.printRight = QStringLiteral("0102407");
    k.exportLogCode = QStringLiteral("gridtofile_10001");
    k.dateRangeLocked = true;
    k.rowFilter = ApplySummaryRowFilter;
    k.bands = {.kind = BandPlanKind::PartnerPeriods};
    k.colours = {
        {.fields = {"by_bq_ys_t_amt", "by_bq_sk_t_amt", "by_bq_yf_t_amt", "by_bq_fk_t_amt"},
         .fieldParts = {"l_amt", "a_amt", "x_amt"},
         .colourKind = 2}};
    k.drillDown = {.mode = 8, .groupField = true};
    // Nothing is captured, since this report covers both sides at once.
    k.query = [](const ReportConditions& c, const QDate&, MemTable& rows) {
        return RunSummaryQuery(c, rows);
    };
    return k;
}

} // namespace arap

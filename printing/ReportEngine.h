#pragma once
#include "printing/ReportTemplate.h"

#include <QVector>

namespace arap {

class ReportDataSets;

/// A page of a prepared report: the objects as they print, with their texts worked out and
/// their places in 1/96 inch from the paper's top left.
struct PreparedPage {
    QVector<ReportObject> items;
};

/// The pages of one or more prepared templates, with the paper of the first.
struct PreparedReport {
    ReportPageSetup page;
    QVector<PreparedPage> pages;
    /// Folder of the picture files the templates name (the program's Print folder).
    QString pictureFolder;
    /// What the report is, for the files it is written to (a PDF's title, a proposed file name);
    /// set by whoever prepares it, empty when it has none.
    QString title;
};

/// Paper size in 1/96 inch, turned for landscape.
QSizeF ReportPaperSize(const ReportPageSetup& page);

/// Prepares `report` over `data` into `into`: the report title once, the page header at the top
/// and the page footer at the foot of every page, a master band per row of set 1 followed by the
/// detail band per line of set 2, lines that overflow continuing on a new page, the summary at
/// the end. A growing band (ReportBand::stretch) takes its height from its texts first, so a
/// row that no longer fits goes whole onto the next page, and one taller than a page goes on
/// over the pages after, cut where its texts' lines end, each line printed once. With `append` the pages follow those already in `into`; otherwise they replace them.
/// The on-start expressions run first (DefineDataSort sorts `data`). Throws
/// ReportExpressionError for an expression that cannot run; `into` then keeps what it held.
void PrepareReport(const ReportTemplate& report, ReportDataSets& data, PreparedReport& into,
                   bool append = false);

/// Reads, without running them, the expressions `report` runs when it prints (the on-start ones,
/// the memos and check boxes of its shown bands); throws ReportExpressionError naming the object
/// of the first that cannot be read.
void CheckReportExpressions(const ReportTemplate& report);

} // namespace arap

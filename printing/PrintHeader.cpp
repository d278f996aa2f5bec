/*
 * Writes the company name and custom header into a loaded template, either into its title memos or
 * as one new memo placed in a band. The second way runs only when the template has no header memo
 * of its own and its master bands do not rule it out.
 */
#include "printing/PrintHeader.h"
#include "printing/ReportEngine.h"
#include "printing/ReportTemplate.h"

#include <cmath>

namespace arap {

void ApplyPrintHeader(const PrintHeader& header, ReportTemplate& report) {
    const QString headerText = header.companyName + header.customHeader;
    bool hasHeaderMemo = false;
    for (const char* name : {"Title1", "Title2", "Title3", "Title4"}) {
        if (ReportObject* memo = report.findObject(QLatin1String(name))) {
            // With company "甲公司" and custom header "送货单", an empty memo becomes "甲公司送货单"; a memo
            // reading "对账单" becomes "甲公司对账单" and the custom header is not used.
            memo->text = memo->text.isEmpty() ? headerText : header.companyName + memo->text;
            memo->visible = true;
            hasHeaderMemo = true;
        }
    }
    if (hasHeaderMemo || report.findObject(QStringLiteral("Title")) ||
        report.findObject(QStringLiteral("Memo9999")))
        return;
    int masters = 0;
    bool masterHigh = false;
    for (const ReportBand& band : report.bands)
        if (band.kind == ReportBandKind::MasterData) {
            ++masters;
            // Overwritten by each master band, which is harmless because it is read only when
            // there is exactly one. A height of 0.9 truncates to 0 and does not count.
            masterHigh = band.visible && std::trunc(band.height) > 0;
        }
    if (masters == 1 && masterHigh)
        return;

    const QSizeF paper = ReportPaperSize(report.page);
    // Margins are converted from millimetres to 1/96 inch: 10 mm on both sides take 20 * 96 /
    // 25.4, about 75.6 units, off the paper width.
    const double width = paper.width() - (report.page.leftMm + report.page.rightMm) * 96.0 / 25.4;
    ReportObject memo;
    memo.name = QStringLiteral("PrintHeader%1").arg(report.bands.size());
    memo.geometry = QRectF(0, 0, width, 28);
    memo.horizontalAlign = QStringLiteral("center");
    memo.verticalAlign = QStringLiteral("middle");
    memo.fontSize = 16;
    memo.bold = true;
    memo.text = headerText;
    // The outer loop runs over the kinds, so a report title wins over a page header that stands
    // earlier in the template.
    for (const ReportBandKind kind : {ReportBandKind::ReportTitle, ReportBandKind::PageHeader,
                                      ReportBandKind::MasterData, ReportBandKind::PageFooter}) {
        for (ReportBand& band : report.bands) {
            if (band.kind == kind && band.visible && band.height > 0) {
                band.objects.append(memo);
                return;
            }
        }
    }
    // No band to hold it: a page header of the memo's height carries it onto every page.
    ReportBand band;
    band.kind = ReportBandKind::PageHeader;
    band.name = QStringLiteral("PageHeader");
    band.height = 28;
    band.objects = {memo};
    report.bands.prepend(band);
}

} // namespace arap

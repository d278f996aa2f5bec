#include "printing/PrintingWindows.h"
#include "app/ErrorLog.h"
#include "app/Globals.h"
#include "app/SessionState.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/WindowRegistry.h"
#include "bills/BillFrame.h"
#include "platform/db/Database.h"
#include "printing/BillPrinting.h"
#include "printing/PR_PrintCfgList.h"
#include "printing/ReportDesignerWindow.h"
#include "printing/ReportPreviewWindow.h"

namespace arap {

namespace {

/// Catch site of a bill print.
const QString PrintBillFailureCode = QStringLiteral("PrintBill_10001");

} // namespace

bool PrintBill(QWidget* owner, const BillPrintJob& job) {
    const SessionState& session = Session();
    BillPrintOutcome outcome;
    try {
        db::Connection connection(PoolDataDef);
        outcome = PrepareBillPrint(connection, job,
                                   {ProgramFolder, session.CompanyName, session.OperatorName});
    } catch (const std::exception& e) {
        const QString reason = QString::fromUtf8(e.what());
        WriteErrorLog(PrintBillFailureCode, reason);
        ShowMessage(owner, QStringLiteral("打印失败！\n") + reason);
        return false;
    }
    if (!outcome.refusal.isEmpty()) {
        ShowMessage(owner, outcome.refusal);
        return false;
    }
    if (job.design)
        return OpenReportDesigner(owner, outcome);
    if (job.exportImages)
        return outcome.counted;
    try {
        if (session.PrintPreview || job.billKey < 1) {
            ReportPreviewWindow preview(owner, outcome.prepared, outcome.report.page.printerName);
            preview.exec();
        } else {
            PrintPreparedReport(owner, outcome.prepared, outcome.report.page.printerName, false);
        }
    } catch (const std::exception& e) {
        const QString reason = QString::fromUtf8(e.what());
        WriteErrorLog(PrintBillFailureCode, reason);
        ShowMessage(owner, QStringLiteral("打印失败！\n") + reason);
    }
    return outcome.counted;
}

void RegisterPrintingWindows() {
    RegisterCommandRunner(QStringLiteral("B_T_Dypz"), [](QWidget* owner) {
        TFrm_PR_PrintCfgList list(owner);
        list.exec();
        return 0;
    });
    // The bill frames offer only styles of their own kind, so the style tells the bill's table.
    BillFrame::SetPrintBillHook([](QWidget* parent, int billId, int printcfgid) {
        int flag = 0;
        try {
            db::Connection connection(PoolDataDef);
            flag = connection
                       .scalar(QStringLiteral("select flag from pr_printcfg where printcfgid=?"),
                               {printcfgid})
                       .toInt();
        } catch (const std::exception& e) {
            WriteErrorLog(PrintBillFailureCode, QString::fromUtf8(e.what()));
        }
        BillPrintJob job;
        job.billTable = flag >= 2 ? QStringLiteral("ss_charge") : QStringLiteral("ss_sale");
        job.billKey = billId;
        job.printcfgid = printcfgid;
        PrintBill(parent, job);
    });
}

} // namespace arap

#include "printing/PrintingWindows.h"
#include "app/ui/BehindWaitBox.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalRun.h"
#include "app/ui/WindowRegistry.h"
#include "bills/BillFrame.h"
#include "bills/BillQueryHooks.h"
#include "data/DbFailureText.h"
#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "masterdata/Clt_ShowBillInfo.h"
#include "masterdata/MasterListModel.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "printing/BillPrinting.h"
#include "printing/Clt_FrxExport1.h"
#include "printing/PR_PrintCfgList.h"
#include "printing/PrintPictures.h"
#include "printing/ReportDesignerWindow.h"
#include "printing/ReportPreviewWindow.h"

#include <QEventLoop>
#include <QPointer>
#include <QPrinter>
#include <optional>

namespace arap {

namespace {

/// Catch site of a bill print.
const QString PrintBillFailureCode = QStringLiteral("PrintBill_10001");
const QString PrintFailureLead = QStringLiteral("打印失败！\n");
const QString ExportWaitText = QStringLiteral("正在导出打印图片，请稍候......");
const QString CombinedPrintWaitText = QStringLiteral("正在加载打印报表，请稍候......");

std::function<void(QPrinter&)>& directPrinterSetup() {
    static std::function<void(QPrinter&)> setup;
    return setup;
}

BillPrintSession printSession() {
    const SessionState& session = Session();
    return {ProgramFolder, session.CompanyName, session.OperatorName};
}

/// What a print did: its outcome, and the refusal or failure that ended it.
struct PrintAttempt {
    BillPrintOutcome outcome;
    QString refusal;
    QString failure;
    /// The failure's own text, for the error log.
    QString logged;
};

/// Prepares and commits a print on a connection of the calling thread; never throws.
PrintAttempt preparedAttempt(const std::function<BillPrintOutcome(db::Connection&)>& prepare) {
    PrintAttempt attempt;
    try {
        db::Connection connection(PoolDataDef);
        attempt.outcome = prepare(connection);
    } catch (const std::exception& e) {
        attempt.failure = PrintFailureLead + FailureText(e);
        attempt.logged = ErrorLogMessage(e);
        return attempt;
    }
    attempt.refusal = attempt.outcome.refusal;
    return attempt;
}

/// Previews a prepared report or sends it to the printer; a failure of the output comes after
/// the commit, so `outcome.printed` still holds. Nothing is output after a refusal or a failure,
/// nor when every bill is gone.
/// GUI thread.
void outputAttempt(QWidget* owner, PrintAttempt& attempt, bool preview) {
    if (!attempt.refusal.isEmpty() || !attempt.failure.isEmpty() ||
        attempt.outcome.everyBillGone())
        return;
    const BillPrintOutcome& outcome = attempt.outcome;
    try {
        if (preview) {
            ReportPreviewWindow window(owner, outcome.prepared, outcome.report.page.printerName);
            RunModal(window);
        } else if (const auto& setup = directPrinterSetup()) {
            QPrinter printer(QPrinter::HighResolution);
            setup(printer);
            PrintPreparedReport(printer, outcome.prepared);
        } else {
            PrintPreparedReport(owner, outcome.prepared, outcome.report.page.printerName, false);
        }
    } catch (const std::exception& e) {
        attempt.failure = PrintFailureLead + QString::fromUtf8(e.what());
        attempt.logged = ErrorLogMessage(e);
    }
}

/// Prepares and commits a print on the GUI thread's own connection, then outputs it (unless
/// `output` is off).
PrintAttempt preparePrint(QWidget* owner,
                          const std::function<BillPrintOutcome(db::Connection&)>& prepare,
                          bool preview, bool output) {
    PrintAttempt attempt = preparedAttempt(prepare);
    if (output)
        outputAttempt(owner, attempt, preview);
    return attempt;
}

/// The hold of a run over a query's selection: the owner's wait box with `text`, and its list
/// (grid "cxGrid1"), which stops repainting while the run counts its bills' prints behind its
/// back.
std::function<void(bool)> listHold(QWidget* owner, const QString& text) {
    QPointer<DataGrid> grid = owner->findChild<DataGrid*>(QStringLiteral("cxGrid1"));
    return [owner, grid, text](bool on) {
        if (grid && on)
            grid->setUpdatesEnabled(false);
        HoldWaitBox(owner, on, text);
        if (grid && !on)
            grid->setUpdatesEnabled(true);
    };
}

/// Starts a run with `start` (which hands its result to the function it gets) and waits for the
/// result, so that the list's print counts follow what was committed; none when the owner closed
/// meanwhile.
template <class Result>
std::optional<Result> waitForRun(QWidget* owner,
                                 const std::function<void(std::function<void(Result)>)>& start) {
    std::optional<Result> done;
    QEventLoop loop;
    // A closed owner gets no result: the wait ends with it.
    QObject::connect(owner, &QObject::destroyed, &loop, &QEventLoop::quit);
    start([&](Result result) {
        done = std::move(result);
        loop.quit();
    });
    if (!done)
        RunNestedLoop(owner, [&loop] { loop.exec(QEventLoop::ExcludeUserInputEvents); });
    return done;
}

/// "打印" of a bill query: the ticked bills one by one, or as one combined report.
BillPrintResult printQueryBills(QWidget* owner, const BillPrintRequest& request) {
    const BillPrintSession session = printSession();
    const bool preview = Session().PrintPreview;
    BillPrintResult result;
    const auto take = [&result](const PrintAttempt& attempt) {
        result.printed += attempt.outcome.printed;
        result.skipped += attempt.outcome.skipped;
        result.failure = !attempt.refusal.isEmpty() ? attempt.refusal : attempt.failure;
        return result.failure.isEmpty();
    };
    if (request.combined) {
        CombinedBillPrintJob job;
        job.billTable = BillTableOfStyle(request.styleFlag);
        // The combined report puts the last of its selection first; the request is in print
        // order.
        for (auto bill = request.bills.crbegin(); bill != request.bills.crend(); ++bill)
            job.billKeys.append(bill->billId);
        job.printcfgid = request.printStyleId;
        // One report of many bills takes a while: it is prepared on a worker behind the wait box
        // with the list held, and shown or printed here.
        std::optional<PrintAttempt> attempt =
            waitForRun<PrintAttempt>(owner, [&](std::function<void(PrintAttempt)> done) {
                RunOnWorker(
                    owner, listHold(owner, CombinedPrintWaitText), PrintBillFailureCode,
                    [job, session] {
                        return preparedAttempt([&](db::Connection& c) {
                            return PrepareCombinedBillReport(c, job, session);
                        });
                    },
                    std::move(done));
            });
        if (!attempt)
            return result;
        outputAttempt(owner, *attempt, preview);
        take(*attempt);
        return result;
    }
    for (const BillCommandTarget& bill : request.bills) {
        BillPrintJob job;
        job.billTable = BillTableOfStyle(request.styleFlag);
        job.billKey = bill.billId;
        job.printcfgid = request.printStyleId;
        if (!take(preparePrint(
                owner, [&](db::Connection& c) { return PrepareBillPrint(c, job, session); },
                preview, true)))
            break;
    }
    return result;
}

/// "导出打印图片" of a bill query: the export dialog, then the run over the whole selection,
/// waited for so that the list's print counts follow what was committed.
BillPrintResult exportQueryBills(QWidget* owner, const BillPrintRequest& request) {
    PictureExportChoice choice;
    {
        TFrm_Clt_FrxExport1 dialog(owner, request.styleFlag);
        RunModal(dialog);
        choice = dialog.choice();
    }
    if (!choice.confirmed)
        return {};
    PictureExportRequest run;
    run.billTable = BillTableOfStyle(request.styleFlag);
    for (int i = 0; i < request.bills.size(); ++i)
        run.bills.append({request.bills.at(i).billId, request.rowNos.value(i, i + 1)});
    run.pageNo = request.pageNo;
    run.choice = choice;
    run.printfixed = request.combined;

    const QPointer<QWidget> alive(owner);
    const std::optional<PictureExportResult> done = waitForRun<PictureExportResult>(
        owner, [&](std::function<void(PictureExportResult)> finished) {
            ExportPrintPictures(
                owner, run, [finished](const PictureExportResult& result) { finished(result); });
        });
    if (!done)
        return {};
    BillPrintResult result;
    result.printed = done->printed;
    result.failure = !done->refusal.isEmpty() ? done->refusal : done->failure;
    if (!done->failed.isEmpty() && alive) {
        QString lines;
        for (const FailedPicture& failed : done->failed)
            lines += FailedRowLine(QStringLiteral("序号"), failed.rowNo - 1,
                                   failed.billCode.isEmpty()
                                       ? failed.reason
                                       : failed.billCode + QStringLiteral("：") + failed.reason);
        ShowFailedRecords(owner, lines);
    }
    return result;
}

} // namespace

bool PrintBill(QWidget* owner, const BillPrintJob& job) {
    const BillPrintSession session = printSession();
    const PrintAttempt attempt = preparePrint(
        owner, [&](db::Connection& c) { return PrepareBillPrint(c, job, session); },
        Session().PrintPreview || job.billKey < 1, !job.design && !job.exportImages);
    if (!attempt.refusal.isEmpty()) {
        ShowMessage(owner, attempt.refusal);
        return false;
    }
    if (!attempt.failure.isEmpty()) {
        WriteErrorLog(PrintBillFailureCode, attempt.logged);
        ShowMessage(owner, attempt.failure);
        return attempt.outcome.counted;
    }
    if (attempt.outcome.everyBillGone()) {
        ShowMessage(owner, QStringLiteral("单据状态已改变或已删除！"));
        return false;
    }
    if (job.design)
        return OpenReportDesigner(owner, attempt.outcome);
    return attempt.outcome.counted;
}

void ExportPrintPictures(QWidget* owner, const PictureExportRequest& request,
                         std::function<void(const PictureExportResult&)> onDone) {
    RunOnWorker(
        owner, listHold(owner, ExportWaitText), QString::fromLatin1(PictureExportFailureCode),
        [request, session = printSession()] {
            try {
                db::Connection connection(PoolDataDef);
                return RunPictureExport(connection, request, session);
            } catch (const std::exception& e) {
                PictureExportResult result;
                result.failure = QStringLiteral("导出失败！\n") + FailureText(e);
                return result;
            }
        },
        std::move(onDone));
}

void SetDirectPrinterSetup(std::function<void(QPrinter&)> setup) {
    directPrinterSetup() = std::move(setup);
}

void RegisterPrintingWindows() {
    RegisterCommandRunner(QStringLiteral("B_T_Dypz"), [](QWidget* owner) {
        TFrm_PR_PrintCfgList list(owner);
        RunModal(list);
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
            WriteErrorLog(PrintBillFailureCode, ErrorLogMessage(e));
        }
        BillPrintJob job;
        job.billTable = BillTableOfStyle(flag);
        job.billKey = billId;
        job.printcfgid = printcfgid;
        PrintBill(parent, job);
    });
    SetBillPrintHook([](QWidget* owner, const BillPrintRequest& request) {
        return request.mode == 1 ? exportQueryBills(owner, request)
                                 : printQueryBills(owner, request);
    });
}

} // namespace arap

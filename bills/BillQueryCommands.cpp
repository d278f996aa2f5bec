// The commands of the bill query windows: the operations on the ticked bills, the commands that
// hand the focused bill or line to another window, printing and export.
#include "app/ui/BehindWaitBox.h"
#include "app/ui/GridExport.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/StoredRight.h"
#include "bills/AA_ModalEdit1.h"
#include "bills/BillFrameModel.h"
#include "bills/BillFrameRegistry.h"
#include "bills/BillOperation.h"
#include "bills/BillQueryWindow.h"
#include "data/DbFailureText.h"
#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "masterdata/Clt_GridCfg.h"
#include "masterdata/Clt_ShowBillInfo.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"

#include <QHash>
#include <QMenu>
#include <QMetaObject>
#include <QPushButton>
#include <algorithm>
#include <memory>

namespace arap {

namespace {

const QString BillGoneText = QStringLiteral("单据状态已改变或已删除！");
/// The window's catch sites: a command handing a bill to another window, printing, the bill
/// operations.
enum class CatchSite { Command = 1, Print = 2, Operation = 3 };
QString failureCode(const BillQueryProfile& profile, CatchSite site) {
    return profile.catchSite + QStringLiteral("_1000") + QString::number(int(site));
}
const QString FailureLead = QStringLiteral("操作失败：");

/// The main window's copy command, found by its signature so that the bills area does not
/// depend on the shell.
const char* const CopyMethodSignature = "OpenNewBillWithCopy(int,int)";

QString failureText(const QString& message) {
    return BrokenWalkLine(FailureLead, message).trimmed();
}

/// Logs the line a walk over the ticked rows ends with when it broke off.
void logBrokenWalk(const QString& code, const QString& failures) {
    const int broke = failures.indexOf(FailureLead);
    if (broke >= 0)
        WriteErrorLog(code, failures.mid(broke + FailureLead.size()).trimmed());
}

} // namespace

QVector<int> BillQueryWindow::tickedTableRows() const {
    QVector<int> rows = billGrid->selectedRows();
    const GridModel* view = billGrid->model();
    // Bottom-most first, so that a row that goes moves none of those still to come.
    std::sort(rows.begin(), rows.end(),
              [view](int a, int b) { return view->viewRowOf(a) > view->viewRowOf(b); });
    return rows;
}

BillCommandTarget BillQueryWindow::commandTarget(int row, int referBillType) const {
    return {referBillType, FDM_Master1.integer(row, profile_.masterKey),
            FDM_Master1.text(row, "billcode"), profile_.side};
}

QObject* BillQueryWindow::copyTarget() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (w->metaObject()->indexOfMethod(CopyMethodSignature) >= 0)
            return w;
    return nullptr;
}

void BillQueryWindow::runGuarded(const std::function<void()>& command) {
    try {
        command();
    } catch (const std::exception& e) {
        WriteErrorLog(failureCode(profile_, CatchSite::Command), ErrorLogMessage(e));
        ShowMessage(this, failureText(FailureText(e)));
    }
}

void BillQueryWindow::withFreshBill(qint64 id, std::function<void(const FreshBill&)> then) {
    if (id < 1)
        return;
    struct Read {
        std::optional<FreshBill> bill;
        QString failure;
    };
    RunBehindWaitBox(
        this, WaitLoadText, failureCode(profile_, CatchSite::Command),
        [id, p = profile_] {
            Read read;
            try {
                read.bill = ReadFreshBill(p, id);
            } catch (const std::exception& e) {
                read.failure = FailureText(e);
                WriteErrorLog(failureCode(p, CatchSite::Command), ErrorLogMessage(e));
            }
            return read;
        },
        [this, then = std::move(then)](const Read& read) {
            if (!read.failure.isEmpty())
                ShowMessage(this, failureText(read.failure));
            else if (!read.bill)
                ShowMessage(this, BillGoneText);
            else
                runGuarded([&] { then(*read.bill); });
            Q_EMIT commandDone();
        });
}

// --- Void, un-void, delete -------------------------------------------------------------------

void BillQueryWindow::N1Click() {
    StartBillOperation(BillOperationCode::Void, profile_.voidRight, RightOperation::Void,
                       QStringLiteral("是否确定作废单据？"));
}

void BillQueryWindow::N2Click() {
    StartBillOperation(BillOperationCode::Unvoid, profile_.unvoidRight, RightOperation::Unvoid,
                       QStringLiteral("是否确定反作废单据？"));
}

void BillQueryWindow::SpBtDeleteClick() {
    StartBillOperation(BillOperationCode::Delete, profile_.deleteRight, RightOperation::Delete,
                       QStringLiteral("是否确定删除？"));
}

void BillQueryWindow::StartBillOperation(int operation, const QString& right, RightOperation word,
                                         const QString& question) {
    if (!HasStoredRight(this, right, RightRefusalText(profile_.caption, word)))
        return;
    if (FDM_Master1.rowCount() == 0 || !AskQuestion(this, question))
        return;
    QVector<TickedRow> rows;
    const GridModel* view = billGrid->model();
    for (int tableRow : tickedTableRows())
        rows.push_back(
            {view->viewRowOf(tableRow), FDM_Master1.integer(tableRow, profile_.masterKey)});
    MasterLoaded = false;
    const ActedRow acted = actedRow();
    using FreshRows = QVector<std::pair<qint64, std::shared_ptr<MemTable>>>;
    RunOnWorker(
        this,
        [this](bool on) {
            HoldWaitBox(this, on, WaitSaveText);
            if (on)
                billGrid->beginUpdate();
            else
                billGrid->endUpdate();
        },
        failureCode(profile_, CatchSite::Operation),
        [p = profile_, operation, rows, name = Session().OperatorName] {
            RowWalkResult result;
            FreshRows fresh;
            // Nothing escapes: the list is brought in step with what was done and the failures
            // are shown, whatever broke off.
            try {
                result = RunBillOperations(p.billKind, operation, rows, name);
                logBrokenWalk(failureCode(p, CatchSite::Operation), result.failures);
                // Voided and restored bills are read again; deleted ones leave the list.
                for (qint64 key : result.doneKeys) {
                    auto row = std::make_shared<MemTable>();
                    if (operation == BillOperationCode::Delete || !ReloadCurrentRow(p, key, *row))
                        row.reset();
                    fresh.push_back({key, row});
                }
            } catch (const std::exception& e) {
                WriteErrorLog(failureCode(p, CatchSite::Operation), ErrorLogMessage(e));
                result.failures += BrokenWalkLine(FailureLead, FailureText(e));
            }
            return std::make_pair(result.failures, fresh);
        },
        [this, acted](const std::pair<QString, FreshRows>& result) {
            QHash<qint64, const MemTable*> fresh;
            for (const auto& [key, row] : result.second)
                fresh.insert(key, row.get());
            // One pass over the list: each row's key looked up, the deleted bills' rows
            // dropped together.
            FDM_Master1.deleteRowsWhere([&](int r) {
                const auto found = fresh.constFind(FDM_Master1.integer(r, profile_.masterKey));
                if (found == fresh.constEnd())
                    return false;
                if (*found) {
                    copyReloadedRow(**found, FDM_Master1, r);
                    return false;
                }
                billGrid->setRowSelected(r, false);
                return true;
            });
            FDM_Master1.acceptChanges();
            billGrid->refresh();
            MasterLoaded = true;
            showActedRow(acted, false);
            if (!result.first.isEmpty())
                ShowFailedRecords(this, result.first);
            Q_EMIT operationDone();
        },
        HandOver::AfterHold);
}

// --- The focused bill and line ---------------------------------------------------------------

void BillQueryWindow::N8Click() {
    withFreshBill(currentBillId(), [this](const FreshBill& bill) { openForEdit(bill); });
}

void BillQueryWindow::openForEdit(const FreshBill& bill) {
    if (bill.printQty > 0 && !AskQuestion(this, QStringLiteral("单据已被打印，是否确定再次修改？")))
        return;
    if (OpenExistingBill(this, bill.billType + profile_.hostKindBase, int(bill.billId), 0) != 0)
        StartRowRefresh();
}

void BillQueryWindow::N7Click() {
    const int row = billGrid->currentRow();
    QObject* main = copyTarget();
    if (!profile_.saleCommands || currentBillId() < 1 || !main)
        return;
    const int billType = int(FDM_Master1.integer(row, "billtype"));
    const int billId = currentBillId();
    runGuarded([&] {
        QMetaObject::invokeMethod(main, "OpenNewBillWithCopy", Q_ARG(int, billType),
                                  Q_ARG(int, billId));
    });
}

void BillQueryWindow::openBillWindow(const BillWindowOpener& hook, int referBillType) {
    const int row = billGrid->currentRow();
    if (!hook || currentBillId() < 1)
        return;
    // A copy: the window shown may replace the entry while it runs.
    const BillWindowOpener opener = hook;
    runGuarded([&] { opener(this, commandTarget(row, referBillType)); });
}

void BillQueryWindow::N17Click() {
    openBillWindow(PictureGalleryHook(), profile_.attachmentKind);
}

void BillQueryWindow::N9Click() {
    openBillWindow(OperationLogHook(), profile_.logFlag);
}

void BillQueryWindow::N13Click() {
    if (!profile_.saleCommands || FDM_Master1.rowCount() == 0 || !WriteOffHook())
        return;
    if (!HasStoredRight(this, QString(), AdminOnlyRefusalText()))
        return;
    withFreshBill(currentBillId(), [this](const FreshBill& bill) {
        const WriteOffCheck check = CheckWriteOff(profile_, bill);
        if (!check.message.isEmpty())
            ShowMessage(this, check.message);
        const WriteOffOpener opener = WriteOffHook();
        if (!check.proceed || !opener)
            return;
        const WriteOffRequest request{{bill.billType, bill.billId, bill.billCode, profile_.side},
                                      bill.open};
        if (opener(this, request) != 0)
            StartRowRefresh();
    });
}

void BillQueryWindow::adjustLine(const LineAdjustOpener& hook) {
    if (!hook || !profile_.saleCommands)
        return;
    // The administrator test comes first, also when the bill has no lines.
    if (!HasStoredRight(this, QString(), AdminOnlyRefusalText()))
        return;
    const int line = lineGrid->currentRow();
    const int row = billGrid->currentRow();

    if (line < 0 || line >= FDM_Detail1.rowCount() || row < 0 || row >= FDM_Master1.rowCount())
        return;
    LineAdjustRequest request{commandTarget(row, int(FDM_Master1.integer(row, "billtype"))),
                              FDM_Detail1.integer(line, profile_.detailKey)};
    request.bill.billId = FDM_Detail1.integer(line, profile_.masterKey);
    // The bill as it stands now: a void one is refused here, before its window opens; one voided
    // after that is refused by the posting.
    withFreshBill(request.bill.billId, [this, request, opener = hook](const FreshBill& bill) {
        if (const QString refusal = LineAdjustRefusal(bill); !refusal.isEmpty()) {
            ShowMessage(this, refusal);
            return;
        }
        if (opener(this, request) != 0)
            StartRowRefresh(request.detailId);
    });
}

void BillQueryWindow::N15Click() {
    adjustLine(AbnormalQtyHook());
}

void BillQueryWindow::N16Click() {
    adjustLine(LossQtyHook());
}

void BillQueryWindow::SpBtCloseClick() {
    CloseBillHost(*this);
}

// --- Printing --------------------------------------------------------------------------------

void BillQueryWindow::SpeedButton19Click() {
    if (!profile_.printing)
        return;
    if (!HasRight(profile_.printRight)) {
        ShowMessage(this, RightRefusalText(profile_.caption, RightOperation::Print));
        return;
    }
    printMenu->clear();
    QVector<PrintStyleItem> styles;
    runGuarded([&] { styles = ReadPrintStyles(profile_.printFlag); });
    for (const PrintStyleItem& style : styles) {
        // Style names are the operator's: an "&" in them stays a character, not an accelerator.
        QString caption = style.stylename;
        QAction* item =
            printMenu->addAction(caption.replace(QLatin1Char('&'), QStringLiteral("&&")));
        item->setObjectName(QStringLiteral("DefaultName_") + QString::number(style.printcfgid));
        item->setData(style.printcfgid);
        connect(item, &QAction::triggered, this,
                [this, id = style.printcfgid] { PrintSelectedBills(id); });
    }
    printMenu->popup(printButton->mapToGlobal(QPoint(0, printButton->height())));
}

void BillQueryWindow::PrintSelectedBills(int printStyleId) {
    if (!profile_.printing)
        return;
    PrintStyleTag = printStyleId;
    BillPrintRequest request;
    request.mode = 0;
    request.printStyleId = printStyleId;
    printTicked(request);
}

void BillQueryWindow::N11Click() {
    if (!profile_.printing)
        return;
    if (!HasRight(profile_.printRight)) {
        ShowMessage(this, RightRefusalText(profile_.caption, RightOperation::Print));
        return;
    }
    if (FDM_Master1.rowCount() == 0)
        return;
    BillPrintRequest request;
    request.mode = 1;
    printTicked(request);
}

void BillQueryWindow::printTicked(BillPrintRequest request) {
    const BillPrintSeam seam = BillPrintHook();
    QVector<BillCommandTarget> bills;
    QVector<int> rowNos;
    for (int row : tickedTableRows()) {
        bills << commandTarget(row, profile_.printFlag);
        rowNos << billGrid->model()->viewRowOf(row) + 1;
    }

    // No bill, no run: an empty combined report would put out an earlier run's pages.
    if (!seam || bills.isEmpty())
        return;
    const ActedRow acted = actedRow();
    request.styleFlag = profile_.printFlag;
    request.combined = Session().printfixed;
    request.pageNo = PageNo;
    // An export run takes the whole selection at once: it asks for its style and folder once.
    QVector<std::pair<QVector<BillCommandTarget>, QVector<int>>> runs;
    if (request.combined || request.mode == 1)
        runs.push_back({bills, rowNos});
    else
        for (int i = 0; i < bills.size(); ++i)
            runs.push_back({{bills.at(i)}, {rowNos.at(i)}});
    QVector<qint64> skipped;
    QVector<qint64> handled;
    for (const auto& [runBills, runRows] : runs) {
        request.bills = runBills;
        request.rowNos = runRows;
        for (const BillCommandTarget& bill : runBills)
            handled.prepend(bill.billId);
        BillPrintResult result;
        try {
            result = seam(this, request);
        } catch (const std::exception& e) {
            result.failure = failureText(FailureText(e));
        }
        // The counts follow what the engine committed, bill by bill.
        const int printQty = FDM_Master1.fieldIndex(QStringLiteral("printqty"));
        for (qint64 key : result.printed)
            for (int r = 0; printQty >= 0 && r < FDM_Master1.rowCount(); ++r)
                if (FDM_Master1.integer(r, profile_.masterKey) == key)
                    FDM_Master1.setValue(r, printQty, FDM_Master1.value(r, printQty).toInt() + 1);
        FDM_Master1.acceptChanges();
        billGrid->refresh();
        skipped += result.skipped;
        if (!result.failure.isEmpty()) {
            WriteErrorLog(failureCode(profile_, CatchSite::Print), result.failure);
            ShowMessage(this, result.failure);
            break;
        }
    }
    // A bill deleted since the list was read prints nothing: the operator learns which, in the
    // list's order.
    QStringList gone;
    for (auto bill = bills.crbegin(); bill != bills.crend(); ++bill)
        if (skipped.contains(bill->billId))
            gone << bill->billCode;
    if (!gone.isEmpty())
        ShowMessage(this, QStringLiteral("以下单据状态已改变或已删除，未打印：\n") +
                              gone.join(QLatin1Char('\n')));
    // A run ends on the bill it handled last that is still listed (the top-most ticked one when
    // every run went through), not on the row focused before it.
    ActedRow landing = acted;
    landing.bills = handled + acted.bills;
    showActedRow(landing, false);
}

// --- Export and grid layouts -----------------------------------------------------------------

void BillQueryWindow::N18Click() {
    if (!HasRight(profile_.exportRight)) {
        ShowMessage(this, RightRefusalText(profile_.caption, RightOperation::Export));
        return;
    }
    ExportGridToFile(billGrid, this, *billGrid);
}

void BillQueryWindow::N5Click() {
    if (OpenGridConfig(this, profile_.masterGridName) != 0)
        ConfigureGrids(1);
}

void BillQueryWindow::MenuItem1Click() {
    if (OpenGridConfig(this, profile_.detailGridName) != 0)
        ConfigureGrids(2);
}

} // namespace arap

/*
 * Deletes the selected write-offs of the report on a worker. A right check, a busy check and a
 * question come before the selection is copied into keys and view positions. Of the callbacks that
 * follow, one removes the finished rows by key and stores the failure text; the other ends the
 * wait, shows that text and emits the end signal.
 */
#include "reports/RE_SaleDetail7.h"

#include "app/ui/BehindWaitBox.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/StoredRight.h"
#include "bills/BillOperation.h"
#include "data/Globals.h"
#include "data/Rights.h"
#include "data/SessionState.h"
#include "masterdata/Clt_ShowBillInfo.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "reports/RE_SaleDetail7Model.h"

#include <QSet>
#include <QToolButton>
#include <algorithm>
#include <memory>

namespace arap {

TFrm_RE_SaleDetail7::TFrm_RE_SaleDetail7(QWidget* owner)
    : ReportFrame(RE_SaleDetail7Model::Kind(), owner), billKind_(BillKind::WriteOff),
      operation_(BillOperationCode::Delete) {
    QToolButton* remove = addBarCommand(QStringLiteral("删除"), "SpBtDelete", 2);
    connect(remove, &QToolButton::clicked, this, [this] { SpBtDeleteClick(); });
}

void TFrm_RE_SaleDetail7::SpBtDeleteClick() {
    if (!HasStoredRight(this, QStringLiteral("0103405"),
                        RightRefusalText(model().kind().module, RightOperation::Delete)))
        return;
    if (running() || rows().rowCount() == 0)
        return;
    if (!AskQuestion(this, QStringLiteral("是否确定删除？")))
        return;
    // The selection is read here, on the GUI thread: the worker gets positions and keys only.
    QVector<TickedRow> selected;
    for (int tableRow : grid()->selectedRows())
        selected.push_back({.row = grid()->model()->viewRowOf(tableRow),
                            .key = rows().integer(tableRow, QStringLiteral("badactid"))});
    // Sorting hands the batch over from top to bottom of the view, whatever order the grid
    // reports: rows 7, 2, 5 go as 2, 5, 7.
    std::sort(selected.begin(), selected.end(),
              [](const TickedRow& a, const TickedRow& b) { return a.row < b.row; });
    // Shared because both callbacks outlive this method: the result handler fills it, the call
    // with `on` false reads it.
    auto failures = std::make_shared<QString>();
    RunOnWorker(
        this,
        [this, failures](bool on) {
            ShowWaitAndHoldGrid(on, on ? WaitSaveText : QString(), true);
            if (on)
                return;
            if (!failures->isEmpty())
                ShowFailureList(*failures);
            Q_EMIT deleteFinished();
        },
        WorkerFailureCode,
        [kind = billKind_, operation = operation_, selected,
         operatorName = Session().OperatorName] {
            // Everything used here was captured by value, so the worker touches neither the window
            // nor the session.
            return RunBillOperations(kind, operation, selected, operatorName);
        },
        [this, failures](const RowWalkResult& result) {
            // Under the hold the grid reads nothing: the deleted rows leave the table, and the
            // hold's end shows what remains.
            MemTable& table = masterRows();
            grid()->clearSelection();
            // Rows are matched by key because table positions shift as rows go; a row whose key is
            // not among the done ones stays.
            const QSet<qint64> done(result.doneKeys.cbegin(), result.doneKeys.cend());
            const int key = table.fieldIndex(QStringLiteral("badactid"));
            table.deleteRowsWhere(
                [&](int r) { return done.contains(table.value(r, key).toLongLong()); });
            *failures = result.failures;
        },
        HandOver::UnderHold);
}

void TFrm_RE_SaleDetail7::ShowFailureList(const QString& failures) {
    ShowFailedRecords(this, failures);
}

} // namespace arap

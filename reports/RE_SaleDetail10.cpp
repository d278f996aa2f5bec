/*
 * Shows a list of bills or documents in a modal dialog, with its content and look chosen by a
 * detail mode. A run has two steps: the setup reads the column layout on a worker and builds the
 * columns, then the load queries the rows on a worker and hands them to the grid's table. Showing
 * the dialog, toggling the grouping or changing the column configuration starts at the setup,
 * whereas a refresh starts at the load. Both ways finish in endRun, which closes the run in runs_.
 */
#include "reports/RE_SaleDetail10.h"

#include "app/ui/BehindWaitBox.h"
#include "app/ui/DialogSetup.h"
#include "app/ui/GridStyles.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalRun.h"
#include "app/ui/WorkArea.h"
#include "bills/AA_ModalEdit1.h"
#include "data/Globals.h"
#include "data/GridColumnBuilder.h"
#include "data/GridLayoutStore.h"
#include "data/Rights.h"
#include "data/SessionState.h"
#include "masterdata/Clt_GridCfg.h"
#include "platform/grid/DataGrid.h"
#include "platform/sys/Clock.h"
#include "reports/ReportFrameModel.h"
#include "reports/ReportParts.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace arap {

TFrm_RE_SaleDetail10::TFrm_RE_SaleDetail10(QWidget* owner, DetailListMembers members,
                                           DetailBillOpener openBill)
    : WorkerDialog(owner), members_(std::move(members)), openBill_(std::move(openBill)),
      runs_([this](int step) {
          if (step == int(RunStep::Setup))
              GridSetupWorker();
          else
              ListLoadWorker();
      }) {
    // A caller may pass its own way of opening a bill; an empty one falls back to the ordinary
    // opener, so a double click can call it without checking.
    if (!openBill_)
        openBill_ = OpenExistingBill;
    // The mode's title is the caption and also the name under which column widths and layout are
    // kept, so changing a title separates the list from its stored layout.
    GridName_ = profile().title;
    SetUpDialog(*this, {.caption = GridName_, .minimumSize = QSize(835, 500)});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const ReportBar bar = BuildReportBar(this, "CB_Group");
    grouped = bar.grouped;
    grouped->setVisible(profile().groupBox);
    connect(grouped, &QCheckBox::clicked, this, [this] { CB_GroupClick(); });
    connect(bar.exportButton, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(bar.closeButton, &QToolButton::clicked, this, [this] { SpBtCloseClick(); });
    layout->addWidget(bar.bar);

    cxGrid1 = new DataGrid(this);
    SetUpReportGrid(*cxGrid1, &FDM_Master1);
    KeepDraggedColumnWidths(*cxGrid1, GridName_);
    cxGrid1->setShowFooter(profile().footer);
    cxGrid1->setNoDataText(NoDataText);
    // The rule captures the mode by value and does not depend on the dialog.
    cxGrid1->setCellStyleRule(
        [mode = members_.DetailMode](const GridCellContext& cell, GridCellStyle& style) {
            DrawDetailCell(mode, cell, style);
        });
    connect(cxGrid1, &DataGrid::rowDoubleClicked, this, &TFrm_RE_SaleDetail10::cxGDBTV_MDblClick);
    // Beside the rows too: the bill opened is the current row's.
    connect(cxGrid1, &DataGrid::besideRowsDoubleClicked, this,
            [this] { cxGDBTV_MDblClick(cxGrid1->currentRow()); });
    layout->addWidget(cxGrid1, 1);

    gridMenu = new QMenu(this);
    gridMenu->setObjectName(QStringLiteral("AutoResfreshPop1"));
    QAction* refresh = gridMenu->addAction(QStringLiteral("刷新"));
    refresh->setObjectName(QStringLiteral("N6"));
    refresh->setShortcut(Qt::Key_F5);
    refresh->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(refresh, &QAction::triggered, this, [this] { N6Click(); });
    // The shortcut's context is the widget holding the action, so F5 works while the grid or one
    // of its children has the focus only because the action is added to the grid as well as to the
    // menu.
    cxGrid1->addAction(refresh);
    gridMenu->addSeparator()->setObjectName(QStringLiteral("N5"));
    QAction* columns = gridMenu->addAction(QStringLiteral("表格列配置"));
    columns->setObjectName(QStringLiteral("N8"));
    connect(columns, &QAction::triggered, this, [this] { N8Click(); });
    cxGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { gridMenu->popup(cxGrid1->mapToGlobal(at)); });
}

const DetailModeProfile& TFrm_RE_SaleDetail10::profile() const {
    return DetailModeProfileOf(members_.DetailMode);
}

void TFrm_RE_SaleDetail10::showEvent(QShowEvent* event) {
    WorkerDialog::showEvent(event);
    // A dialog can receive several show events, but only the first fits it to the screen and
    // starts a run.
    if (shown_)
        return;
    shown_ = true;
    FitToWorkArea(*this);
    StartGridSetup();
}

void TFrm_RE_SaleDetail10::keyPressEvent(QKeyEvent* event) {
    // Escape takes the same path as the close button instead of the base class's own key handling.
    if (event->key() == Qt::Key_Escape) {
        SpBtCloseClick();
        return;
    }
    WorkerDialog::keyPressEvent(event);
}

// Updates are suspended for the length of the hold. The first row is focused only after they
// resume, when the grid has its new rows.
void TFrm_RE_SaleDetail10::holdBehindWaitBox(bool on) {
    if (on) {
        cxGrid1->beginUpdate();
        return;
    }
    cxGrid1->endUpdate();
    cxGrid1->focusFirstRow();
}

void TFrm_RE_SaleDetail10::StartGridSetup() {
    runs_.request(int(RunStep::Setup));
}

void TFrm_RE_SaleDetail10::StartListLoad() {
    runs_.request(int(RunStep::Load));
}

void TFrm_RE_SaleDetail10::N6Click() {
    StartListLoad();
}

void TFrm_RE_SaleDetail10::N8Click() {
    // Any result other than 1 leaves columns and rows as they are.
    if (OpenGridConfig(this, GridName_) == 1)
        StartGridSetup();
}

void TFrm_RE_SaleDetail10::CB_GroupClick() {
    // Grouping affects both the summaries of the columns and the group levels, so the columns are
    // built anew and the rows loaded again.
    StartGridSetup();
}

void TFrm_RE_SaleDetail10::SpeedButton2Click() {
    if (!HasRight(profile().exportRight)) {
        ShowMessage(this, RightRefusalText(profile().module, RightOperation::Export));
        return;
    }
    ExportGridToFile(cxGrid1, this, *cxGrid1, exportDialogs(), QStringLiteral("gridtofile_10000"));
}

void TFrm_RE_SaleDetail10::SpBtCloseClick() {
    close();
}

void TFrm_RE_SaleDetail10::cxGDBTV_MDblClick(int tableRow) {
    // A negative kind means that the row leads to no bill. The right checked below depends on the
    // kind of bill, so rows of one list may need different rights.
    const DetailBillRef bill = DetailBillOfRow(members_.DetailMode, FDM_Master1, tableRow);
    if (bill.billKind < 0)
        return;
    const BillBrowseRight right = BrowseRightOfBillKind(bill.billKind);
    if (!HasRight(right.code)) {
        ShowMessage(this, RightRefusalText(right.module, RightOperation::Browse));
        return;
    }
    openBill_(this, bill.billKind, bill.billId, 1);
}

// ---- runs --------------------------------------------------------------------------------------

void TFrm_RE_SaleDetail10::GridSetupWorker() {
    // The load is chained to the release of the hold, not to the arrival of the layout, so it
    // follows a failed read too.
    RunOnWorker(
        this,
        [this](bool on) {
            HoldWaitBox(this, on, on ? WaitGridText : QString());
            // A failed layout read leaves the columns as they were; the rows load all the same.
            if (!on)
                ListLoadWorker();
        },
        WorkerFailureCode,
        [operatorId = Session().OperatorId, name = GridName_] {
            // The job works on copies of the operator and grid name and does not read the dialog
            // while on the worker.
            return LoadGridLayout(operatorId, name);
        },
        [this](const GridLayoutRows& layout) { BuildListColumns(layout); }, HandOver::UnderHold);
}

void TFrm_RE_SaleDetail10::ListLoadWorker() {
    // Starts as true and is cleared only by a result that reports success, so a job that ends
    // without delivering one counts as failed. It is shared because both callbacks need it after
    // this function has returned.
    auto failed = std::make_shared<bool>(true);
    RunOnWorker(
        this,
        [this, failed](bool on) {
            HoldWaitBox(this, on, on ? WaitLoadText : QString());
            if (!on)
                endRun(*failed);
        },
        WorkerFailureCode,
        [members = members_, today = Clock::today()] {
            // The query fills a table of its own, and the one the grid shows is touched only in
            // the hand-over.
            auto rows = std::make_shared<MemTable>();
            const bool ok = RunListQuery(members, today, *rows);
            return std::make_pair(rows, ok);
        },
        [this, failed](const std::pair<std::shared_ptr<MemTable>, bool>& result) {
            // The hand-over happens under the hold, so rows, sorting and expansion are in place
            // before the grid updates again and endRun reads the flag.
            FDM_Master1.takeFrom(std::move(*result.first));
            *failed = !result.second;
            ResetGridSortAndExpand();
        },
        HandOver::UnderHold);
}

void TFrm_RE_SaleDetail10::BuildListColumns(const GridLayoutRows& layout) {
    // The table is closed before the columns change, so old rows never appear under new columns.
    // The load that follows fills it again.
    FDM_Master1.close();
    const DetailModeProfile& p = profile();
    // Both conditions are needed: a mode without the group box never groups, whatever state its
    // hidden check box has.
    const bool groupOn = grouped->isChecked() && p.groupBox;
    QVector<GridColumnSpec> columns =
        BuildGridColumns(layout.rows, {.footerSummaries = p.footer, .groupSummaries = groupOn});
    QStringList fields;
    for (GridColumnSpec& c : columns) {
        // Collected before the editor check, so the group levels are chosen from all columns and
        // not just those with image items.
        fields << c.field;
        if (c.editor != GridEditorKind::ImageComboBox)
            continue;
        if (c.field.compare(QStringLiteral("billtype"), Qt::CaseInsensitive) == 0)
            c.imageItems = p.billtypeItems;
        else if (c.field.compare(QStringLiteral("billflag"), Qt::CaseInsensitive) == 0)
            c.imageItems = p.billflagItems;
    }
    cxGrid1->setColumns(columns);
    cxGrid1->setGroupFields(
        DetailGroupLevels(members_.DetailMode, members_.GroupColumn, groupOn, fields));
}

void TFrm_RE_SaleDetail10::ResetGridSortAndExpand() {
    // No column has the index −1, so this drops the previous sorting.
    cxGrid1->sortByColumn(-1);
    cxGrid1->expandAll();
}

void TFrm_RE_SaleDetail10::endRun(bool failed) {
    // A failed load is said, not shown as an empty list.
    if (FinishReportRun(this, runs_, failed))
        Q_EMIT runFinished();
}

void OpenDetailList(QWidget* owner, const DetailListRequest& request) {
    // Modes 0 to 8 are accepted, and any other opens nothing. The dialog lives on the stack, so
    // the modal run must end before this function returns.
    if (request.mode < 0 || request.mode > 8)
        return;
    TFrm_RE_SaleDetail10 list(owner, DetailListMembersOf(request));
    RunModal(list);
}

} // namespace arap

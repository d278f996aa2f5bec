/*
 * Shows the bills falling due in a grid, one page at a time, and exports or opens them. The
 * controls on the GUI thread are turned into a DueReminderLoad, a worker reads the page with that
 * copy, and the result is moved into FDM_Master1, the table under the grid. Every such read goes
 * through requestStep, which runs one step at a time and remembers what was asked for meanwhile;
 * stepEnded then starts it. Sort and paging are part of the request, since the grid holds only a
 * page. The export reads the whole list separately.
 */
#include "shell/XT_WarnList.h"

#include "app/ui/BehindWaitBox.h"
#include "app/ui/DialogSetup.h"
#include "app/ui/GridExport.h"
#include "app/ui/GridStyles.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/WidgetNames.h"
#include "app/ui/WorkArea.h"
#include "data/Globals.h"
#include "data/GridLayoutStore.h"
#include "data/Rights.h"
#include "data/SessionState.h"
#include "masterdata/AA_TwoQuery.h"
#include "masterdata/Clt_GridCfg.h"
#include "masterdata/ListPagingBar.h"
#include "platform/grid/DataGrid.h"
#include "platform/popup/DateEdit.h"
#include "platform/popup/PopupEdit.h"
#include "platform/sys/Clock.h"
#include "shell/OtherSettings.h"
#include "shell/XT_WarnListModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <utility>

namespace arap {

namespace {
const QString kModule = QStringLiteral("到期提醒");
const QSize kMinimum{835, 500};

// One viewer shared by all windows of this class, made on first use, so registering does not
// depend on the order of static initialisation. It is empty until RegisterDueReminderBillViewer is
// called, and a double click then does nothing.
BillViewer& billViewer() {
    static BillViewer viewer;
    return viewer;
}

QString configPath() {
    return ProgramFolder + QStringLiteral("/config.ini");
}

QToolButton* commandButton(QWidget* parent, const QString& text, const char* name) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setObjectName(QLatin1String(name));
    b->setMinimumSize(75, 30);
    return b;
}
} // namespace

// A later registration replaces the earlier one, for windows already open too, as the viewer is
// looked up at each double click.
void RegisterDueReminderBillViewer(BillViewer viewer) {
    billViewer() = std::move(viewer);
}

TFrm_XT_WarnList::TFrm_XT_WarnList(QWidget* owner)
    : WorkerDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint) {
    SetUpDialog(*this, {.caption = QStringLiteral("到期提醒"),
                        .border = DialogBorder::Sizeable,
                        .minimumSize = kMinimum,
                        .size = kMinimum});
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel1"));
    auto* rows = new QVBoxLayout(bar);
    rows->setContentsMargins(4, 4, 4, 4);
    cutoffDate = new DateEdit(bar);
    partnerBox = new PopupEdit(bar);
    partnerBox->setReadOnly(true);
    partnerBox->setMinimumWidth(160);
    partnerPanel = new QWidget(this);
    partnerPanel->resize(600, 300);
    partnerPanel->hide();
    partnerList = new TFrm_AA_TwoQuery(partnerPanel);
    partnerList->PlaceOnPanel(partnerPanel);
    partnerBox->setPopupControl(partnerPanel);
    partnerBox->setOpensOnDown(true);
    // The pick list is set up anew at each opening. The result is read back from partnerBox in
    // currentFilter, as its text and its tag.
    connect(partnerBox, &PopupEdit::initPopup, this, [this] {
        partnerList->SetCallerControls(-1, -1, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr);
        partnerList->SetupTwoPickList({.popupPanel = partnerPanel,
                                       .targetEdit = partnerBox,
                                       .tableName = QStringLiteral("aa_company"),
                                       .keyFieldName = QStringLiteral("companyid"),
                                       .gridFieldName = QStringLiteral("companyid")});
    });
    billTypeBox = new QComboBox(bar);
    containInvoice = new QCheckBox(QStringLiteral("含未收(开)发票"), bar);
    // This and the other starting values are set before the signals are connected further down, so
    // they neither write config.ini nor start a load. FormShow puts the remembered values in
    // later.
    containInvoice->setChecked(true);
    auto* statistics = commandButton(bar, QStringLiteral("统计"), "SpeedButton3");
    remindAfterLogin = new QCheckBox(QStringLiteral("登陆后显示到期提醒"), bar);
    remindAfterLogin->setChecked(true);
    grouped = new QCheckBox(QStringLiteral("分组小计"), bar);
    grouped->setChecked(true);
    auto* exportButton = commandButton(bar, QStringLiteral("导出"), "SpeedButton2");
    auto* closeButton = commandButton(bar, QStringLiteral("退出"), "SpBtClose");
    // Two rows, the conditions with 统计 over the switches and the window's commands: in one row
    // the controls would not fit the window's width and would be drawn over each other.
    auto* conditions = new QHBoxLayout;
    conditions->addWidget(new QLabel(QStringLiteral("截止日期："), bar));
    conditions->addWidget(cutoffDate);
    conditions->addWidget(new QLabel(QStringLiteral("往来单位："), bar));
    conditions->addWidget(partnerBox, 1);
    conditions->addWidget(new QLabel(QStringLiteral("单据类型："), bar));
    conditions->addWidget(billTypeBox);
    conditions->addWidget(containInvoice);
    conditions->addWidget(statistics);
    auto* commands = new QHBoxLayout;
    commands->addWidget(remindAfterLogin);
    commands->addWidget(grouped);
    commands->addStretch(1);
    commands->addWidget(exportButton);
    commands->addWidget(closeButton);
    rows->addLayout(conditions);
    rows->addLayout(commands);
    layout->addWidget(bar);

    cxGrid1 = new DataGrid(this);
    ApplyGridStyles(*cxGrid1);
    // The grid keeps to this one table: loads replace the table's rows, not the table.
    cxGrid1->setTable(&FDM_Master1);
    cxGrid1->setIndicatorCaption(QStringLiteral("序号"));
    cxGrid1->setIndicatorWidth(35);
    cxGrid1->setShowFooter(true);
    cxGrid1->setNoDataText(NoDataText);
    cxGrid1->setCellStyleRule(&DrawDueReminderCell);
    // A page holds part of its groups: their subtotals are those of the whole list.
    cxGrid1->setGroupSummarySource([this](const QVariantList& values, int column) {
        return GroupTotals.value(values, column);
    });
    // And the 合计 row totals the whole list.
    cxGrid1->setFooterSummarySource([this](int column) {
        // value() gives a default column for an index outside the list, where operator[] would be
        // invalid.
        return GroupTotals.whole(column, cxGrid1->columns().value(column).footer.kind);
    });
    // The page holds part of the list: a header click sorts the whole list by reading it again.
    cxGrid1->setSortRequestHandler(
        [this](int column, Qt::SortOrder order) { SortByColumn(column, order); });
    connect(cxGrid1, &DataGrid::rowDoubleClicked, this, &TFrm_XT_WarnList::cxGDBTV_MDblClick);
    layout->addWidget(cxGrid1, 1);
    pagingBar = new ListPagingBar(
        this, ListPagingBar::Routines(this, &TFrm_XT_WarnList::SpBtFirstClick,
                                      &TFrm_XT_WarnList::SpBtPriorClick,
                                      &TFrm_XT_WarnList::SpBtNextClick,
                                      &TFrm_XT_WarnList::SpBtLastClick,
                                      &TFrm_XT_WarnList::SpBtAllClick));
    pagingBar->showState(Paging);
    layout->addWidget(pagingBar);

    gridMenu = new QMenu(this);
    const auto item = [this](const QString& text, const char* name, auto slot) {
        QAction* a = gridMenu->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QAction* refresh = item(QStringLiteral("刷新"), "Refresh1", [this] { Refresh1Click(); });
    refresh->setShortcut(Qt::Key_F5);
    refresh->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The action must belong to the grid as well as to the menu for the shortcut to work there: F5
    // refreshes while the grid or a child of it has the focus, not from the condition boxes.
    cxGrid1->addAction(refresh);
    gridMenu->addSeparator();
    item(QStringLiteral("收拢"), "N2", [this] { cxGrid1->collapseAll(); });
    item(QStringLiteral("展开"), "N3", [this] { cxGrid1->expandAll(); });
    gridMenu->addSeparator();
    item(QStringLiteral("表格列配置"), "N5", [this] { N5Click(); });
    cxGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { gridMenu->popup(cxGrid1->mapToGlobal(at)); });

    connect(statistics, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(exportButton, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(closeButton, &QToolButton::clicked, this, [this] { close(); });
    // toggled fires for setChecked too, so FormShow's own change reaches CheckBox2Click, which
    // ignores it while Shown is false. The grouping box below uses clicked, which setChecked does
    // not emit.
    connect(containInvoice, &QCheckBox::toggled, this, [this] { CheckBox2Click(); });
    connect(remindAfterLogin, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
    connect(grouped, &QCheckBox::clicked, this, [this] { StartDueReminderLayout(); });

    NameParts({{cutoffDate, "DateTimePicker1"},
               {partnerBox, "Box_Company"},
               {partnerPanel, "PL_TwoQuery"},
               {partnerList, "Frm_AA_TwoQuery1"},
               {billTypeBox, "Box_Billtype"},
               {containInvoice, "CheckBox2"},
               {remindAfterLogin, "CheckBox1"},
               {grouped, "CheckBox23"},
               {cxGrid1, "cxGrid1"},
               {gridMenu, "AutoResfreshPop1"}});
}

TFrm_XT_WarnList::~TFrm_XT_WarnList() = default;

// Qt sends a show event each time the window appears again; Shown keeps the set-up to the first
// one, so that conditions already chosen are not reset.
void TFrm_XT_WarnList::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!Shown)
        FormShow();
}

void TFrm_XT_WarnList::FormShow() {
    // Set before anything else because the width keeper and the worker's LoadGridLayout both use
    // this name.
    GridName = DueReminderGridName;
    KeepDraggedColumnWidths(*cxGrid1, GridName);
    containInvoice->setChecked(ReadOtherSwitch(configPath(), QStringLiteral("containinvoice")));
    cxGrid1->setToolTip(QStringLiteral("单击右键更多操作......"));
    cutoffDate->setDate(Clock::today());
    // The filter passes on the item's index, not its data: 全部 is 0, 应收 is 1 and 应付 is 2, although
    // their data are -1, 0 and 1. Changing the order of the items therefore changes what is asked
    // for.
    billTypeBox->clear();
    billTypeBox->addItem(QStringLiteral("全部"), -1);
    billTypeBox->addItem(QStringLiteral("应收"), 0);
    billTypeBox->addItem(QStringLiteral("应付"), 1);
    billTypeBox->setCurrentIndex(0);
    FitToWorkArea(*this);
    // The conditions must be filled in by now: with no step running, the request copies them at
    // once, and a later change would not reach this load.
    StartDueReminderLayout();
    // A change of the box writes the value back, as its click would.
    remindAfterLogin->setChecked(Session().WarnType != 0);
    Shown = true;
}

void TFrm_XT_WarnList::CheckBox2Click() {
    if (!Shown)
        return;
    WriteOtherSwitch(configPath(), QStringLiteral("containinvoice"), containInvoice->isChecked());
    StartDueReminderLoad();
}

// Both places are written: config.ini keeps the choice, while the session value is what FormShow
// reads when the window is next opened.
void TFrm_XT_WarnList::CheckBox1Click() {
    const bool on = remindAfterLogin->isChecked();
    WriteOtherSwitch(configPath(), QStringLiteral("warntype"), on);
    EditSession().WarnType = on ? 1 : 0;
}

DueReminderFilter TFrm_XT_WarnList::currentFilter() const {
    DueReminderFilter f;
    f.cutoff = cutoffDate->date();
    f.partnerText = partnerBox->text();
    f.partnerId = partnerBox->tag();
    // An empty box has index -1, which is taken as 0, the item for all bills.
    f.billTypeItem = std::max(0, billTypeBox->currentIndex());
    f.containInvoice = containInvoice->isChecked();
    f.ysahead = Session().ysahead;
    return f;
}

void TFrm_XT_WarnList::StartDueReminderLayout() {
    // New columns or groups order the list anew: it starts again at its first page.
    SortColumn = -1;
    Paging.first();
    requestStep(Step::Layout);
}

// Reads the list again from its first page in its own order, keeping the columns. A change of
// columns or groups needs StartDueReminderLayout instead.
void TFrm_XT_WarnList::StartDueReminderLoad() {
    SortColumn = -1;
    Paging.first();
    requestStep(Step::Load);
}

// Notes the saleid of the current row so that ShowDueReminderPage can find that bill again in the
// new order. The list restarts at its first page, so the bill is found only if that page holds it;
// 0 stands for no bill to look for.
void TFrm_XT_WarnList::SortByColumn(int column, Qt::SortOrder order) {
    const int current = cxGrid1->currentRow();
    keptBill_ = current >= 0 && current < FDM_Master1.rowCount()
                    ? FDM_Master1.integer(current, QStringLiteral("saleid"))
                    : 0;
    SortColumn = column;
    SortOrder = order;
    Paging.first();
    requestStep(Step::Load);
}

// The command changes Paging at once, even while a step is running. The load that follows reads
// Paging when it starts, so several commands given meanwhile end in a single load.
void TFrm_XT_WarnList::page(void (PickPaging::*command)()) {
    (Paging.*command)();
    requestStep(Step::Load);
}

void TFrm_XT_WarnList::SpBtFirstClick() {
    page(&PickPaging::first);
}

void TFrm_XT_WarnList::SpBtPriorClick() {
    page(&PickPaging::prior);
}

void TFrm_XT_WarnList::SpBtNextClick() {
    page(&PickPaging::next);
}

void TFrm_XT_WarnList::SpBtLastClick() {
    page(&PickPaging::last);
}

void TFrm_XT_WarnList::SpBtAllClick() {
    page(&PickPaging::all);
}

// Copies everything the worker needs out of the controls, the session and the grid, so it must run
// on the GUI thread. The sort field stays empty when SortColumn is -1 or beyond the last column.
DueReminderLoad TFrm_XT_WarnList::currentLoad() const {
    const QVector<GridColumnSpec>& columns = cxGrid1->columns();
    return DueReminderLoad{.filter = currentFilter(),
                           .grouped = grouped->isChecked(),
                           .fetchMode = Paging.FetchMode,
                           .pageNo = Paging.PageNo,
                           .pageSize = Session().PageSize,
                           .columns = columns,
                           .sortField = SortColumn >= 0 && SortColumn < columns.size()
                                            ? columns[SortColumn].field
                                            : QString(),
                           .sortDescending = SortOrder == Qt::DescendingOrder};
}

// Layout reads the columns and then the list; Load reads the list alone. Waiting requests are two
// flags without parameters: five loads asked for during a step become one, and it uses the
// conditions in force when it starts.
void TFrm_XT_WarnList::requestStep(Step step) {
    // One step at a time: a layout step always ends by loading the list, so a load asked for
    // meanwhile is covered by it.
    if (running_) {
        (step == Step::Layout ? queuedLayout_ : queuedLoad_) = true;
        return;
    }
    running_ = true;
    if (step == Step::Layout) {
        // The worker that reads the layout loads the list with its columns too: the list does
        // not wait for a pass of the window's thread between them.
        struct LaidOut {
            QVector<GridColumnSpec> columns;
            // The result handler gets a const LaidOut, but const does not reach through the shared
            // pointer, so ShowDueReminderPage can still move the rows out instead of copying them.
            std::shared_ptr<DueReminderPage> page;
        };
        RunOnWorker(
            this,
            [this](bool on) {
                ShowLoadingOverlay(on, on ? WaitGridText : QString());
                if (!on) {
                    // A failed layout step still loads the list.
                    if (!std::exchange(laidOut_, false))
                        queuedLoad_ = true;
                    stepEnded();
                }
            },
            WorkerFailureCode,
            [operatorId = Session().OperatorId, name = GridName,
             settings = SettingValues(Session()), load = currentLoad(),
             sortColumn = SortColumn]() mutable {
                LaidOut result;
                result.columns = DueReminderColumns(LoadGridLayout(operatorId, name).rows,
                                                    load.grouped, &settings);
                // The load was copied with the grid's old columns. The new ones replace them
                // before the page is read.
                load.columns = result.columns;
                // A sort may have been asked for while this layout step waited, so its index is
                // looked up in the new columns: index 5 with only 5 columns left gives an empty
                // field, hence no sort.
                load.sortField = sortColumn >= 0 && sortColumn < result.columns.size()
                                     ? result.columns[sortColumn].field
                                     : QString();
                result.page = std::make_shared<DueReminderPage>();
                LoadDueReminderPage(load, *result.page);
                return result;
            },
            [this](const LaidOut& result) {
                // Columns go first: this call closes the table that the page then fills, and the
                // sort shown with the page is an index into the new columns.
                ApplyDueReminderColumns(result.columns);
                ShowDueReminderPage(*result.page);
                // Set only when the worker has delivered. The busy handler above takes it back to
                // false as the step ends, so a failure is recognised in every layout step and
                // queues a plain load.
                laidOut_ = true;
            },
            HandOver::UnderHold);
        return;
    }
    RunOnWorker(
        this,
        [this](bool on) {
            ShowLoadingOverlay(on, on ? WaitLoadText : QString());
            if (!on)
                stepEnded();
        },
        WorkerFailureCode,
        [load = currentLoad()] {
            auto page = std::make_shared<DueReminderPage>();
            LoadDueReminderPage(load, *page);
            return page;
        },
        [this](const std::shared_ptr<DueReminderPage>& page) { ShowDueReminderPage(*page); },
        HandOver::UnderHold);
}

// Empties the page it is given, so a result can be shown only once. It must run before
// ShowLoadingOverlay(false), which uses the keptRow_ found here.
void TFrm_XT_WarnList::ShowDueReminderPage(DueReminderPage& page) {
    FDM_Master1.takeFrom(std::move(page.rows));
    GroupTotals = std::move(page.groups);
    Paging.TotalRows = page.totals.recordTotal;
    Paging.PageCount = page.totals.pageCount;
    // The new counts are in place before the paging state is worked out, and the bar is drawn from
    // the outcome.
    Paging.applyPageState();
    pagingBar->showState(Paging);
    ResetDueReminderView();
    keptRow_ = -1;
    // There is no early exit, so the last match wins: saleids 12, 40, 12 with 12 remembered give
    // row 2. With nothing remembered the loop does not run and keptRow_ stays -1.
    for (int r = 0; keptBill_ != 0 && r < FDM_Master1.rowCount(); ++r)
        if (FDM_Master1.integer(r, QStringLiteral("saleid")) == keptBill_)
            keptRow_ = r;
    // Forgotten even when not found, so that a later page change does not jump to this bill.
    keptBill_ = 0;
}

void TFrm_XT_WarnList::stepEnded() {
    // Cleared first, otherwise the requestStep calls below would only queue the request again and
    // nothing would start.
    running_ = false;
    if (queuedLayout_) {
        queuedLayout_ = false;
        // The layout step loads the list as well, so a waiting load is dropped with it rather than
        // reading the same list twice.
        queuedLoad_ = false;
        requestStep(Step::Layout);
    } else if (queuedLoad_) {
        queuedLoad_ = false;
        requestStep(Step::Load);
    }
}

void TFrm_XT_WarnList::ApplyDueReminderColumns(const QVector<GridColumnSpec>& columns) {
    FDM_Master1.close();
    cxGrid1->setColumns(columns);
    cxGrid1->setGroupFields(DueReminderGroupFields(grouped->isChecked()));
}

void TFrm_XT_WarnList::ResetDueReminderView() {
    // The rows came in the sorted order: the grid shows the sort on its header and keeps it.
    cxGrid1->sortByColumn(SortColumn, SortOrder);
    cxGrid1->expandAll();
}

// Calls come in pairs: each show holds the grid's updates and the matching hide releases them, so
// a hide left out would leave the grid held.
void TFrm_XT_WarnList::ShowLoadingOverlay(bool show, const QString& text) {
    HoldWaitBox(this, show, text);
    if (show) {
        cxGrid1->beginUpdate();
        return;
    }
    cxGrid1->endUpdate();
    if (keptRow_ < 0) {
        cxGrid1->focusFirstRow();
        return;
    }
    cxGrid1->view()->setFocus();
    // exchange resets the row, as a load that fails never reaches ShowDueReminderPage and would
    // otherwise select this old row again.
    cxGrid1->setCurrentRow(std::exchange(keptRow_, -1));
}

void TFrm_XT_WarnList::SpeedButton3Click() {
    StartDueReminderLoad();
}

// Drops the sort but leaves Paging alone, so the page shown is asked for again; 统计 goes back to
// the first page.
void TFrm_XT_WarnList::Refresh1Click() {
    SortColumn = -1;
    requestStep(Step::Load);
}

// The right is checked before anything is read. The filter and grouping are copied on the GUI
// thread, since the worker must not touch the controls.
void TFrm_XT_WarnList::SpeedButton2Click() {
    if (!HasRight(QStringLiteral("0103506"))) {
        ShowMessage(this, RightRefusalText(kModule, RightOperation::Export));
        return;
    }
    // The whole list, not the page shown: read afresh and shown by a grid of the export's own
    // with the list's columns and groups.
    RunBehindWaitBox(
        this, WaitLoadText, WorkerFailureCode,
        [filter = currentFilter(), groupOn = grouped->isChecked()] {
            auto rows = std::make_shared<MemTable>();
            LoadDueReminders(filter, groupOn, *rows);
            return rows;
        },
        [this](const std::shared_ptr<MemTable>& rows) {
            // The grid lives on the stack and the rows end with the last shared pointer, so
            // ExportGridToFile has to be done with both when it returns.
            DataGrid whole(this);
            whole.hide();
            whole.setTable(rows.get());
            whole.setColumns(cxGrid1->columns());
            whole.setGroupFields(DueReminderGroupFields(grouped->isChecked()));
            whole.setShowFooter(true);
            // LoadDueReminders is given no sort, so the order the user sees is applied here to the
            // export's grid.
            whole.sortByColumn(SortColumn, SortOrder);
            whole.expandAll();
            ExportGridToFile(cxGrid1, this, whole, exportDialogs());
        });
}

ExportDialogs TFrm_XT_WarnList::exportDialogs() const {
    return StandardExportDialogs();
}

int TFrm_XT_WarnList::openGridConfig() {
    return OpenGridConfig(this, GridName);
}

void TFrm_XT_WarnList::N5Click() {
    if (!HasRight(QStringLiteral("0104003"))) {
        ShowMessage(this, RightRefusalText(QStringLiteral("表格列配置"), RightOperation::Add));
        return;
    }
    // Any result other than 1 leaves the list as it is. A layout step is needed, not a load,
    // because only that step reads the stored columns.
    if (openGridConfig() == 1)
        StartDueReminderLayout();
}

// tableRow is an index into FDM_Master1, not a bill number; the bill's type and saleid are read
// from that row.
void TFrm_XT_WarnList::cxGDBTV_MDblClick(int tableRow) {
    if (FDM_Master1.rowCount() == 0 || tableRow < 0 || !billViewer())
        return;
    billViewer()(this, int(FDM_Master1.integer(tableRow, QStringLiteral("billtype"))),
                 int(FDM_Master1.integer(tableRow, QStringLiteral("saleid"))), 1);
}

} // namespace arap

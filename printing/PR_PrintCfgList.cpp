/*
 * Lists the print styles of one bill kind and runs the commands on them. StyleKind and FDM_Master1
 * are the state the methods share: a click in the tree sets the kind, LoadPrintStyleList refills
 * the table through a worker, and the commands take keys and file names from that table. Apart
 * from the preview, a command tests the operator's stored right before it looks at the rows. The
 * editor window writes its result straight into FDM_Master1, while a delete runs on a worker and
 * its rows are then taken out of the grid by key.
 */
#include "printing/PR_PrintCfgList.h"

#include "app/ui/BehindWaitBox.h"
#include "app/ui/DialogSetup.h"
#include "app/ui/FileDialog.h"
#include "app/ui/GridStyles.h"
#include "app/ui/ItemChoice.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalRun.h"
#include "app/ui/StoredRight.h"
#include "app/ui/WidgetNames.h"
#include "app/ui/WorkArea.h"
#include "data/Globals.h"
#include "data/Rights.h"
#include "masterdata/Clt_ShowBillInfo.h"
#include "masterdata/MasterListModel.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "printing/BillPrinting.h"
#include "printing/PR_PrintCfgEdit1.h"
#include "printing/PR_PrintCfgListModel.h"
#include "printing/PrintingWindows.h"
#include "platform/ribbon/ImageLists.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

namespace arap {

namespace {

const QString& kModule = PrintStyleModule;
const QString kKey = QStringLiteral("printcfgid");
const QString kPrintFile = QStringLiteral("PrintFile");
/// Shown as "*.fr3" (the dialogs show the filter's name alone); both cases are listed.
const QString kTemplateFilter = QStringLiteral("*.fr3 (*.fr3 *.FR3)");

// A cancelled dialog returns no paths, and value(0) of an empty list is an empty string; here that
// becomes "nothing chosen".
std::optional<QString> chosenPath(const QString& path) {
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

// Auto-default is off so that Enter in the dialog does not press a command such as the delete. The
// picture is an index into the SpeedButtons image list.
QPushButton* commandButton(QWidget* parent, const QString& text, int picture) {
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    button->setMinimumHeight(32);
    ShowListImage(*button, ImageList::SpeedButtons, picture);
    return button;
}

} // namespace

// Builds the window without reading any styles; the first show starts the load.
TFrm_PR_PrintCfgList::TFrm_PR_PrintCfgList(QWidget* owner)
    : WorkerDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint) {
    SetUpDialog(*this, {.caption = QStringLiteral("打印配置"),
                        .border = DialogBorder::Sizeable,
                        .minimumSize = QSize(835, 500)});
    kindTree = new QTreeWidget(this);
    ShowTreeNodePictures(*kindTree);
    kindTree->setHeaderHidden(true);
    kindTree->setRootIsDecorated(false);
    kindTree->setFrameShape(QFrame::NoFrame);
    kindTree->setFixedWidth(145);
    kindTree->setStyleSheet(QStringLiteral("QTreeView::item { padding: 4px 2px; }"));
    // The items are added in kind order, so an item's row is its kind number. TreeView1Click
    // relies on this, and sorting or nesting the tree would break it.
    for (int kind = 0; kind < StyleKindCount; ++kind)
        kindTree->addTopLevelItem(new QTreeWidgetItem({StyleKindName(kind)}));
    // The kind follows a click alone, beside the kinds too: the keys move the tree's mark and
    // list nothing.
    OnItemChosen(
        *kindTree, [this](const QModelIndex& item) { TreeView1Click(item.row()); },
        ChosenBy::MouseAnywhere);

    styleGrid = new DataGrid(this);
    // The grid works on this member itself, not on a copy, so a load must refill the same object
    // rather than replace it.
    styleGrid->setTable(&FDM_Master1);
    ApplyGridStyles(*styleGrid);
    styleGrid->setCheckBoxSelection(true);
    styleGrid->setIndicatorCaption(QStringLiteral("序号"));
    styleGrid->setIndicatorWidth(35);
    styleGrid->setColumnAutoWidth(true, DataGrid::WidthShare::Contents);
    styleGrid->setCellAutoHeight(true);
    styleGrid->setColumns(PrintStyleColumns());
    // A double click anywhere in the rows area is 修改抬头's, beside the rows and on an empty
    // list too: its right is tested before the list is looked at.
    connect(styleGrid, &DataGrid::rowDoubleClicked, this, [this](int) { BitBtn8Click(); });
    connect(styleGrid, &DataGrid::besideRowsDoubleClicked, this, [this] { BitBtn8Click(); });

    auto* commands = new QWidget(this);
    commands->setFixedWidth(150);
    auto* commandLayout = new QVBoxLayout(commands);
    editTemplateButton = commandButton(commands, QStringLiteral("编辑样式"), 1);
    addStyleButton = commandButton(commands, QStringLiteral("新增样式"), 0);
    editHeaderButton = commandButton(commands, QStringLiteral("修改抬头"), 1);
    editHeaderButton->setToolTip(QStringLiteral("点击修改自定义抬头、默认样式"));
    importButton = commandButton(commands, QStringLiteral("导入样式"), 29);
    exportButton = commandButton(commands, QStringLiteral("导出样式"), 10);
    restoreButton = commandButton(commands, QStringLiteral("恢复默认"), 30);
    deleteButton = commandButton(commands, QStringLiteral("删除样式"), 2);
    previewButton = commandButton(commands, QStringLiteral("预览样式"), 5);
    for (QPushButton* b : {editTemplateButton, addStyleButton, editHeaderButton, importButton,
                           exportButton, restoreButton, deleteButton, previewButton})
        commandLayout->addWidget(b);
    commandLayout->addStretch(1);
    auto* foot = new QWidget(commands);
    auto* footLayout = new QVBoxLayout(foot);
    footLayout->setContentsMargins(0, 0, 0, 0);
    exitButton = commandButton(foot, QStringLiteral("退出(&C)"), 4);
    footLayout->addWidget(exitButton);
    commandLayout->addWidget(foot);

    // Pairs each command button with its method, so a new command needs one line here besides its
    // button. The exit button stays out because it calls close().
    const std::pair<QPushButton*, void (TFrm_PR_PrintCfgList::*)()> handlers[] = {
        {editTemplateButton, &TFrm_PR_PrintCfgList::BitBtn1Click},
        {addStyleButton, &TFrm_PR_PrintCfgList::BitBtn2Click},
        {editHeaderButton, &TFrm_PR_PrintCfgList::BitBtn8Click},
        {importButton, &TFrm_PR_PrintCfgList::ImportPrintStyle},
        {exportButton, &TFrm_PR_PrintCfgList::BitBtn4Click},
        {restoreButton, &TFrm_PR_PrintCfgList::BitBtn9Click},
        {deleteButton, &TFrm_PR_PrintCfgList::BitBtn7Click},
        {previewButton, &TFrm_PR_PrintCfgList::BitBtn5Click},
    };
    // The method pointer is copied into each lambda, as the table is gone once the constructor
    // returns.
    for (const auto& [button, handler] : handlers)
        connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { close(); });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(kindTree);
    layout->addWidget(styleGrid, 1);
    layout->addWidget(commands);
    NameParts({{kindTree, "TreeView1"},
               {styleGrid, "cxGrid1"},
               {commands, "Panel1"},
               {foot, "Panel2"},
               {editTemplateButton, "BitBtn1"},
               {addStyleButton, "BitBtn2"},
               {editHeaderButton, "BitBtn8"},
               {importButton, "BitBtn10"},
               {exportButton, "BitBtn4"},
               {restoreButton, "BitBtn9"},
               {deleteButton, "BitBtn7"},
               {previewButton, "BitBtn5"},
               {exitButton, "BitBtn3"}});
}

TFrm_PR_PrintCfgList::~TFrm_PR_PrintCfgList() = default;

void TFrm_PR_PrintCfgList::showEvent(QShowEvent* event) {
    WorkerDialog::showEvent(event);
    // A window restored from the task bar is shown again; only the first show may reset the kind
    // to 0 and load.
    if (started_)
        return;
    started_ = true;
    FitToWorkArea(*this);
    StyleKind = 0;
    // Marking the item from code is not a mouse click and lists nothing, so the load is started
    // explicitly below.
    kindTree->setCurrentItem(kindTree->topLevelItem(0));
    LoadPrintStyleList();
}

// Takes Escape before the base class sees it, so that the key leaves through close() just as the
// exit button does.
void TFrm_PR_PrintCfgList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    WorkerDialog::keyPressEvent(event);
}

// An invalid index has row -1 and is ignored, which keeps StyleKind within the tree's rows. A
// click on the kind already shown reads its styles again.
void TFrm_PR_PrintCfgList::TreeView1Click(int kind) {
    if (kind < 0)
        return;
    StyleKind = kind;
    LoadPrintStyleList();
}

// The kind is copied into the worker's lambda, so the read does not depend on StyleKind while it
// runs. The table comes back through a shared pointer because the result arrives as a const
// reference, and a table held directly in it could only be copied.
void TFrm_PR_PrintCfgList::LoadPrintStyleList() {
    // The grid is held while its table is refilled, for loads only: a delete keeps the ticks.
    RunOnWorker(
        this,
        [this](bool on) {
            HoldWaitBox(this, on, WaitLoadText);
            // beginUpdate and endUpdate must stay paired, or the grid would remain held after the
            // load.
            on ? styleGrid->beginUpdate() : styleGrid->endUpdate();
        },
        WorkerFailureCode,
        [kind = StyleKind] { return std::make_shared<MemTable>(LoadPrintStyles(kind)); },
        [this](const std::shared_ptr<MemTable>& loaded) {
            // Moves the rows into the existing table, so the pointer the grid was given stays
            // valid.
            FDM_Master1.takeFrom(std::move(*loaded));
            // A sorting chosen by a header click does not outlive the load.
            styleGrid->sortByColumn(-1);
            styleGrid->refresh();
            FocusFirstRowAfterLoad(*styleGrid, false);
            // Sent last, when the rows, the sorting and the focused row are settled.
            Q_EMIT listLoaded();
        });
}

// The refusal text goes along with the test, so callers simply return on false and show nothing
// themselves.
bool TFrm_PR_PrintCfgList::passes(const QString& code, RightOperation operation) {
    return HasStoredRight(this, code, RightRefusalText(kModule, operation));
}

// Gives nothing for an empty list or when no row is current. The commands use the number directly
// as a row of FDM_Master1.
std::optional<int> TFrm_PR_PrintCfgList::currentStyleRow() const {
    const int row = styleGrid->currentRow();
    if (FDM_Master1.rowCount() == 0 || row < 0)
        return std::nullopt;
    return row;
}

// The right comes first, so an operator without it is refused even when the list is empty. With
// the right but no current row the command ends silently.
std::optional<int> TFrm_PR_PrintCfgList::rowForCommand(const QString& code,
                                                       RightOperation operation) {
    if (!passes(code, operation))
        return std::nullopt;
    return currentStyleRow();
}

// Shared by the template editor and the preview, which differ in the design flag and in emptyText.
// That text is for a row that names no file; the case of no row at all has already ended in the
// caller.
void TFrm_PR_PrintCfgList::openTemplate(int row, bool design, const QString& emptyText) {
    const QString printFile = FDM_Master1.text(row, kPrintFile);
    if (printFile.isEmpty()) {
        ShowMessage(this, emptyText);
        return;
    }
    const QString path = PrintTemplatePath(ProgramFolder, printFile);
    // The file is looked for before the print job starts, so a missing template gives a plain
    // message here instead of reaching PrintBill.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        ShowMessage(this, MissingStyleText());
        return;
    }
    BillPrintJob job;
    // The bill print takes a style only for its own bill table.
    job.billTable = BillTableOfStyle(int(FDM_Master1.integer(row, QStringLiteral("flag"))));
    job.billKey = 0;
    job.printcfgid = int(FDM_Master1.integer(row, kKey));
    job.design = design;
    PrintBill(this, job);
}

void TFrm_PR_PrintCfgList::BitBtn1Click() {
    if (const std::optional<int> row = rowForCommand(PrintStyleEditRight, RightOperation::Edit))
        openTemplate(*row, true, QStringLiteral("请选择您要编辑的样式！"));
}

// The one command here that asks for no right: it goes straight to the current row.
void TFrm_PR_PrintCfgList::BitBtn5Click() {
    if (const std::optional<int> row = currentStyleRow())
        openTemplate(*row, false, QStringLiteral("请选择您要预览的样式！"));
}

void TFrm_PR_PrintCfgList::BitBtn2Click() {
    if (passes(PrintStyleAddRight, RightOperation::Add))
        openEditor(0, -1, QString());
}

void TFrm_PR_PrintCfgList::BitBtn8Click() {
    if (const std::optional<int> row = rowForCommand(PrintStyleEditRight, RightOperation::Edit))
        openEditor(1, *row, QString());
}

// Serves three commands: a new style passes 0, -1 and no file, an import passes 0, -1 and the
// chosen file, and a header edit passes 1, its row and no file. The editor gets a pointer to
// FDM_Master1, which is fine because it lives only inside this call.
void TFrm_PR_PrintCfgList::openEditor(int editFlag, int row, const QString& importFile) {
    PrintStyleEditRequest request;
    request.EditFlag = editFlag;
    request.StyleKind = StyleKind;
    request.ImportFile = importFile;
    request.listRows = &FDM_Master1;
    request.listRow = row;
    const int rowsBefore = FDM_Master1.rowCount();
    TFrm_PR_PrintCfgEdit1 editor(request, this);
    RunModal(editor);
    // The stored style shows without a reload: appended, or rewritten in place.
    if (FDM_Master1.rowCount() != rowsBefore)
        styleGrid->refresh();
    else if (row >= 0)
        styleGrid->refreshRow(row);
}

std::optional<QString> TFrm_PR_PrintCfgList::chooseImportFile() {
    return chosenPath(
        RunFileDialog(this, {.mode = FileDialogMode::OpenFile,
                             .filters = {kTemplateFilter},
                             .filterNamesOnly = true})
            .paths.value(0));
}

std::optional<QString> TFrm_PR_PrintCfgList::chooseExportFile(const QString& proposedName) {
    // The export replaces a file already there without asking.
    return chosenPath(RunFileDialog(this, {.mode = FileDialogMode::SaveFile,
                                           .at = proposedName,
                                           .filters = {kTemplateFilter},
                                           .filterNamesOnly = true,
                                           .confirmOverwrite = false})
                          .paths.value(0));
}

void TFrm_PR_PrintCfgList::ImportPrintStyle() {
    // The right is tested before the file dialog, so that nobody picks a file only to be refused
    // afterwards.
    if (!passes(PrintStyleAddRight, RightOperation::Add))
        return;
    if (const std::optional<QString> file = chooseImportFile())
        openEditor(0, -1, *file);
}

void TFrm_PR_PrintCfgList::BitBtn4Click() {
    const std::optional<int> row = rowForCommand(PrintStyleExportRight, RightOperation::Export);
    if (!row)
        return;
    const std::optional<QString> target =
        chooseExportFile(ExportedFileName(FDM_Master1.text(*row, QStringLiteral("stylename"))));
    // The text returned by ExportPrintStyle is shown as it comes; a cancelled file dialog ends the
    // command without a message.
    if (target)
        ShowMessage(this,
                    ExportPrintStyle(ProgramFolder, FDM_Master1.text(*row, kPrintFile), *target));
}

void TFrm_PR_PrintCfgList::BitBtn9Click() {
    const std::optional<int> row = rowForCommand(PrintStyleEditRight, RightOperation::Edit);
    // The question is asked only when the right and the row are there, and the restore runs only
    // after a yes.
    if (row && AskQuestion(this, QStringLiteral("是否确定恢复默认样式？")))
        ShowMessage(
            this, RestorePrintStyle(ProgramFolder, StyleKind, FDM_Master1.text(*row, kPrintFile)));
}

// Works on the grid's selected rows, not on the current row as the other row commands do. An empty
// list ends it before the question is asked.
void TFrm_PR_PrintCfgList::BitBtn7Click() {
    if (!passes(PrintStyleDeleteRight, RightOperation::Delete) || FDM_Master1.rowCount() == 0)
        return;
    if (!AskQuestion(this, QStringLiteral("是否确定删除？")))
        return;
    // The selection and the file names are taken here; the worker gets copies.
    QVector<TickedRow> ticked;
    QHash<qint64, QString> files;
    for (int tableRow : styleGrid->selectedRows()) {
        const qint64 key = FDM_Master1.integer(tableRow, kKey);
        // A sorted grid shows rows in another order than the table holds them, so each row is
        // stored with its place in the view as well as its key.
        ticked.push_back({styleGrid->model()->viewRowOf(tableRow), key});
        // The file names are kept by key, because the worker cannot look them up in FDM_Master1,
        // which belongs to the GUI thread.
        files.insert(key, FDM_Master1.text(tableRow, kPrintFile));
    }
    RunBehindWaitBox(
        this, WaitDeleteText, WorkerFailureCode,
        [ticked, files, folder = ProgramFolder] {
            return DeletePrintStyles(ticked, files, folder);
        },
        [this](const RowWalkResult& result) {
            // The row is looked up by key afresh for each deletion, because every removal moves
            // the later rows up. With keys 11, 12 and 13, removing 11 moves 12 from row 1 to row
            // 0, so row numbers taken beforehand would hit the wrong style.
            for (qint64 key : result.doneKeys)
                styleGrid->deleteRow(MasterListModel::rowOfKey(FDM_Master1, kKey, key));
            // A delete can succeed in part: the styles that went are already out of the grid, and
            // the others stay listed and are reported here. The signal below follows in either
            // case.
            if (!result.failures.isEmpty())
                ShowFailedRecords(this, result.failures);
            Q_EMIT stylesDeleted();
        });
}

} // namespace arap

/*
 * Shows a master-data directory as a grid with an optional category tree, state radios, a search
 * bar and a paging bar, all shaped by a ListKind. The first show sets up the columns and then
 * loads; later a search, page button or filter changes the model's state, and LoadList reads with
 * a copy of it on a worker and moves the rows into FDM_Master1, the table the grid displays.
 * Multi-row commands collect the ticked rows, walk them on a worker and then update the grid from
 * the keys that were done, without a reload. Work handed to a worker carries copies of what it
 * needs and must not reach into the window's members.
 */
#include "masterdata/MasterListWindow.h"

#include "app/ui/BehindWaitBox.h"
#include "app/ui/DropDownRows.h"
#include "app/ui/WaitBox.h"
#include "app/ui/DesignedWidth.h"
#include "app/ui/DialogSetup.h"
#include "app/ui/EnterKeyChain.h"
#include "app/ui/GridStyles.h"
#include "app/ui/ItemChoice.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalRun.h"
#include "app/ui/PartsLetGo.h"
#include "app/ui/StoredRight.h"
#include "app/ui/WidgetNames.h"
#include "app/ui/WorkArea.h"
#include "data/CodeColumns.h"
#include "data/Globals.h"
#include "data/GridColumnBuilder.h"
#include "data/GridLayoutStore.h"
#include "data/SessionState.h"
#include "masterdata/AA_PatchEdit1.h"
#include "masterdata/CategoryTreeView.h"
#include "masterdata/Clt_GridCfg.h"
#include "masterdata/Clt_ShowBillInfo.h"
#include "masterdata/Clt_TreeList.h"
#include "masterdata/ListPagingBar.h"
#include "masterdata/RecordOpen.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/sys/Clock.h"
#include "platform/ribbon/ImageLists.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <memory>

namespace arap {

namespace {
constexpr int kIdRole = CategoryIdRole;
constexpr int kLevelRole = CategoryLevelRole;

QToolButton* makeButton(QWidget* parent, const QString& text, const char* name, int picture) {
    // As wide as designed where the window has the room, as its caption needs where it has not.
    auto* button = new DesignedWidth<QToolButton>(90, parent);
    button->setText(text);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedHeight(36);
    ShowListImage(*button, ImageList::SpeedButtons, picture);
    return button;
}
} // namespace

// The kind is kept twice, in the window for its looks and in the model for its statements, and
// setKind has to replace both. The parameter is moved only after kind_ was copied from it, which
// needs kind_ to be declared ahead of model_.
MasterListWindow::MasterListWindow(ListKind kind, QWidget* owner)
    : QWidget(owner), kind_(kind), model_(std::move(kind)) {
    setWindowTitle(kind_.caption);
    // A list in a tab deletes itself when closed. OpenMasterList switches this off for a list
    // inside its modal dialog.
    setAttribute(Qt::WA_DeleteOnClose);
    // A tab's window asks its least size of the main window's area (a modal one of its dialog).
    if (!kind_.modal && kind_.leastSize.isValid())
        setMinimumSize(kind_.leastSize);
    buildParts();
}

// ---- parts -----------------------------------------------------------------------------------

void MasterListWindow::buildParts() {
    rowGrid = new DataGrid(this);
    rowGrid->setObjectName(QStringLiteral("cxGrid1"));
    rowGrid->setTable(&FDM_Master1);
    ApplyGridStyles(*rowGrid);
    rowGrid->setCheckBoxSelection(true);
    rowGrid->setTickedRowsExport(kind_.exportRows);
    rowGrid->setIndicatorCaption(QStringLiteral("序号"));
    rowGrid->setIndicatorWidth(35);
    rowGrid->setCellAutoHeight(true);
    rowGrid->setShowFooter(kind_.footer);
    rowGrid->setSortingEnabled(true);
    rowGrid->setToolTip(QStringLiteral("单击右键更多操作......"));
    if (kind_.cellStyle)
        rowGrid->setCellStyleRule(kind_.cellStyle);
    // Fixed columns are known now. A named grid gets its columns from the stored layout, which
    // ConfigureGrid reads after the window is first shown.
    if (kind_.gridName.isEmpty())
        rowGrid->setColumns(WithCodeColumnsMarked(kind_.fixedColumns));
    else
        KeepDraggedColumnWidths(*rowGrid, kind_.gridName);
    if (kind_.columnsFitWidth)
        rowGrid->setColumnAutoWidth(true);
    // A double click takes the same way as the edit button, so the right to edit is checked here
    // too.
    connect(rowGrid, &DataGrid::rowDoubleClicked, this, [this](int) { SpBtEditClick(); });
    buildGridMenu();

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    rightLayout->addWidget(buildSearchBar());
    rightLayout->addWidget(rowGrid, 1);
    rightLayout->addWidget(buildStatusBar());

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // With neither a tree nor a state column the left pane is not built, and categoryTree and the
    // radio buttons are never made. That is why selectedLevelCode, state, categoryItem and
    // openRecord test those pointers first.
    if (kind_.treeTable.isEmpty() && kind_.stateColumn.isEmpty()) {
        layout->addWidget(right);
        return;
    }
    auto* splitter = new QSplitter(this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(buildTreePane());
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({kind_.treePaneWidth, 800});
    layout->addWidget(splitter);
}

// Builds both the tree and the state strip whichever of them the kind uses, and hides the one it
// does not. Without a tree table the strip stands directly in the pane; with one it moves onto the
// tree's page.
QWidget* MasterListWindow::buildTreePane() {
    auto* pane = new QWidget(this);
    pane->setObjectName(QStringLiteral("Panel18"));
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    const CategoryTreePane treePane = BuildCategoryTreePane(
        pane, [this] { LoadTree(); }, kind_.treeHint);
    QTabWidget* pages = treePane.pages;
    categoryTree = treePane.tree;
    treeBusy = treePane.busy;
    treeMenu = treePane.menu;
    treeMenu->setObjectName(kind_.treeMenuName);
    pages->setTabText(0, kind_.treeCaption);
    // The keys only move the mark: a walk through the categories loads nothing on its way,
    // and the next load of any kind (刷新, a page, the search) takes the node marked. A click
    // anywhere in the tree loads the node marked again, the search dropped.
    OnItemChosen(
        *categoryTree, [this](const QModelIndex&) { FilterChanged(); },
        ChosenBy::MouseAnywhere);
    layout->addWidget(pages, 1);
    if (kind_.treeTable.isEmpty())
        pages->hide();

    auto* states = new QWidget(pane);
    states->setObjectName(QStringLiteral("Panel8"));
    states->setFixedHeight(30);
    auto* stateLayout = new QHBoxLayout(states);
    // The strip's height holds the radio buttons, not the layout's margins above and below too.
    const QMargins margins = stateLayout->contentsMargins();
    stateLayout->setContentsMargins(margins.left(), 0, margins.right(), 0);
    // value() gives an empty text for a caption the kind does not list, where an index access
    // would go out of range.
    allState = new QRadioButton(kind_.stateCaptions.value(0), states);
    inUseState = new QRadioButton(kind_.stateCaptions.value(1), states);
    disabledState = new QRadioButton(kind_.stateCaptions.value(2), states);
    NameParts({{allState, "RadioButton1"},
               {inUseState, "RadioButton2"},
               {disabledState, "RadioButton3"}});
    // The list starts with the records in use. setChecked does not send clicked, so this starts no
    // load while the window is still being built.
    inUseState->setChecked(true);
    for (QRadioButton* radio : {allState, inUseState, disabledState}) {
        stateLayout->addWidget(radio);
        // clicked comes once for each click, while toggled would come from both the button left
        // and the button chosen and load the list twice.
        connect(radio, &QRadioButton::clicked, this, [this] { FilterChanged(); });
    }
    if (kind_.stateColumn.isEmpty())
        states->hide();
    if (kind_.treeTable.isEmpty()) {
        layout->addWidget(states);
        return pane;
    }
    // The state strip stands on the tree's page, at its foot.
    auto* page = new QWidget(pages);
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    // removeTab takes the page off without deleting it, so the same tree can go into the new page,
    // which then takes over the tab's caption.
    pages->removeTab(0);
    pageLayout->addWidget(categoryTree, 1);
    // Taking the tree off the pages hid it.
    categoryTree->show();
    pageLayout->addWidget(states);
    pages->addTab(page, kind_.treeCaption);
    return pane;
}

QWidget* MasterListWindow::buildSearchBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel2"));
    bar->setFixedHeight(60);
    auto* layout = new QHBoxLayout(bar);
    // The buttons keep a margin of their own around picture and caption: set close together,
    // the bar's commands stay within the narrowest window area with their pictures.
    layout->setSpacing(2);
    searchMode = new QComboBox(bar);
    for (const ListSearchMode& mode : kind_.searchModes)
        searchMode->addItem(mode.caption);
    searchMode->setMaxVisibleItems(std::max(1, int(kind_.searchModes.size())));
    if (kind_.searchModeItemHeight > 0)
        DropDownItemHeight(*searchMode, kind_.searchModeItemHeight);
    searchText = new QLineEdit(bar);
    searchButton = makeButton(bar, QStringLiteral("查询"), "SpeedButton3", 6);
    auto* modeLabel = new QLabel(QStringLiteral("字段名："), bar);
    auto* textLabel = new QLabel(QStringLiteral("条件："), bar);
    NameParts({{modeLabel, "Label6"},
               {searchMode, "ComboBox1"},
               {textLabel, "Label7"},
               {searchText, "Edit1"}});
    layout->addWidget(modeLabel);
    layout->addWidget(searchMode);
    layout->addWidget(textLabel);
    layout->addWidget(searchText, 1);
    layout->addWidget(searchButton);
    // This hides what the bar holds at this moment, which is the search parts alone. The command
    // buttons are made further down and stay visible, so they must not be created before this
    // loop.
    if (kind_.searchModes.isEmpty())
        for (QWidget* w : bar->findChildren<QWidget*>())
            w->hide();
    connect(searchButton, &QToolButton::clicked, this, &MasterListWindow::SpeedButton3Click);
    connect(searchText, &QLineEdit::returnPressed, this, &MasterListWindow::SpeedButton3Click);
    // activated comes from a choice by the user and not from a change made in code, so filling the
    // box above loads nothing.
    connect(searchMode, &QComboBox::activated, this, [this] { ComboBox1Change(); });
    // Enter in the field selector moves on to the text box.
    ChainEnterKey({searchMode, searchText});

    addButton = makeButton(bar, QStringLiteral("新增"), "SpBtAdd", 0);
    editButton = makeButton(bar, QStringLiteral("修改"), "SpBtEdit", 1);
    deleteButton = makeButton(bar, QStringLiteral("删除"), "SpBtDelete", 2);
    closeButton = makeButton(bar, QStringLiteral("退出"), "SpBtClose", 4);
    if (kind_.searchModes.isEmpty()) {
        // Without a search the commands take the bar's left and 退出 stands alone at its right.
        for (QToolButton* b : {addButton, editButton, deleteButton})
            layout->addWidget(b);
        layout->addStretch();
        layout->addWidget(closeButton);
    } else {
        layout->addStretch();
        for (QToolButton* b : {addButton, editButton, deleteButton, closeButton})
            layout->addWidget(b);
    }
    connect(addButton, &QToolButton::clicked, this, &MasterListWindow::SpBtAddClick);
    connect(editButton, &QToolButton::clicked, this, &MasterListWindow::SpBtEditClick);
    connect(deleteButton, &QToolButton::clicked, this, &MasterListWindow::SpBtDeleteClick);
    // In a tab the parent is the MDI frame, and closing that takes the list with it. In a modal
    // list the parent is the dialog, which window() finds and closes, and that ends RunModal.
    connect(closeButton, &QToolButton::clicked, this, [this] {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
            frame->close();
        else
            window()->close();
    });
    return bar;
}

// Takes the bar out of its layout but leaves its parent as it is, so the caller has to place it
// somewhere. The bar is found by the name buildSearchBar gave it, so renaming one means renaming
// both.
QWidget* MasterListWindow::takeCommandBar() {
    auto* bar = findChild<QWidget*>(QStringLiteral("Panel2"));
    if (QWidget* column = bar->parentWidget(); column && column->layout())
        column->layout()->removeWidget(bar);
    return bar;
}

QWidget* MasterListWindow::buildStatusBar() {
    pagingBar = new ListPagingBar(
        this, ListPagingBar::Routines(this, &MasterListWindow::SpBtFirstClick,
                                      &MasterListWindow::SpBtPriorClick,
                                      &MasterListWindow::SpBtNextClick,
                                      &MasterListWindow::SpBtLastClick,
                                      &MasterListWindow::SpBtAllClick));
    // A list that is never paged has no pages to count or turn.
    if (!kind_.paged)
        pagingBar->hide();
    showPageState();
    return pagingBar;
}

void MasterListWindow::buildGridMenu() {
    rowGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    gridMenu = new QMenu(rowGrid);
    gridMenu->setObjectName(QStringLiteral("AutoResfreshPop1"));
    QAction* reload =
        gridMenu->addAction(QStringLiteral("刷新"), this, &MasterListWindow::LoadList);
    reload->setObjectName(QStringLiteral("N6"));
    reload->setShortcut(QKeySequence(Qt::Key_F5));
    // F5 works while the grid or a child of it has the focus, so with several lists open only the
    // focused one reloads. For this the action must also belong to the grid, as the next line
    // arranges; a closed menu would not give it the grid's focus.
    reload->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    rowGrid->addAction(reload);
    gridMenu->addSeparator();
    if (!kind_.batchCommands.isEmpty()) {
        QMenu* batch = gridMenu->addMenu(QStringLiteral("批量更新"));
        batch->setObjectName(QStringLiteral("N3"));
        for (const ListBatchCommand& command : kind_.batchCommands) {
            if (command.separatorBefore)
                batch->addSeparator();
            // The command is captured by value. A reference would point into kind_.batchCommands,
            // which setKind replaces while this menu stays.
            batch->addAction(command.caption, this, [this, command] { BatchUpdate(command); })
                ->setObjectName(command.objectName);
        }
        gridMenu->addSeparator();
    }
    gridMenu->addAction(QStringLiteral("导出数据"), this, &MasterListWindow::ExportRows)
        ->setObjectName(QStringLiteral("N8"));
    // Fixed columns have no layout to configure.
    if (!kind_.gridName.isEmpty()) {
        gridMenu->addSeparator();
        gridMenu->addAction(QStringLiteral("表格列配置"), this, &MasterListWindow::ConfigureColumns)
            ->setObjectName(QStringLiteral("N1"));
    }
    connect(rowGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { gridMenu->popup(rowGrid->mapToGlobal(at)); });
}

// Show events come again, for example when a tab is returned to, but the tree and the columns are
// loaded on the first one alone. ConfigureGrid also starts the first load of the list.
void MasterListWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (started_)
        return;
    started_ = true;
    if (categoryTree && !kind_.treeTable.isEmpty())
        LoadTree();
    ConfigureGrid();
}

void MasterListWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Escape goes through the button, so both ways of closing stay the same. Returning without
        // the base call keeps the key from travelling on to a surrounding dialog.
        closeButton->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- tree --------------------------------------------------------------------------------------

void MasterListWindow::LoadTree() {
    // The job reads the tree from its own copy of the kind. Widgets are touched in the busy switch
    // and the result handler, not in the job.
    RunOnWorker(
        this, [this](bool on) { treeBusy->setTurning(on); }, WorkerFailureCode,
        [kind = kind_] {
            return kind.treeNameColumn.isEmpty() ? LoadCategoryTree(kind.treeTable, kind.treeKey)
                                                 : MasterListModel::loadNameTree(kind);
        },
        [this](const CategoryTree& tree) {
            FillCategoryTree(categoryTree, tree);
            Q_EMIT treeLoaded();
        });
}

QTreeWidgetItem* MasterListWindow::categoryItem(qint64 id) const {
    if (!categoryTree)
        return nullptr;
    for (QTreeWidgetItemIterator it(categoryTree); *it; ++it)
        if ((*it)->data(0, kIdRole).toLongLong() == id)
            return *it;
    return nullptr;
}

// The empty text stands for no category, and listCondition then leaves the category out. It is
// given for the root, whose id is -1, and for an item that is current without being selected.
QString MasterListWindow::selectedLevelCode() const {
    QTreeWidgetItem* item = categoryTree ? categoryTree->currentItem() : nullptr;
    if (!item || !item->isSelected() || item->data(0, kIdRole).toLongLong() == -1)
        return QString();
    return item->data(0, kLevelRole).toString();
}

ListState MasterListWindow::state() const {
    // The strip is built with "in use" checked even when it is hidden, so without a state column
    // the radio buttons must not be asked.
    if (!allState || kind_.stateColumn.isEmpty() || allState->isChecked())
        return ListState::All;
    return inUseState->isChecked() ? ListState::InUse : ListState::Disabled;
}

// ---- loading and paging ------------------------------------------------------------------------

void MasterListWindow::setKind(ListKind kind) {
    // A fresh model also drops the search, the page and the select list of the former kind. The
    // search modes, menus and buttons were built from the first kind and are not rebuilt. Before
    // the first show nothing is loaded, since showEvent will do it with the new kind.
    kind_ = kind;
    model_ = MasterListModel(std::move(kind));
    if (started_)
        ConfigureGrid();
}

// Both ways end in LoadList, and not before the columns stand. With a layout that means in the
// result handler, so code after a call to ConfigureGrid cannot count on new columns or rows yet.
void MasterListWindow::ConfigureGrid() {
    if (kind_.gridName.isEmpty()) {
        rowGrid->setColumns(WithCodeColumnsMarked(kind_.fixedColumns));
        LoadList();
        return;
    }
    RunBehindWaitBox(
        this, WaitGridText, WorkerFailureCode,
        [operatorId = Session().OperatorId, kind = kind_] {
            GridLayoutRows layout = LoadGridLayout(operatorId, kind.gridName);
            QString fields;
            if (kind.fieldsFromLayout) {
                // The table is asked for its columns only when the kind takes its fields from the
                // layout; otherwise the text stays empty and the select list in force is kept.
                db::Connection connection(PoolDataDef);
                fields = MasterListModel::LayoutSelectList(
                    kind, layout.rows, [&](const QString& column) {
                        return connection.hasColumn(kind.table, column);
                    });
            }
            return std::make_pair(std::move(layout), fields);
        },
        [this](const std::pair<GridLayoutRows, QString>& loaded) {
            rowGrid->setColumns(
                BuildGridColumns(loaded.first.rows, {.footerSummaries = kind_.footer}));
            // This must come before LoadList, whose request copies SelectFields at once.
            if (!loaded.second.isEmpty())
                model_.SelectFields = loaded.second;
            LoadList();
        });
}

void MasterListWindow::LoadList() {
    // State, category and page are read from the widgets and the model here, before the worker
    // starts. What the user changes afterwards counts for the next load.
    const MasterListModel::LoadRequest request =
        model_.loadRequest(state(), selectedLevelCode(), Session().PageSize);
    RunOnWorker(
        this,
        [this](bool on) {
            // The same function opens and closes the hold: wait box and beginUpdate on the way in,
            // endUpdate and wait box in reverse on the way out. Keep the pairs matched, or the
            // grid stays frozen.
            if (on) {
                HoldWaitBox(this, true, WaitLoadText);
                rowGrid->beginUpdate();
                return;
            }
            rowGrid->sortByColumn(-1);
            rowGrid->endUpdate();
            HoldWaitBox(this, false, QString());
            // The flag is set by the result handler below and read here, which works because
            // HandOver::UnderHold has the result handed over before the hold ends. It is cleared
            // right after, so a load that brings no result does not move the focus.
            if (focusAfterLoad_)
                FocusFirstRowAfterLoad(*rowGrid, false);
            focusAfterLoad_ = false;
            Q_EMIT listLoaded();
        },
        WorkerFailureCode,
        [kind = kind_, request] {
            // The result arrives below as a const pair, from which a plain table could not be
            // moved. Through the shared pointer the table itself stays movable, so the page's rows
            // need not be copied.
            auto loaded = std::make_shared<MemTable>();
            const SelectTotals totals = MasterListModel::loadPage(kind, request, *loaded);
            return std::make_pair(loaded, totals);
        },
        [this](const std::pair<std::shared_ptr<MemTable>, SelectTotals>& result) {
            // The new rows replace the old ones first, then the model learns the totals, and then
            // the bar is drawn from the model. Drawing it earlier would show the page state of the
            // previous load.
            FDM_Master1.takeFrom(std::move(*result.first));
            model_.takeTotals(result.second);
            showPageState();
            focusAfterLoad_ = true;
        },
        HandOver::UnderHold);
}

void MasterListWindow::showPageState() {
    pagingBar->showState(model_.Paging);
}

QStringList MasterListWindow::statusTexts() const {
    return pagingBar->statusTexts();
}

// Each page button changes the paging state first and loads second, because LoadList copies the
// state when called. The search, the state radio and the category stay in force.
void MasterListWindow::SpBtFirstClick() {
    model_.Paging.first();
    LoadList();
}
void MasterListWindow::SpBtPriorClick() {
    model_.Paging.prior();
    LoadList();
}
void MasterListWindow::SpBtNextClick() {
    model_.Paging.next();
    LoadList();
}
void MasterListWindow::SpBtLastClick() {
    model_.Paging.last();
    LoadList();
}
void MasterListWindow::SpBtAllClick() {
    model_.Paging.all();
    LoadList();
}

void MasterListWindow::SpeedButton3Click() {
    // A false result means that a text was typed for a mode without columns; the list then stays
    // as it is and no load starts.
    if (model_.search(searchMode->currentIndex(), searchText->text()))
        LoadList();
}

void MasterListWindow::ComboBox1Change() {
    const int mode = searchMode->currentIndex();
    // A mode without columns shows everything at once. The typed text stays in its box, so
    // pressing the search button afterwards is refused by the model until the text is cleared or
    // another mode is chosen.
    if (mode >= 0 && mode < kind_.searchModes.size() && kind_.searchModes[mode].columns.isEmpty()) {
        FilterChanged();
        return;
    }
    searchText->setFocus();
}

void MasterListWindow::FilterChanged() {
    // Dropping the search also goes back to the first page, since the page number belonged to the
    // old selection. LoadList then reads the radio and the marked category afresh.
    model_.dropSearch();
    LoadList();
}

// ---- records -----------------------------------------------------------------------------------

bool MasterListWindow::passes(const QString& code, RightOperation operation) {
    // The module, operation and path of the kind are used for the refusal text; the decision rests
    // on the code.
    return HasStoredRight(this, code,
                          RightRefusalText(kind_.rights.module, operation, kind_.rights.path));
}

void MasterListWindow::SpBtAddClick() {
    // There is no test for rows here as in the edit and delete commands, since a record can be
    // added to an empty list.
    if (passes(kind_.rights.add, RightOperation::Add))
        openRecord(true);
}

void MasterListWindow::SpBtEditClick() {
    // The right is asked first, so a user without it is told so even when the list is empty.
    if (!passes(kind_.rights.edit, RightOperation::Edit) || FDM_Master1.rowCount() == 0)
        return;
    openRecord(false);
}

void MasterListWindow::openRecord(bool add) {
    QVariantMap presets;
    QTreeWidgetItem* node = categoryTree ? categoryTree->currentItem() : nullptr;
    // A new record starts with the marked category filled in: its id under categoryColumn and its
    // caption under categoryNameColumn, whichever of them the kind names. The root (id -1) stands
    // for no category and gives no presets, and neither does an edit.
    if (add && node && node->isSelected() && node->data(0, kIdRole).toLongLong() != -1) {
        if (!kind_.categoryColumn.isEmpty())
            presets.insert(kind_.categoryColumn, node->data(0, kIdRole));
        if (!kind_.categoryNameColumn.isEmpty())
            presets.insert(kind_.categoryNameColumn, node->text(0));
    }
    OpenRecordFromGrid(this, kind_.recordKind, *rowGrid, FDM_Master1, kind_.key, add, presets);
}

// Two positions are at work. selectedRows gives rows of the table, by which the key is read;
// viewRowOf turns one into the position on screen, by which the walk is ordered and failures are
// numbered. After a sort, table row 0 may stand third: its TickedRow then has row 2 and is
// reported as number 3.
QVector<TickedRow> MasterListWindow::tickedRows() const {
    QVector<TickedRow> rows;
    for (int tableRow : rowGrid->selectedRows())
        rows.push_back(
            {rowGrid->model()->viewRowOf(tableRow), FDM_Master1.integer(tableRow, kind_.key)});
    return rows;
}

void MasterListWindow::walkTickedRows(const QString& waitText,
                                      std::function<QString(qint64)> perRow,
                                      const QString& linePrefix, const QString& breakOffLead,
                                      std::function<void(const QVector<qint64>&)> onDone) {
    RunBehindWaitBox(
        this, waitText, WorkerFailureCode,
        [rows = tickedRows(), perRow = std::move(perRow), linePrefix, breakOffLead] {
            return WalkTickedRows(rows, perRow, linePrefix, breakOffLead);
        },
        [this, onDone = std::move(onDone)](const RowWalkResult& result) {
            // The grid is brought up to date before the failure list opens, so the rows that were
            // done already show behind it. onDone is also called when no key was done, and
            // rowsWalked follows at the end.
            onDone(result.doneKeys);
            if (!result.failures.isEmpty())
                ShowFailureList(result.failures);
            Q_EMIT rowsWalked();
        });
}

void MasterListWindow::SpBtDeleteClick() {
    if (!passes(kind_.rights.remove, RightOperation::Delete) || FDM_Master1.rowCount() == 0)
        return;
    // Nothing has been changed up to this point, so a "no" leaves the records and the ticks alone.
    if (!AskQuestion(this, QStringLiteral("是否确定删除？")))
        return;
    walkTickedRows(
        WaitDeleteText,
        [kind = kind_](qint64 key) { return MasterListModel::deleteRecord(kind, key); },
        kind_.deleteLinePrefix, QStringLiteral("操作失败："),
        [this](const QVector<qint64>& keys) {
            // Each key is looked up again because the row before it has just gone and moved others
            // up. The walk's order follows the screen, which after a sort is not the table's
            // order, so stored positions would miss. The totals in the paging bar stay as they
            // were until the next load.
            for (qint64 key : keys)
                rowGrid->deleteRow(MasterListModel::rowOfKey(FDM_Master1, kind_.key, key));
        });
}

// Categories are picked from the kind's own tree, other values in the patch dialog. No value at
// all means the user backed out, which differs from a chosen value of 0.
std::optional<BatchValue> MasterListWindow::ChooseBatchValue(const ListBatchCommand& command) {
    if (command.chooserMode == CategoryChooserMode)
        return ChooseBatchCategory(this, kind_.treeTable, command);
    TFrm_AA_PatchEdit1 chooser(this);
    chooser.ChooserMode = command.chooserMode;
    // The comma runs the dialog first and then tests Confirmed, which has its final value only
    // after the dialog has closed.
    if (RunModal(chooser), chooser.Confirmed != 1)
        return std::nullopt;
    return BatchValue{command.column, chooser.ChosenValue, chooser.TargetNameColumn,
                      chooser.ChosenText};
}

void MasterListWindow::BatchUpdate(const ListBatchCommand& command) {
    if (!passes(kind_.rights.edit, RightOperation::Edit) || FDM_Master1.rowCount() == 0)
        return;
    const std::optional<BatchValue> value = ChooseBatchValue(command);
    // Backing out of the chooser ends the command before a stamp is taken or a row is written.
    if (!value)
        return;
    // One time stamp and one operator for the whole batch.
    const QString stamp = MasterListModel::batchStamp(Clock::now());
    walkTickedRows(
        WaitSaveText,
        [kind = kind_, value = *value, stamp, name = Session().OperatorName](qint64 key) {
            return MasterListModel::updateRecord(kind, value, stamp, name, key);
        },
        kind_.batchLinePrefix, QStringLiteral("更新失败："),
        [this, value = *value](const QVector<qint64>& keys) {
            for (qint64 key : keys) {
                // Patching changes the table and refreshRow has the grid show it. Only keys that
                // were written come here, so refused rows keep their old values on screen.
                MasterListModel::patchRow(FDM_Master1, kind_.key, key, value);
                rowGrid->refreshRow(MasterListModel::rowOfKey(FDM_Master1, kind_.key, key));
            }
        });
}

void MasterListWindow::ShowFailureList(const QString& failures) {
    ShowFailedRecords(this, failures);
}

void MasterListWindow::ExportRows() {
    // Export has a right of its own; the right to edit or delete plays no part in it.
    if (passes(kind_.rights.exportRows, RightOperation::Export))
        ExportGridToFile(rowGrid, this, *rowGrid, exportDialogs());
}

void MasterListWindow::ConfigureColumns() {
    // Only the answer 1 reads the layout again. The list is then loaded anew as well, because
    // other columns can mean another select list.
    if (OpenGridConfig(this, kind_.gridName) == 1)
        ConfigureGrid();
}

// A null result means that the list was modal and is already closed, so the caller has nothing to
// place. Otherwise the caller gets a new window, not yet shown, that belongs to the owner and
// deletes itself on closing.
QWidget* OpenMasterList(const ListKind& kind, QWidget* owner) {
    if (!kind.modal)
        return new MasterListWindow(kind, owner);
    QDialog host(owner);
    // A kind with a least size gets a dialog that is then fitted to the work area; without one the
    // dialog has the set size of 1000 by 640.
    if (kind.leastSize.isValid()) {
        SetUpDialog(host, {.caption = kind.caption, .minimumSize = kind.leastSize});
        FitToWorkArea(host);
    } else {
        SetUpDialog(host, {.caption = kind.caption, .size = QSize(1000, 640)});
    }
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* list = new MasterListWindow(kind, &host);
    // The dialog on the stack owns the list and destroys it when this function ends. Deleting
    // itself on closing would give the list a second way to go.
    list->setAttribute(Qt::WA_DeleteOnClose, false);
    layout->addWidget(list);
    RunModal(host);
    return nullptr;
}

MasterListWindow::~MasterListWindow() {
    // This runs while the window's members still exist. The child widgets are deleted later, by
    // the QWidget destructor, when the members are already gone.
    LetGoOfParts(*this);
}

} // namespace arap

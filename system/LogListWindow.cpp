#include "system/LogListWindow.h"

#include "app/ui/BehindWaitBox.h"
#include "app/ui/DialogSetup.h"
#include "app/ui/GridExport.h"
#include "app/ui/GridStyles.h"
#include "app/ui/ItemChoice.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/PartsLetGo.h"
#include "app/ui/StoredRight.h"
#include "app/ui/WorkArea.h"
#include "data/CodeColumns.h"
#include "data/Globals.h"
#include "data/SessionState.h"
#include "masterdata/Clt_ShowBillInfo.h"
#include "masterdata/ListPagingBar.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/sys/Clock.h"
#include "platform/ribbon/ImageLists.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace arap {

LogListWindow::LogListWindow(LogListKind kind, QWidget* owner)
    : WorkerDialog(owner), kind_(kind), model_(std::move(kind)) {
    SetUpDialog(*this,
                {.caption = kind_.caption, .minimumSize = kind_.minimumSize, .size = kind_.size});
    rowGrid = new DataGrid(this);
    rowGrid->setObjectName(QStringLiteral("cxGrid1"));
    rowGrid->setTable(&FDM_Master1);
    ApplyGridStyles(*rowGrid);
    rowGrid->setCheckBoxSelection(kind_.rowCheckBoxes);
    rowGrid->setIndicatorCaption(QStringLiteral("序号"));
    rowGrid->setIndicatorWidth(35);
    rowGrid->setColumnAutoWidth(true);
    rowGrid->setCellAutoHeight(true);
    rowGrid->setSortingEnabled(true);
    rowGrid->setNoDataText(NoDataText);
    QVector<GridColumnSpec> columns;
    for (const LogListColumn& c : kind_.columns)
        columns.push_back({.field = c.field,
                           .caption = c.caption,
                           .width = c.width,
                           .visible = c.visible,
                           .readOnly = true,
                           .noBreak = IsCodeField(c.field)});
    rowGrid->setColumns(columns);

    if (kind_.gridMenu) {
        rowGrid->setToolTip(QStringLiteral("单击右键更多操作......"));
        gridMenu = new QMenu(this);
        gridMenu->setObjectName(QStringLiteral("AutoResfreshPop1"));
        QAction* refresh =
            gridMenu->addAction(QStringLiteral("刷新"), this, &LogListWindow::LoadList);
        // The menu's key, as the menu, belongs to the grid: F5 elsewhere in the window loads
        // nothing.
        refresh->setShortcut(Qt::Key_F5);
        refresh->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        rowGrid->addAction(refresh);
        gridMenu->addSeparator();
        gridMenu->addAction(QStringLiteral("导出数据"), this, &LogListWindow::ExportRows);
        rowGrid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(rowGrid, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& at) { gridMenu->popup(rowGrid->mapToGlobal(at)); });
    }

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(buildCommands());
    rightLayout->addWidget(rowGrid, 1);
    rightLayout->addWidget(buildPagingBar());
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (kind_.dateTree) {
        auto* splitter = new QSplitter(this);
        splitter->setObjectName(QStringLiteral("Splitter1"));
        splitter->addWidget(buildDateTree());
        splitter->addWidget(right);
        splitter->setStretchFactor(1, 1);
        splitter->setSizes({160, std::max(kind_.size.width(), kind_.minimumSize.width()) - 160});
        layout->addWidget(splitter);
    } else {
        layout->addWidget(right);
    }
    showPageState();
}

QWidget* LogListWindow::buildDateTree() {
    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    pages->setMaximumWidth(320);
    dateTree = new QTreeWidget(pages);
    dateTree->setObjectName(QStringLiteral("TreeView1"));
    ShowTreeNodePictures(*dateTree);
    dateTree->setHeaderHidden(true);
    const QStringList& texts = LogDateNodeTexts();
    auto* root = new QTreeWidgetItem(dateTree, {texts.first()});
    root->setData(0, Qt::UserRole, 0);
    for (int i = 1; i < texts.size(); ++i)
        (new QTreeWidgetItem(root, {texts[i]}))->setData(0, Qt::UserRole, i);
    dateTree->expandAll();
    dateTree->setCurrentItem(root->child(0));
    // The keys only move the tree's mark; the node marked counts from the next load of any kind
    // (刷新, a page, the search), so a walk to the period wanted loads none on its way.
    OnItemChosen(
        *dateTree, [this](const QModelIndex&) { TreeView1Click(); }, ChosenBy::MouseAnywhere);
    pages->addTab(dateTree, QStringLiteral("日期"));
    return pages;
}

QWidget* LogListWindow::buildCommands() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedHeight(60);
    auto* layout = new QHBoxLayout(panel);
    if (const auto sides = kind_.commandBarSides) {
        const QMargins style = layout->contentsMargins();
        layout->setContentsMargins(sides->first, style.top(), sides->second, style.bottom());
    }
    struct Command {
        const char* text;
        const char* name;
        std::function<void()> run;
        bool offered;
        int picture;
    };
    auto addButton = [&](const Command& command) {
        if (!command.offered)
            return;
        auto* button = new QToolButton(panel);
        button->setText(QString::fromUtf8(command.text));
        button->setObjectName(QString::fromLatin1(command.name));
        button->setFixedSize(90, 36);
        ShowListImage(*button, ImageList::SpeedButtons, command.picture);
        connect(button, &QToolButton::clicked, this, command.run);
        layout->addWidget(button);
    };
    if (!kind_.searchColumns.isEmpty()) {
        auto* label = new QLabel(kind_.searchLabel, panel);
        label->setObjectName(QStringLiteral("Label4"));
        layout->addWidget(label);
        searchText = new QLineEdit(panel);
        searchText->setObjectName(QStringLiteral("Edit1"));
        searchText->setPlaceholderText(kind_.searchPlaceholder);
        QFont font = searchText->font();
        font.setPixelSize(15);
        searchText->setFont(font);
        // The box was drawn 160 wide for a narrower font than the desktop's Chinese one: it
        // grows until the hint fits between its frame and text margins.
        const int frame =
            searchText->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, searchText);
        const int hintWidth =
            QFontMetrics(font).horizontalAdvance(kind_.searchPlaceholder) + 2 * frame + 2 * 2;
        searchText->setFixedSize(std::max(160, hintWidth), 30);
        connect(searchText, &QLineEdit::returnPressed, this, &LogListWindow::SpeedButton3Click);
        layout->addWidget(searchText);
        addButton({"查询", "SpeedButton3", [this] { SpeedButton3Click(); }, true, 6});
    }
    addButton({"导出", "SpBtAdd", [this] { ExportRows(); }, kind_.exportButton, 10});
    layout->addStretch();
    addButton({"删除", "SpBtDel", [this] { SpBtDelClick(); }, kind_.deletable, 2});
    addButton({"退出", "SpBtClose", [this] { closeWindow(); }, true, 4});
    return panel;
}

QWidget* LogListWindow::buildPagingBar() {
    void (PickPaging::*const commands[])() = {&PickPaging::first, &PickPaging::prior,
                                              &PickPaging::next, &PickPaging::last,
                                              &PickPaging::all};
    pagingBar = new ListPagingBar(
        this, [this, commands](ListPagingBar::Command command) { page(commands[command]); });
    pagingBar->setVisible(kind_.paged);
    return pagingBar;
}

QStringList LogListWindow::statusTexts() const {
    return pagingBar->statusTexts();
}

void LogListWindow::showEvent(QShowEvent* event) {
    WorkerDialog::showEvent(event);
    if (started_)
        return;
    started_ = true;
    if (!kind_.size.isValid() && screen()) {
        // Three quarters of the work area, in whole quarters, never below the minimum.
        const QRect area = screen()->availableGeometry();
        resize(std::max(kind_.minimumSize.width(), area.width() / 4 * 3),
               std::max(kind_.minimumSize.height(), area.height() / 4 * 3));
        CentreOverWindow(*this, parentWidget());
    }
    if (kind_.paged)
        model_.Paging.first();
    else
        model_.Paging.all();
    LoadList();
}

void LogListWindow::closeWindow() {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        reject();
}

void LogListWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        closeWindow();
        return;
    }
    WorkerDialog::keyPressEvent(event);
}

void LogListWindow::holdForLoad(bool on) {
    // Only a load holds the grid: a release resets the selection, and the rows a delete could
    // not take out must stay selected.
    HoldWaitBox(this, on, WaitLoadText);
    if (on) {
        if (loadsHeld_++ == 0)
            rowGrid->beginUpdate();
        return;
    }
    if (--loadsHeld_ > 0)
        return;
    // A header click's order lasts until the next load.
    if (loaded_)
        rowGrid->sortByColumn(-1);
    rowGrid->endUpdate();
    if (!loaded_)
        return;
    loaded_ = false;
    if (FDM_Master1.rowCount() > 0)
        FocusFirstRowAfterLoad(*rowGrid, true);
    Q_EMIT listLoaded();
}

void LogListWindow::LoadList() {
    const QTreeWidgetItem* node = dateTree ? dateTree->currentItem() : nullptr;
    model_.DateNode = node ? node->data(0, Qt::UserRole).toInt() : 0;
    const LogListModel::LoadRequest request =
        model_.loadRequest(Clock::today(), Session().PageSize);
    RunOnWorker(
        this, [this](bool on) { holdForLoad(on); }, WorkerFailureCode,
        [kind = kind_, request] { return LogListModel::load(kind, request); },
        [this](const LogListModel::LoadedPage& page) {
            // Taken while the grid is on hold: its release shows the new rows at once.
            model_.takePage(page, FDM_Master1);
            showPageState();
            loaded_ = true;
        },
        HandOver::UnderHold);
}

void LogListWindow::showPageState() {
    pagingBar->showState(model_.Paging);
}

void LogListWindow::page(void (PickPaging::*command)()) {
    (model_.Paging.*command)();
    LoadList();
}

void LogListWindow::TreeView1Click() {
    if (!dateTree->currentItem())
        return;
    // A date node drops the search; the typed word stays in its box.
    model_.SearchText.clear();
    page(&PickPaging::first);
}
void LogListWindow::SpeedButton3Click() {
    // Not trimmed: blanks are part of what is searched.
    model_.SearchText = searchText ? searchText->text() : QString();
    page(&PickPaging::first);
}
void LogListWindow::SpBtFirstClick() {
    page(&PickPaging::first);
}
void LogListWindow::SpBtPriorClick() {
    page(&PickPaging::prior);
}
void LogListWindow::SpBtNextClick() {
    page(&PickPaging::next);
}
void LogListWindow::SpBtLastClick() {
    page(&PickPaging::last);
}
void LogListWindow::SpBtAllClick() {
    page(&PickPaging::all);
}

void LogListWindow::SpBtDelClick() {
    if (!kind_.deletable || FDM_Master1.rowCount() == 0)
        return;
    // The logs are the administrators': the flag as stored now, since another program may
    // have cleared it (or removed the operator) while this window stayed open.
    if (!HasStoredRight(this, QString(), AdminOnlyRefusalText()))
        return;
    if (!AskQuestion(this, kind_.deleteQuestion.isEmpty() ? QStringLiteral("是否确定删除？")
                                                          : kind_.deleteQuestion))
        return;
    QVector<TickedRow> selected;
    QHash<qint64, QString> files;
    for (int tableRow : rowGrid->selectedRows()) {
        const qint64 key = FDM_Master1.integer(tableRow, kind_.keyColumn);
        selected.push_back({rowGrid->model()->viewRowOf(tableRow), key});
        if (!kind_.deleteAlsoFileColumn.isEmpty())
            files.insert(key, FDM_Master1.text(tableRow, kind_.deleteAlsoFileColumn));
    }
    // With nothing ticked the wait box still comes and goes: the answer was heard.
    RunBehindWaitBox(
        this, WaitDeleteText, WorkerFailureCode,
        [kind = kind_, selected, files] { return LogListModel::deleteRows(kind, selected, files); },
        [this](const RowWalkResult& result) {
            for (qint64 key : result.doneKeys)
                rowGrid->deleteRow(MasterListModel::rowOfKey(FDM_Master1, kind_.keyColumn, key));
            // A row that could not go stays ticked, so that the next 删除 acts on it alone;
            // the first row is ticked only where nothing is.
            if (kind_.scrollToTopAfterDelete && FDM_Master1.rowCount() > 0)
                rowGrid->focusFirstRow(rowGrid->selectedRowCount() == 0);
            ShowFailedRecords(this, result.failures);
            Q_EMIT rowsDeleted();
        });
}

void LogListWindow::ExportRows() {
    ExportGridToFile(rowGrid, this, *rowGrid, exportDialogs());
}

ExportDialogs LogListWindow::exportDialogs() const {
    return StandardExportDialogs();
}

QWidget* AsTabWindow(LogListWindow* window) {
    window->setWindowFlags(Qt::Widget);
    window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}

LogListWindow::~LogListWindow() {
    LetGoOfParts(*this);
}

} // namespace arap

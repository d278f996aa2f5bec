#include "masterdata/PickListFrame.h"

#include "app/ui/BehindWaitBox.h"
#include "app/ui/GridStyles.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/PartsLetGo.h"
#include "app/ui/WidgetNames.h"
#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "data/Rights.h"
#include "data/SessionState.h"
#include "masterdata/RecordOpen.h"
#include "platform/grid/DataGrid.h"
#include "platform/popup/PopupEdit.h"
#include "platform/ribbon/ImageLists.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace arap {

namespace {

/// A command of the list, showing `picture` of the speed buttons' list, or none.
QToolButton* MakeButton(QWidget* parent, const QString& text, int picture = -1) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setAutoRaise(true);
    // Tab reaches every command, so that a list is usable without the mouse (新增 in an empty
    // list above all); a click leaves the keys in the search box.
    b->setFocusPolicy(Qt::TabFocus);
    if (picture >= 0)
        ShowListImage(*b, ImageList::SpeedButtons, picture);
    return b;
}

QToolButton* MakePageButton(QWidget* parent, const QString& text) {
    QToolButton* b = MakeButton(parent, text);
    b->setStyleSheet(QStringLiteral("QToolButton { color: #1677ff; } QToolButton:disabled { "
                                    "color: #a0a0a0; }"));
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return b;
}

} // namespace

PickListFrame::PickListFrame(QWidget* owner) : QWidget(owner) {
    resize(300, 260);
    // Panel4 holds everything; its line marks the pop-up's edge.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* panel4Frame = new QFrame(this);
    panel4Frame->setFrameShape(QFrame::Box);
    panel4Frame->setFrameShadow(QFrame::Plain);
    panel4Frame->setStyleSheet(QStringLiteral("QFrame#Panel4 { border: 1px solid #9aa4b2; }"));
    panel4Frame->setObjectName(QStringLiteral("Panel4"));
    outer->addWidget(panel4Frame);
    auto* panel4 = new QVBoxLayout(panel4Frame);
    panel4->setContentsMargins(1, 1, 1, 1);
    panel4->setSpacing(0);

    // Search box, the hidden search button and "清空数据".
    auto* panel1 = new QWidget(panel4Frame);
    panel1->setFixedHeight(46);
    auto* top = new QHBoxLayout(panel1);
    top->setContentsMargins(6, 6, 0, 6);
    searchText = new QLineEdit(panel1);
    searchText->setPlaceholderText(QStringLiteral("请输入查询内容"));
    searchText->setToolTip(QStringLiteral("按回车(Enter)选择数据......"));
    QFont big = searchText->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    searchText->setFont(big);
    searchButton = MakeButton(panel1, QStringLiteral("查询"));
    searchButton->hide();
    auto* panel3 = new QWidget(panel1);
    panel3->setFixedWidth(100);
    auto* clearBox = new QHBoxLayout(panel3);
    clearBox->setContentsMargins(4, 0, 4, 0);
    clearButton = MakeButton(panel3, QStringLiteral("清空数据"), 15);
    clearButton->setToolTip(QStringLiteral("清空已选数据"));
    clearBox->addWidget(clearButton);
    top->addWidget(searchText, 1);
    top->addWidget(searchButton);
    top->addWidget(panel3);
    panel4->addWidget(panel1);

    // The list: no headers, columns sharing the width by what their texts need (a long name
    // keeps its line, an empty column gives up its room), rows as high as their text, whole
    // rows.
    rowGrid = new DataGrid(panel4Frame);
    rowGrid->setTable(&FDM_Pop);
    ApplyGridStyles(*rowGrid);
    rowGrid->setToolTip(QStringLiteral("双击选择数据......"));
    rowGrid->view()->horizontalHeader()->hide();
    rowGrid->setColumnAutoWidth(true, DataGrid::WidthShare::Contents);
    rowGrid->setSortingEnabled(false);
    rowGrid->setIndicatorVisible(false);
    rowGrid->setCellAutoHeight(true);
    // A row grown past what the list can show (a code of hundreds of characters) is scrolled
    // through rather than raising the list's least height: the pop-up keeps to the screen, its
    // paging bar and commands in sight, however the rows a search brings grow.
    rowGrid->setLeastOfOneLine(true);
    // The list is one Tab stop, whose rows the arrows walk: Tab goes on to the commands below
    // instead of through every cell.
    rowGrid->view()->setTabKeyNavigation(false);
    panel4->addWidget(rowGrid, 1);

    // Paging bar: the page label a quarter, each button 15 %.
    auto* gridPanel1 = new QWidget(panel4Frame);
    gridPanel1->setFixedHeight(25);
    auto* paging = new QHBoxLayout(gridPanel1);
    paging->setContentsMargins(0, 0, 0, 0);
    paging->setSpacing(0);
    totalLine = new QLabel(QStringLiteral("第0/0[0]页"), gridPanel1);
    totalLine->setAlignment(Qt::AlignCenter);
    totalLine->setWordWrap(true);
    QFont small = totalLine->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    totalLine->setFont(small);
    totalLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    paging->addWidget(totalLine, 25);
    firstPageButton = MakePageButton(gridPanel1, QStringLiteral("首页"));
    priorPageButton = MakePageButton(gridPanel1, QStringLiteral("上一页"));
    nextPageButton = MakePageButton(gridPanel1, QStringLiteral("下一页"));
    lastPageButton = MakePageButton(gridPanel1, QStringLiteral("尾页"));
    allRowsButton = MakePageButton(gridPanel1, QStringLiteral("全部"));
    for (QToolButton* b :
         {firstPageButton, priorPageButton, nextPageButton, lastPageButton, allRowsButton}) {
        b->setEnabled(false);
        paging->addWidget(b, 15);
    }
    panel4->addWidget(gridPanel1);

    auto* bevel1 = new QFrame(panel4Frame);
    bevel1->setFrameShape(QFrame::HLine);
    bevel1->setFrameShadow(QFrame::Sunken);
    panel4->addWidget(bevel1);

    auto* panel2 = new QWidget(panel4Frame);
    panel2->setFixedHeight(30);
    auto* bottom = new QHBoxLayout(panel2);
    bottom->setContentsMargins(4, 0, 4, 0);
    addButton = MakeButton(panel2, QStringLiteral("新增"), 0);
    addButton->setFixedWidth(65);
    closeButton = MakeButton(panel2, QStringLiteral("退出"), 4);
    closeButton->setFixedWidth(60);
    bottom->addWidget(addButton);
    bottom->addStretch();
    bottom->addWidget(closeButton);
    panel4->addWidget(panel2);

    // Tab in reading order: search, 清空数据, the list, the pages, 新增, 退出.
    QWidget* previous = searchText;
    for (QWidget* next : std::initializer_list<QWidget*>{
             clearButton, rowGrid, firstPageButton, priorPageButton, nextPageButton, lastPageButton,
             allRowsButton, addButton, closeButton}) {
        setTabOrder(previous, next);
        previous = next;
    }
    setFocusProxy(searchText);
    searchText->installEventFilter(this);
    connect(searchText, &QLineEdit::textChanged, this, &PickListFrame::SpBtSearchClick);
    connect(searchButton, &QToolButton::clicked, this, &PickListFrame::SpBtSearchClick);
    connect(clearButton, &QToolButton::clicked, this, &PickListFrame::SpBtClearClick);
    connect(closeButton, &QToolButton::clicked, this, &PickListFrame::SpBtCloseClick);
    connect(addButton, &QToolButton::clicked, this, [this] { SpBtAddClick(); });
    connect(firstPageButton, &QToolButton::clicked, this, &PickListFrame::SpBtFirstClick);
    connect(priorPageButton, &QToolButton::clicked, this, &PickListFrame::SpBtPriorClick);
    connect(nextPageButton, &QToolButton::clicked, this, &PickListFrame::SpBtNextClick);
    connect(lastPageButton, &QToolButton::clicked, this, &PickListFrame::SpBtLastClick);
    connect(allRowsButton, &QToolButton::clicked, this, &PickListFrame::SpBtAllClick);
    connect(rowGrid, &DataGrid::rowActivated, this, &PickListFrame::pick);
    connect(rowGrid, &DataGrid::rowDoubleClicked, this, &PickListFrame::pick);
    NameParts({{searchText, "Edit1"},
               {searchButton, "SpBtSearch"},
               {clearButton, "SpBtClear"},
               {rowGrid, "cxGrid1"},
               {totalLine, "LB_Total"},
               {firstPageButton, "SpBtFirst"},
               {priorPageButton, "SpBtPrior"},
               {nextPageButton, "SpBtNext"},
               {lastPageButton, "SpBtLast"},
               {allRowsButton, "SpBtAll"},
               {addButton, "SpBtAdd"},
               {closeButton, "SpBtClose"}});
}

PickListFrame::~PickListFrame() {
    LetGoOfParts(*this);
}

void PickListFrame::PlaceOnPanel(QWidget* panel) {
    designedHeight_ = panel->height();
    setParent(panel);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(this);
    panel->setFocusProxy(this);
    show();
}

// ---- set-up --------------------------------------------------------------------------------

void PickListFrame::beginSetup(const PickSetup& setup) {
    InSetup = true;
    searchText->clear();
    FDM_Pop.close();
    rowGrid->refresh();
    GridMode = setup.gridMode;
    PopupPanel = setup.popupPanel;
    TargetEdit = setup.targetEdit;
    Query.setup(setup.tableName, setup.keyFieldName, setup.fieldList, setup.baseFilter);
    if (GridMode != 0)
        GridFieldName = setup.gridFieldName;
    else
        PickedKey = TargetEdit ? TargetEdit->tag() : 0;
}

void PickListFrame::finishSetup(int panelWidth) {
    if (PopupPanel) {
        // Sizes are given for the default grid font: a larger one widens the list as it widens
        // the texts, and makes it as much higher as the rows it shows grow (the placement cuts
        // both to the screen).
        int width = int(std::lround(panelWidth * rowGrid->styles().widthScale()));
        if (GridMode == 0 && TargetEdit && TargetEdit->width() >= width)
            width = TargetEdit->width();
        int height = PopupPanel->height();
        if (designedHeight_ > 0) {
            const int fixed = minimumSizeHint().height() - rowGrid->minimumSizeHint().height();
            const double rows = double(std::max(0, designedHeight_ - fixed)) /
                                DataGrid::RowHeightOf(GridStyleSet::defaults().content.font);
            height = fixed + int(std::lround(rows * rowGrid->rowHeight()));
        }
        PopupPanel->resize(width, std::max(height, designedHeight_));
    }
    Paging.first();
    StartPickLoad();
    InSetup = false;
    SetupTableName = Query.TableName;
    SetupKeyFieldName = Query.KeyFieldName;
}

// ---- loading -------------------------------------------------------------------------------

void PickListFrame::StartPickLoad() {
    if (loadQueued_)
        return;
    loadQueued_ = true;
    QTimer::singleShot(0, this, &PickListFrame::RunPendingLoad);
}

void PickListFrame::RunPendingLoad() {
    if (!loadQueued_)
        return;
    loadQueued_ = false;
    loads_.request([this] { startLoad(); });
}

QWidget* PickListFrame::loadHolder() {
    // A list off the screen searches for its host (a code typed into a line): the host's own
    // boxes and cells then wait for the pick.
    if (isVisible() || !PopupPanel || !PopupPanel->parentWidget())
        return this;
    return PopupPanel->parentWidget();
}

void PickListFrame::startLoad() {
    PickPaging paging = Paging;
    paging.PageSize = Session().PageSize;
    const QPointer<QWidget> holder = loadHolder();
    RunOnWorker(
        this,
        [this, holder](bool on) {
            if (on) {
                // The search box on screen stays live: what is typed there is typed, each change
                // asking for the search that follows this one. The rest of the host waits.
                QWidget* live = holder == this ? searchText : nullptr;
                restoreCaret_ = !searchText->hasFocus();
                if (restoreCaret_)
                    caretBeforeLoad_ = searchText->cursorPosition();
                if (holder)
                    HoldWaitBox(holder, true, WaitLoadText, live);
                SetPickBusy(true);
                return;
            }
            // A load asked for meanwhile starts before this one's hold goes, so that the box and
            // the grid's hold stay up from one to the next.
            loads_.finished();
            if (loadQueued_)
                RunPendingLoad();
            SetPickBusy(false);
            if (holder)
                HoldWaitBox(holder, false, QString());
            // A wait box that took the keys hands them back as Tab would, which selects the
            // search text: the next key typed goes on with the text, as it would have without a
            // wait. A search box that kept the keys keeps its caret where the operator left it.
            if (!isLoadPending() && restoreCaret_ && searchText->hasSelectedText())
                searchText->setCursorPosition(caretBeforeLoad_);
            runAfterLoads();
        },
        QStringLiteral("A_10000"),
        [query = Query, paging]() mutable {
            auto rows = std::make_shared<MemTable>();
            query.load(*rows, paging);
            return std::make_pair(rows, paging);
        },
        [this](const std::pair<std::shared_ptr<MemTable>, PickPaging>& loaded) {
            // Rows of a search or page asked for again meanwhile are not shown: the newer load's
            // are.
            if (loadQueued_ || loads_.waiting())
                return;
            FDM_Pop.takeFrom(std::move(*loaded.first));
            Paging.TotalRows = loaded.second.TotalRows;
            Paging.PageCount = loaded.second.PageCount;
            Paging.PageSize = loaded.second.PageSize;
            ShowPageState();
        },
        HandOver::UnderHold);
}

void PickListFrame::afterLoads(std::function<void()> action, bool picks, bool typed) {
    // A pick closes the list: keys that would pick again after it run nothing.
    const bool pickWaits = std::any_of(afterLoads_.begin(), afterLoads_.end(),
                                       [](const WaitingKey& k) { return k.picks; });
    if (!pickWaits)
        afterLoads_.push_back({std::move(action), picks, typed});
    if (isLoadPending())
        RunPendingLoad();
    else
        runAfterLoads();
}

void PickListFrame::runAfterLoads() {
    // In the order given; an action that asks for a load leaves the rest for its rows.
    while (!isLoadPending() && !afterLoads_.empty()) {
        WaitingKey next = std::move(afterLoads_.front());
        afterLoads_.erase(afterLoads_.begin());
        next.action();
    }
}

void PickListFrame::SetPickBusy(bool busy) {
    if (busy) {
        rowGrid->beginUpdate();
        return;
    }
    rowGrid->endUpdate();
    if (FDM_Pop.rowCount() > 0 && !isLoadPending())
        rowGrid->setCurrentRow(0);
}

void PickListFrame::ShowPageState() {
    rowGrid->sortByColumn(-1);
    Paging.applyPageState();
    showPaging();
}

void PickListFrame::showPaging() {
    firstPageButton->setEnabled(Paging.firstEnabled);
    priorPageButton->setEnabled(Paging.priorEnabled);
    nextPageButton->setEnabled(Paging.nextEnabled);
    lastPageButton->setEnabled(Paging.lastEnabled);
    allRowsButton->setEnabled(Paging.allEnabled);
    totalLine->setEnabled(Paging.labelEnabled());
    totalLine->setText(Paging.label());
}

// ---- commands ------------------------------------------------------------------------------

void PickListFrame::SpBtSearchClick() {
    if (InSetup)
        return;
    Query.Search = PickSearchCondition(Query.TableName, searchText->text());
    Paging.first();
    StartPickLoad();
}

void PickListFrame::Edit1DblClick() {
    searchText->clear();
}

void PickListFrame::SpBtFirstClick() {
    Paging.first();
    StartPickLoad();
}

void PickListFrame::SpBtPriorClick() {
    Paging.prior();
    StartPickLoad();
}

void PickListFrame::SpBtNextClick() {
    Paging.next();
    StartPickLoad();
}

void PickListFrame::SpBtLastClick() {
    Paging.last();
    StartPickLoad();
}

void PickListFrame::SpBtAllClick() {
    Paging.all();
    StartPickLoad();
}

void PickListFrame::SpBtClearClick() {
    if (GridMode != 0) {
        if (LineHooks.clearLineField)
            LineHooks.clearLineField();
    } else if (TargetEdit) {
        TargetEdit->setText(QString());
        TargetEdit->setTag(0);
    }
    SpBtCloseClick();
}

void PickListFrame::SpBtCloseClick() {
    leaveTarget();
}

void PickListFrame::leaveTarget() {
    if (GridMode != 0) {
        if (LineHooks.leaveLineField)
            LineHooks.leaveLineField();
    } else if (TargetEdit) {
        TargetEdit->closePopup();
    }
}

void PickListFrame::pick() {
    // Enter typed right after the search text, before its search began, picks from the list
    // that text finds.
    afterLoads([this] { CopyPickedRow(); }, true, true);
}

void PickListFrame::moveRow(int step) {
    // Typed while a search runs, the step is taken in the rows that search shows.
    auto move = [this, step] {
        const int current = rowGrid->currentRow();
        const int target = current < 0 ? 0 : current + step;
        if (target >= 0 && target < FDM_Pop.rowCount())
            rowGrid->setCurrentRow(target);
    };
    afterLoads(std::move(move), false, true);
}

void PickListFrame::PickExactMatch(const QString& text, const QString& column,
                                   std::function<void()> noMatch) {
    searchText->setText(text);
    afterLoads([this, text, column, noMatch = std::move(noMatch)] {
        int match = -1;
        for (int row = 0; row < FDM_Pop.rowCount(); ++row) {
            if (FDM_Pop.text(row, column).compare(text, Qt::CaseInsensitive) != 0)
                continue;
            if (match >= 0) {
                match = -1;
                break;
            }
            match = row;
        }
        if (match < 0) {
            if (noMatch)
                noMatch();
            return;
        }
        rowGrid->setCurrentRow(match);
        CopyPickedRow();
    }, true);
}

int PickListFrame::pickedRow() const {
    if (FDM_Pop.rowCount() == 0)
        return -1;
    const int row = rowGrid->currentRow();
    return row >= 0 ? row : 0;
}

// ---- add-new -------------------------------------------------------------------------------

void PickListFrame::runAddNew(const AddNewPlan& plan, AddNewRequest request) {
    if (plan.window == AddNewPlan::Window::None)
        return;
    if (!HasRight(plan.rightCode)) {
        ShowMessage(this, plan.refusalText);
        return;
    }
    request.window = plan.window;
    // The record window belongs to the window the list serves, and opens centred over it: the
    // drop-down the list shows in leaves the screen as the record window shows.
    request.owner = hostWindow();
    request.presetName = searchText->text();
    const QPointer<PickListFrame> self(this);
    request.appendToList = [self](const MemTable& saved) {
        if (self)
            self->appendSavedRecord(saved);
    };
    // The record window takes the drop-down off the screen while it is open (a window that
    // shows closes every pop-up). Nothing is picked: the list comes back as it was left, a
    // saved record as its current row, for the operator to pick or not.
    const bool listShown = PopupPanel && PopupPanel->isVisible();
    OpenAddNewWindow(request);
    if (self && listShown)
        reopenList();
}

QWidget* PickListFrame::hostWindow() {
    if (GridMode == 0 && TargetEdit)
        return TargetEdit->window();
    if (PopupPanel && PopupPanel->parentWidget())
        return PopupPanel->parentWidget()->window();
    return window();
}

void PickListFrame::reopenList() {
    if (!PopupPanel || PopupPanel->isVisible())
        return;
    if (GridMode == 0 && TargetEdit)
        TargetEdit->reopenPopup();
    else
        ShowPopupPanelAgain(PopupPanel);
}

void PickListFrame::appendSavedRecord(const MemTable& saved) {
    // The page label and the paging buttons keep what the last load counted: the list is not
    // loaded again, and the next load counts the record with the rest.
    WriteBackToCaller(saved, FDM_Pop, rowGrid, -1);
}

// ---- keys ----------------------------------------------------------------------------------

void PickListFrame::hideEvent(QHideEvent* event) {
    // Keys typed ahead into a list the operator has closed (a click beside it) act on nothing:
    // its rows are no longer what the operator sees.
    std::erase_if(afterLoads_, [](const WaitingKey& k) { return k.typed; });
    QWidget::hideEvent(event);
}

bool PickListFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == searchText) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            switch (key->key()) {
            case Qt::Key_Down:
            case Qt::Key_Up:
                // The list's row moves; the caret stays where it is.
                moveRow(key->key() == Qt::Key_Down ? 1 : -1);
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                pick();
                return true;
            default:
                break;
            }
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            Edit1DblClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace arap

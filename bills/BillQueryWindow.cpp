/*
 * Builds one bill query window from its profile and runs its loads. The controls set the paging
 * fields and SearchCondition, then StartMasterLoad turns these and the date controls into a
 * request, fetches the bills on a worker and swaps them into FDM_Master1. The row that becomes
 * current sets DetailSaleId, from which StartDetailLoad fills FDM_Detail1. Layouts come first,
 * through ConfigureGrids, since they supply the field list the line load needs. Commands that
 * change bills use actedRow and showActedRow to carry the operator's place by key across a reload.
 */
#include "bills/BillQueryWindow.h"

#include "app/CellColors.h"
#include "app/ui/BehindWaitBox.h"
#include "app/ui/DesignedWidth.h"
#include "app/ui/DropDownRows.h"
#include "app/ui/EnterKeyChain.h"
#include "app/ui/GridStyles.h"
#include "app/ui/ItemChoice.h"
#include "app/ui/KeepPlaced.h"
#include "app/ui/KeyboardFocus.h"
#include "app/ui/LinkLabel.h"
#include "app/ui/PanesInArea.h"
#include "app/ui/PartsLetGo.h"
#include "app/ui/WaitBox.h"
#include "bills/BillFrameRegistry.h"
#include "data/Globals.h"
#include "data/GridColumnBuilder.h"
#include "data/GridLayoutStore.h"
#include "data/SessionState.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/ribbon/ImageLists.h"
#include "platform/sys/Clock.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <memory>

namespace arap {

namespace {

/// A command of the search strip: at its designed size (none: as its text needs), which gives
/// way down to what its text needs where the window is too narrow for every command at that size.
class StripCommand : public QPushButton {
public:
    // A QPushButton's own size policy treats its size hint as the least width, so a designed width
    // could not shrink. Preferred lets the layout go down to minimumSizeHint, while the height
    // stays fixed. A size with either side at zero or below counts as empty and leaves the
    // button's usual policy alone.
    StripCommand(const QString& text, QWidget* parent, QSize designed)
        : QPushButton(text, parent), designed_(designed) {
        if (designed.isEmpty())
            return;
        setFixedHeight(designed.height());
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    // The larger of the two sizes in each direction. With a text that needs 50 by 24 and a
    // designed size of 80 by 40, the hint is 80 by 40 and the minimum below is 50 by 40. The
    // default QSize is -1 by -1, so it never enlarges anything.
    QSize sizeHint() const override { return QPushButton::sizeHint().expandedTo(designed_); }
    QSize minimumSizeHint() const override {
        return {QPushButton::sizeHint().width(), sizeHint().height()};
    }

private:
    QSize designed_;
};

/// A flat button showing `picture` of the speed buttons' list, or none (the paging bar's).
QPushButton* button(QWidget* parent, const char* name, const QString& text, int picture = -1,
                    QSize designed = QSize()) {
    auto* b = new StripCommand(text, parent, designed);
    b->setObjectName(QString::fromLatin1(name));
    b->setFlat(true);
    if (picture >= 0)
        ShowListImage(*b, ImageList::SpeedButtons, picture);
    return b;
}

QAction* queryMenuItem(QMenu* menu, const char* name, const QString& text) {
    QAction* a = menu->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

DataGrid* makeGrid(QWidget* parent, const char* name) {
    auto* grid = new DataGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    ApplyGridStyles(*grid);
    // This is the bill list's setting; buildControls sets it again for the lines from the profile.
    grid->setCheckBoxSelection(true);
    grid->setIndicatorCaption(QStringLiteral("序号"));
    grid->setIndicatorWidth(35);
    grid->setCellAutoHeight(true);
    grid->setNoDataText(NoDataText);
    grid->setEditable(false);
    grid->setToolTip(QStringLiteral("单击右键更多操作......"));
    // Without this policy Qt would not emit customContextMenuRequested, the signal that
    // buildControls connects to the two menus.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    return grid;
}

/// The bill list's columns: formats on, footers off, combo boxes as text, the state and print
/// pictures' texts, and the columns the cell rules read kept even when the layout hides them.
QVector<GridColumnSpec> masterColumns(const MemTable& layout, const QStringList& hidden) {
    QVector<GridColumnSpec> columns = BuildGridColumns(layout, {.comboBoxAsText = true});
    for (GridColumnSpec& c : columns) {
        // Only image combo boxes carry code and picture pairs. Other columns keep what
        // BuildGridColumns gave them, even if their field is billstate or printqty.
        if (c.editor != GridEditorKind::ImageComboBox)
            continue;
        if (c.field == QLatin1String("billstate")) {
            c.images = ListImages(ImageList::BillStatus);
            CodeToDisplayText(DisplayCodeKind::BillState, c.imageItems);
        } else if (c.field == QLatin1String("printqty")) {
            c.images = ListImages(ImageList::PrintStatus);
            CodeToDisplayText(DisplayCodeKind::PrintState, c.imageItems);
        }
    }
    // A field the layout already names is not added again, so it keeps the operator's width and
    // visibility. The test also sees the columns appended here, so a name listed twice in `hidden`
    // yields one extra column.
    for (const QString& field : hidden)
        if (std::none_of(columns.begin(), columns.end(),
                         [&](const GridColumnSpec& c) { return c.field == field; }))
            columns.push_back({.field = field, .width = 0, .visible = false});
    return columns;
}

/// The height of the lines' pane (their tab with its grid) below the bill list.
constexpr int LinesPaneHeight = 204;
/// The width of the paging commands together, right of the status texts.
constexpr int PagingPanelWidth = 242;

/// Keeps the lower pane of `splitter` as high as it was made (or the operator dragged it) while
/// the splitter's height changes: the upper pane takes the difference, down to its least size.
/// The splitter alone would share a loss of height between both panes.
class KeepLowerPaneHeight : public QObject {
public:
    // The splitter is the parent and so deletes this object with itself, which is why a plain
    // reference to it is enough. The splitter may still be lower than `height` at this moment,
    // hence the floor of 0 for the upper pane.
    KeepLowerPaneHeight(QSplitter& splitter, int height)
        : QObject(&splitter), splitter_(splitter), height_(height) {
        splitter.setSizes({std::max(0, splitter.height() - height), height});
        splitter.installEventFilter(this);
        // splitterMoved comes from dragging the handle, not from setSizes, so the resizing done in
        // eventFilter cannot overwrite the height the operator chose.
        connect(&splitter, &QSplitter::splitterMoved, this,
                [this] { height_ = splitter_.sizes().value(1, height_); });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The splitter has its new size here, before it shares it out itself.
        if (event->type() == QEvent::Resize) {
            // The handle takes part of the height and belongs to neither pane. With a splitter 600
            // high, a handle of 5 and a kept height of 204, the upper pane gets 600 - 5 - 204 =
            // 391.
            const int panes = splitter_.height() - splitter_.handleWidth();
            splitter_.setSizes({std::max(0, panes - height_), height_});
        }
        // The event must still reach the splitter, which then lays out its panes from the sizes
        // just set.
        return false;
    }

private:
    QSplitter& splitter_;
    int height_;
};

// What the layout worker hands back to the GUI thread. A grid that was not asked for leaves its
// members empty, so the receiver has to check the target again before it applies them.
struct LoadedLayouts {
    MemTable master;
    MemTable detail;
    QString detailFields;
};

} // namespace

BillQueryWindow::BillQueryWindow(QWidget* owner, const BillQueryProfile& profile)
    : QWidget(owner), profile_(profile) {
    setWindowTitle(profile_.caption);
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(835, 500);
    // Both sides must be known, otherwise the designed size of 1180 by 619 is used. The minimum
    // set above still bounds the result: a client area of 800 by 450 gives a window of 835 by 500.
    if (const SessionState& s = Session(); s.MainClientWidth > 0 && s.MainClientHeight > 0)
        resize(s.MainClientWidth, s.MainClientHeight);
    else
        resize(1180, 619);
    buildControls();
    CloseOnEscape(*this, [this] { CloseBillHost(*this); });
}

// Creates the controls, then the menus, then the connections to the grids. The order matters at
// the end: updateHookedCommands reads the menu items and the print button, so it runs after all of
// them have been made. No data is loaded here; that waits for the first showEvent.
void BillQueryWindow::buildControls() {
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    // Left: the date tree and the date column it applies to.
    auto* side = new QTabWidget(splitter);
    side->setObjectName(QStringLiteral("PageControl1"));
    auto* datePage = new QWidget(side);
    side->addTab(datePage, QStringLiteral("日期范围"));
    // The tree fills its tab down to the date buttons' strip.
    auto* dateLayout = new QVBoxLayout(datePage);
    dateLayout->setContentsMargins(0, 0, 0, 0);
    dateLayout->setSpacing(0);
    dateTree = new QTreeWidget(datePage);
    dateTree->setObjectName(QStringLiteral("TreeView1"));
    ShowTreeNodePictures(*dateTree);
    dateTree->setHeaderHidden(true);
    const QStringList& nodes = QueryDateNodeTexts();
    // The first text becomes the root and the others its children in the same order.
    // StartMasterLoad depends on this: nodes[3] is child 2, and 2 + 1 gives date node 3 again.
    auto* root = new QTreeWidgetItem(dateTree, {nodes[0]});
    for (int i = 1; i < nodes.size(); ++i)
        new QTreeWidgetItem(root, {nodes[i]});
    dateTree->expandAll();
    dateTree->setIndentation(19);
    if (!profile_.dateTreeFramed)
        dateTree->setFrameShape(QFrame::NoFrame);
    dateLayout->addWidget(dateTree);
    auto* radioPanel = new QWidget(datePage);
    radioPanel->setObjectName(QStringLiteral("Panel9"));
    radioPanel->setMinimumHeight(30);
    auto* radios = new QHBoxLayout(radioPanel);
    radios->setContentsMargins(4, 0, 4, 0);
    const char* const radioNames[] = {"RadioButton1", "RadioButton2", "RadioButton3"};
    // At most three date columns are offered. Entries of dateColumns beyond the profile's list get
    // no button, and StartMasterLoad skips those.
    const int radioCount = std::min<int>(profile_.dateButtons.size(), 3);
    for (int i = 0; i < radioCount; ++i) {
        dateColumns[i] = new QRadioButton(profile_.dateButtons[i], datePage);
        dateColumns[i]->setObjectName(QString::fromLatin1(radioNames[i]));
        radios->addWidget(dateColumns[i]);
        // The clicked signal is emitted for the operator's click but not for setChecked, so
        // choosing the starting column below does not begin a load before the window is ready.
        connect(dateColumns[i], &QRadioButton::clicked, this, &BillQueryWindow::RadioButtonClick);
    }
    // The second column starts chosen, so a profile must name at least two. Its index, 1, is also
    // the value StartMasterLoad falls back on when no button is checked.
    dateColumns[1]->setChecked(true);
    dateLayout->addWidget(radioPanel);
    // The keys only move the tree's mark; the node marked counts from the next load of any kind
    // (a page, 刷新, the search), so a walk to the range wanted loads none on its way.
    OnItemChosen(
        *dateTree, [this](const QModelIndex&) { TreeView1Click(); }, ChosenBy::MouseAnywhere);

    // Right: the search strip, the bill list, the lines and the paging bar.
    auto* main = new QWidget(splitter);
    auto* mainLayout = new QVBoxLayout(main);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    // The search strip is at least as high as designed, whatever its commands' own sizes.
    auto* stripPanel = new QWidget(main);
    stripPanel->setObjectName(QStringLiteral("Panel3"));
    stripPanel->setMinimumHeight(60);
    auto* strip = new QHBoxLayout(stripPanel);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->addWidget(new QLabel(QStringLiteral("字段名："), main));
    searchMode = new QComboBox(main);
    searchMode->setObjectName(QStringLiteral("ComboBox1"));
    // The entries keep the order of the profile's modes, because SpeedButton3Click passes the
    // box's index straight to searchModeCondition and ComboBox1Change treats the last entry as the
    // one that shows everything.
    for (const QuerySearchMode& mode : profile_.searchModes())
        searchMode->addItem(mode.text);
    // As many rows as there are modes, so the drop-down need not scroll.
    searchMode->setMaxVisibleItems(searchMode->count());
    strip->addWidget(searchMode);
    strip->addWidget(new QLabel(QStringLiteral("条件："), main));
    searchText = new QLineEdit(main);
    searchText->setObjectName(QStringLiteral("Edit1"));
    strip->addWidget(searchText, 1);
    const QSize commandSize = profile_.commandButtonSize;
    QPushButton* find = button(main, "SpeedButton3", QStringLiteral("查询"), 6, commandSize);
    strip->addWidget(find);
    strip->addStretch();
    QPushButton* remove = button(main, "SpBtDelete", QStringLiteral("删除"), 2, commandSize);
    strip->addWidget(remove);
    // A query without printing keeps its style menu, which nothing ever fills or opens.
    printMenu = new QMenu(this);
    printMenu->setObjectName(QStringLiteral("PM_Print"));
    if (profile_.printing) {
        printButton = button(main, "SpeedButton19", QStringLiteral("打印"), 5, commandSize);
        strip->addWidget(printButton);
        connect(printButton, &QPushButton::clicked, this, &BillQueryWindow::SpeedButton19Click);
    }
    QPushButton* quit = button(main, "SpBtClose", QStringLiteral("退出"), 4, commandSize);
    strip->addWidget(quit);
    mainLayout->addWidget(stripPanel);
    connect(find, &QPushButton::clicked, this, &BillQueryWindow::SpeedButton3Click);
    if (profile_.searchModeItemHeight > 0)
        DropDownItemHeight(*searchMode, profile_.searchModeItemHeight);
    ChainEnterKey({searchMode, searchText});
    if (profile_.searchFontPixels > 0)
        for (QWidget* box : std::initializer_list<QWidget*>{searchMode, searchText}) {
            QFont font = box->font();
            font.setPixelSize(profile_.searchFontPixels);
            box->setFont(font);
        }
    connect(searchText, &QLineEdit::returnPressed, this, &BillQueryWindow::SpeedButton3Click);
    // The activated signal reports a choice made by the operator, even of the entry already shown.
    // Setting the index in showEvent does not emit it, so the first show causes no second load.
    connect(searchMode, &QComboBox::activated, this, &BillQueryWindow::ComboBox1Change);
    connect(remove, &QPushButton::clicked, this, &BillQueryWindow::SpBtDeleteClick);
    connect(quit, &QPushButton::clicked, this, &BillQueryWindow::SpBtCloseClick);

    auto* grids = new QSplitter(Qt::Vertical, main);
    billGrid = makeGrid(grids, "cxGrid1");
    // The grid is given the address of the member table. Loads therefore move fresh rows into
    // FDM_Master1 instead of passing the grid another table, and FDM_Detail1 is handled the same
    // way.
    billGrid->setTable(&FDM_Master1);
    billGrid->setCellStyleRule(profile_.masterCellRule);
    billGrid->setTickedRowsExport(profile_.exportRows);
    auto* linesTab = new QTabWidget(grids);
    linesTab->setObjectName(QStringLiteral("PageControl2"));
    auto* linesPage = new QWidget(linesTab);
    linesTab->addTab(linesPage, profile_.linesCaption);
    auto* linesLayout = new QVBoxLayout(linesPage);
    linesLayout->setContentsMargins(0, 0, 0, 0);
    lineGrid = makeGrid(linesPage, "cxGrid2");
    // Replaces the tick boxes makeGrid switched on; the second argument leaves out the tick-all
    // box for the lines.
    lineGrid->setCheckBoxSelection(profile_.lineCheckBoxes, false);
    // The tab page frames the lines already.
    lineGrid->view()->setFrameShape(QFrame::NoFrame);
    lineGrid->setTable(&FDM_Detail1);
    lineGrid->setCellStyleRule(DrawAmountCell);
    KeepDraggedColumnWidths(*billGrid, profile_.masterGridName);
    KeepDraggedColumnWidths(*lineGrid, profile_.detailGridName);
    linesLayout->addWidget(lineGrid);
    // The lines' activity indicator turns over the middle of their grid, wherever its edges go.
    lineActivity = new WaitActivityIndicator(lineGrid);
    lineActivity->setObjectName(QStringLiteral("AID_Detail1"));
    lineActivity->setRingColor(WaitBoxColor);
    // The size is fixed before KeepPlaced is given its rule, since the rule centres the indicator
    // by its own size. In a grid of 800 by 200, an indicator of 40 by 40 is put at 380, 80.
    lineActivity->setFixedSize(lineActivity->sizeHint());
    lineActivity->setVisible(false);
    KeepPlaced(*lineActivity, *lineGrid, [part = lineActivity](const QWidget& area) {
        return QRect(QPoint((area.width() - part->width()) / 2,
                            (area.height() - part->height()) / 2),
                     part->size());
    });
    // The lines keep their designed height as the window's size changes; the list takes the rest.
    new KeepLowerPaneHeight(*grids, LinesPaneHeight);
    // Each pane keeps at least a whole row in sight, as high as the row has grown to its text
    // at the grid's font (DataGrid's least size): neither is dragged away.
    grids->setChildrenCollapsible(false);
    // Inside the window area, a row taller than the area leaves room for is scrolled within.
    KeepPanesInsideTheArea(*this, {billGrid, lineGrid});
    mainLayout->addWidget(grids, 1);
    // Added width goes to the right-hand side with the grids, while the date side keeps its width.
    // The starting sizes add up to 1180: the default 195 leaves 985 for the right.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({profile_.dateSideWidth, 1180 - profile_.dateSideWidth});

    auto* bar = new QStatusBar(main);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    for (QLabel*& label : statusTexts) {
        label = new DesignedWidth<QLabel>(105, bar);
        bar->addWidget(label);
    }
    const char* const pageNames[] = {"SpBtFirst", "SpBtPrior", "SpBtNext", "SpBtLast", "SpBtAll"};
    const QString pageTexts[] = {QStringLiteral("首页"), QStringLiteral("上一页"),
                                 QStringLiteral("下一页"), QStringLiteral("尾页"),
                                 QStringLiteral("全部")};
    // One order is shared by the names, the texts, these handlers and the flags in applyPageState:
    // first, prior, next, last, all. A command moved in one of them has to be moved in the others.
    void (BillQueryWindow::*const pageHandlers[])() = {
        &BillQueryWindow::SpBtFirstClick, &BillQueryWindow::SpBtPriorClick,
        &BillQueryWindow::SpBtNextClick, &BillQueryWindow::SpBtLastClick,
        &BillQueryWindow::SpBtAllClick};
    for (int i = 0; i < 5; ++i) {
        pageButtons[i] = button(bar, pageNames[i], pageTexts[i]);
        pageButtons[i]->setStyleSheet(LinkCommandStyle());
        // The five share the paging panel's 242 pixels, each wider only where its text needs it.
        pageButtons[i]->setFixedWidth(std::max(
            PagingPanelWidth / 5,
            pageButtons[i]->fontMetrics().horizontalAdvance(pageTexts[i]) + 8));
        // Nothing can be paged before the first load has reported its totals; applyPageState then
        // enables what applies.
        pageButtons[i]->setEnabled(false);
        bar->addPermanentWidget(pageButtons[i]);
        connect(pageButtons[i], &QPushButton::clicked, this, pageHandlers[i]);
    }
    mainLayout->addWidget(bar);

    // The signal's position is relative to the grid, whereas popup expects screen coordinates, so
    // it is mapped first. popup returns at once, and the menu's aboutToShow brings its items up to
    // date before it appears.
    QMenu* masterMenu = buildMasterMenu();
    connect(billGrid, &QWidget::customContextMenuRequested, this,
            [this, masterMenu](const QPoint& at) { masterMenu->popup(billGrid->mapToGlobal(at)); });
    QMenu* detailMenu = buildDetailMenu();
    connect(lineGrid, &QWidget::customContextMenuRequested, this,
            [this, detailMenu](const QPoint& at) { detailMenu->popup(lineGrid->mapToGlobal(at)); });
    // Connected for every change of row, including those that happen while a load is replacing the
    // rows. The handler itself turns those away by testing MasterLoaded.
    connect(billGrid, &DataGrid::currentRowChanged, this,
            &BillQueryWindow::cxGDBTV_MSelectionChanged);
    connect(billGrid, &DataGrid::rowDoubleClicked, this, &BillQueryWindow::N8Click);
    // Anywhere on the list: beside the rows too, the current bill is the one opened.
    connect(billGrid, &DataGrid::besideRowsDoubleClicked, this, &BillQueryWindow::N8Click);
    // Printing and the commands of other areas' windows stay off until those areas fill them.
    updateHookedCommands();
}

// The menu belongs to the grid and is built once. Items that depend on saleCommands or printing
// are made only for profiles that have them, so their pointers need a null test wherever they are
// used.
QMenu* BillQueryWindow::buildMasterMenu() {
    auto* menu = new QMenu(billGrid);
    menu->setObjectName(QStringLiteral("AutoResfreshPop1"));
    QAction* refresh = queryMenuItem(menu, "Refresh1", QStringLiteral("刷新"));
    refresh->setShortcut(QKeySequence(Qt::Key_F5));
    // Adding the action to the grid as well makes F5 work while the menu is closed. The context
    // limits the key to when the grid or one of its children has the focus.
    refresh->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    billGrid->addAction(refresh);
    connect(refresh, &QAction::triggered, this, &BillQueryWindow::Refresh1Click);
    menu->addSeparator();
    if (profile_.saleCommands) {
        writeOffItem = queryMenuItem(menu, "N13", QStringLiteral("销账"));
        connect(writeOffItem, &QAction::triggered, this, &BillQueryWindow::N13Click);
        menu->addSeparator();
    }
    connect(queryMenuItem(menu, "N1", QStringLiteral("作废")), &QAction::triggered, this,
            &BillQueryWindow::N1Click);
    connect(queryMenuItem(menu, "N2", QStringLiteral("反作废")), &QAction::triggered, this,
            &BillQueryWindow::N2Click);
    menu->addSeparator();
    if (profile_.saleCommands) {
        copyItem = queryMenuItem(menu, "N7", QStringLiteral("复制单据"));
        connect(copyItem, &QAction::triggered, this, &BillQueryWindow::N7Click);
    }
    connect(queryMenuItem(menu, "N8", QStringLiteral("修改单据")), &QAction::triggered, this,
            &BillQueryWindow::N8Click);
    galleryItem = menu->addAction(QStringLiteral("图文管理"));
    galleryItem->setObjectName(profile_.galleryItemName);
    connect(galleryItem, &QAction::triggered, this, &BillQueryWindow::N17Click);
    logItem = queryMenuItem(menu, "N9", QStringLiteral("操作日志"));
    connect(logItem, &QAction::triggered, this, &BillQueryWindow::N9Click);
    QAction* exportItem = menu->addAction(QStringLiteral("导出数据"));
    exportItem->setObjectName(profile_.exportItemName);
    connect(exportItem, &QAction::triggered, this, &BillQueryWindow::N18Click);
    if (profile_.printing) {
        menu->addSeparator();
        imagesItem = queryMenuItem(menu, "N11", QStringLiteral("导出打印图片"));
        connect(imagesItem, &QAction::triggered, this, &BillQueryWindow::N11Click);
    }
    menu->addSeparator();
    connect(queryMenuItem(menu, "N5", QStringLiteral("表格列配置")), &QAction::triggered, this,
            &BillQueryWindow::N5Click);
    // Hooks can be filled after the window was built, so the items' visibility is worked out again
    // each time the menu opens.
    connect(menu, &QMenu::aboutToShow, this, &BillQueryWindow::updateHookedCommands);
    return menu;
}

QMenu* BillQueryWindow::buildDetailMenu() {
    auto* menu = new QMenu(lineGrid);
    menu->setObjectName(QStringLiteral("DetailPop1"));
    if (profile_.saleCommands) {
        lossItem = queryMenuItem(menu, "N16", QStringLiteral("调整损耗数量"));
        connect(lossItem, &QAction::triggered, this, &BillQueryWindow::N16Click);
        abnormalItem = queryMenuItem(menu, "N15", QStringLiteral("核销异常数量"));
        connect(abnormalItem, &QAction::triggered, this, &BillQueryWindow::N15Click);
        menu->addSeparator();
    }
    connect(queryMenuItem(menu, "MenuItem1", QStringLiteral("表格列配置")), &QAction::triggered,
            this, &BillQueryWindow::MenuItem1Click);
    connect(menu, &QMenu::aboutToShow, this, &BillQueryWindow::updateHookedCommands);
    return menu;
}

// A command shows only while its hook is filled, or for copying while copyTarget returns
// something. The print button is disabled instead of hidden, so the strip keeps its layout. Runs
// at the end of buildControls, at the first show and whenever one of the two menus opens.
void BillQueryWindow::updateHookedCommands() {
    // Commands a profile lacks were never made.
    const auto show = [](QAction* item, bool on) {
        if (item)
            item->setVisible(on);
    };
    show(copyItem, copyTarget() != nullptr);
    show(galleryItem, bool(PictureGalleryHook()));
    show(logItem, bool(OperationLogHook()));
    show(writeOffItem, bool(WriteOffHook()));
    show(imagesItem, bool(BillPrintHook()));
    show(abnormalItem, bool(AbnormalQtyHook()));
    show(lossItem, bool(LossQtyHook()));
    if (printButton)
        printButton->setEnabled(bool(BillPrintHook()));
}

void BillQueryWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events come again when the window is hidden and shown later. Only the first one sets
    // the starting state and loads, so a return to the window keeps the operator's page and
    // search.
    if (started_)
        return;
    started_ = true;
    updateHookedCommands();
    searchMode->setCurrentIndex(0);
    // Child 0 holds nodes[1], so the first load uses date node 1 rather than the root, which
    // stands for all dates.
    dateTree->setCurrentItem(dateTree->topLevelItem(0)->child(0));
    PageNo = 1;
    FetchMode = 1;
    PageAction = PageAction::First;
    // A condition that is true for every bill and needs no parameters. It stands for "no search"
    // here and in the handlers that drop the search.
    SearchCondition = {QStringLiteral("1=1"), {}};
    // Comes last, because the bill load that follows the layouts reads the page fields, the search
    // and the date controls set above.
    ConfigureGrids(0);
}

// Target 0 reloads both layouts, 1 the bill list's alone and 2 the lines' alone. Afterwards the
// matching rows are read again: for 2 just the current bill's lines, otherwise the bills, whose
// load brings the lines with it.
void BillQueryWindow::ConfigureGrids(int target) {
    masterLoads_.request([this, target] {
        RunOnWorker(
            this,
            [this, target](bool on) {
                HoldWaitBox(this, on, WaitGridText);
                if (on)
                    return;
                // Reported before the next load is started, since StartMasterLoad makes its own
                // request on the same masterLoads_.
                masterLoads_.finished();
                if (target == 2)
                    StartDetailLoad();
                else
                    StartMasterLoad();
            },
            WorkerFailureCode,
            [operatorId = Session().OperatorId, target, p = profile_] {
                // The worker uses copies of the operator's id and the profile taken when it was
                // started, and never touches the window. Everything it finds goes back in
                // `loaded`, which the next function applies to the grids.
                auto loaded = std::make_shared<LoadedLayouts>();
                if (target != 2)
                    loaded->master = LoadGridLayout(operatorId, p.masterGridName).rows;
                if (target != 1) {
                    loaded->detail = LoadGridLayout(operatorId, p.detailGridName).rows;
                    if (p.detailView) {
                        // A view with fixed fields decides the list by itself. Otherwise the list
                        // is made from the layout's columns, with a lookup that tells whether the
                        // lines' table really has a column, because a layout may name others.
                        loaded->detailFields = p.detailView->fields;
                    } else {
                        db::Connection connection(PoolDataDef);
                        loaded->detailFields =
                            DetailFieldList(loaded->detail, [&](const QString& column) {
                                return connection.hasColumn(p.detailTable, column);
                            });
                    }
                }
                return loaded;
            },
            [this, target](const std::shared_ptr<LoadedLayouts>& loaded) {
                if (target != 2)
                    billGrid->setColumns(masterColumns(loaded->master, profile_.hiddenColumns));
                if (target != 1) {
                    lineGrid->setColumns(
                        BuildGridColumns(loaded->detail, {.comboBoxAsText = true}));
                    // Must be set before any lines are read: StartDetailLoad runs no query while
                    // this list is empty. Target 1 leaves the earlier list in place.
                    DetailFieldList_ = loaded->detailFields;
                }
            },
            HandOver::UnderHold);
    });
}

// Loads the bills for the present page, search and date range. The worker fills a fresh table, the
// result step moves it into FDM_Master1 and updates the paging bar, and the end of the hold
// focuses the first row and starts its lines. masterLoads_ is told of the end by finished(), so
// every request needs exactly that one call.
void BillQueryWindow::StartMasterLoad() {
    masterLoads_.request([this] {
        // From here until the new rows are in place, changes of the current row must not start a
        // line load; cxGDBTV_MSelectionChanged returns while this is false.
        MasterLoaded = false;
        // The condition is taken from the controls as they stand when the load starts.
        int node = QueryDateNode::All;
        if (QTreeWidgetItem* item = dateTree->currentItem(); item && item->parent())
            node = item->parent()->indexOfChild(item) + 1;
        int radio = 1;
        for (int i = 0; i < 3; ++i)
            if (dateColumns[i] && dateColumns[i]->isChecked())
                radio = i;
        // Built completely on the GUI thread, with today's date and the page size in it. The
        // worker then has no need of the controls or the session, and later clicks cannot alter a
        // request under way.
        const MasterLoadRequest request{
            FetchMode, PageNo, Session().PageSize,
            BuildMasterCondition({SearchCondition, node, radio, profile_.side, Clock::today()})};
        RunOnWorker(
            this,
            [this](bool on) {
                if (on) {
                    HoldWaitBox(this, true, WaitLoadText);
                    billGrid->beginUpdate();
                    return;
                }
                // Done before endUpdate, so the change of sorting falls within the same update
                // hold as the new rows, and before the first row is focused.
                billGrid->sortByColumn(-1);
                billGrid->endUpdate();
                HoldWaitBox(this, false, QString());
                // Must precede the call of cxGDBTV_MSelectionChanged below, which would otherwise
                // return without loading any lines.
                MasterLoaded = true;
                masterLoads_.finished();
                // The rows are already in FDM_Master1 here, as they were handed over under the
                // hold. With no bills there is no current row to load for, so the former bill's
                // lines are cleared directly.
                if (FDM_Master1.rowCount() == 0) {
                    FDM_Detail1.close();
                    lineGrid->refresh();
                } else {
                    // One line load for the first row, whether or not the focus moves.
                    {
                        const QSignalBlocker quiet(billGrid);
                        FocusFirstRowAfterLoad(*billGrid, true);
                    }
                    // Called by hand because the grid's signals were blocked while the row was
                    // focused. This gives exactly one line load, even if the focus was on the
                    // first row already.
                    cxGDBTV_MSelectionChanged();
                }
                Q_EMIT masterLoaded();
            },
            WorkerFailureCode,
            [request, p = profile_] {
                auto fresh = std::make_shared<MemTable>();
                const SelectTotals totals = LoadMasterPage(p, request, *fresh);
                return std::make_pair(fresh, totals);
            },
            [this](const std::pair<std::shared_ptr<MemTable>, SelectTotals>& result) {
                // The rows shown until now (every bill after the pager's 全部) are freed off the
                // GUI thread: freeing that many rows here would keep the new rows and the current
                // bill's lines off the screen until it ended.
                MemTable shown = std::move(FDM_Master1);
                FDM_Master1.takeFrom(std::move(*result.first));
                LetGoOfTable(std::move(shown));
                PageCount = result.second.pageCount;
                // Only the buttons member is used. ShowPageState works from the buttons' present
                // state together with the action and the totals, so the state is gathered from the
                // controls first.
                PageState state{PageNo, {}, {}};
                state.buttons = {pageButtons[0]->isEnabled(), pageButtons[1]->isEnabled(),
                                 pageButtons[2]->isEnabled(), pageButtons[3]->isEnabled(),
                                 pageButtons[4]->isEnabled()};
                applyPageState(ShowPageState(state.buttons, PageNo, PageCount, PageAction,
                                             result.second.recordTotal));
            },
            HandOver::UnderHold);
    });
}

// Makes the worked-out state visible. PageNo is written back as well, so the number ShowPageState
// settled on is the one the next paging click counts from. Status texts missing from the list
// become empty.
void BillQueryWindow::applyPageState(const PageState& state) {
    PageNo = state.pageNo;
    const bool enabled[] = {state.buttons.first, state.buttons.prior, state.buttons.next,
                            state.buttons.last, state.buttons.all};
    for (int i = 0; i < 5; ++i)
        pageButtons[i]->setEnabled(enabled[i]);
    for (int i = 0; i < 3; ++i)
        statusTexts[i]->setText(state.statusTexts.value(i));
}

// The key of the current bill, or 0 when there is none. The row is checked against the table too,
// since the grid's current row can lie outside the rows now loaded. Callers treat anything below 1
// as no bill.
int BillQueryWindow::currentBillId() const {
    const int row = billGrid->currentRow();
    return row >= 0 && row < FDM_Master1.rowCount()
               ? int(FDM_Master1.integer(row, profile_.masterKey))
               : 0;
}

void BillQueryWindow::cxGDBTV_MSelectionChanged() {
    if (!MasterLoaded)
        return;
    // Remembered for two uses: StartDetailLoad reads its bill from here, and showActedRow compares
    // it with the current bill to tell whether the lines shown are still the right ones.
    DetailSaleId = currentBillId();
    if (DetailSaleId < 1) {
        FDM_Detail1.close();
        lineGrid->refresh();
        return;
    }
    StartDetailLoad();
}

// Reads the lines of the bill in DetailSaleId. The bill and the field list are taken when the
// request runs, not when it is made, so a request that had to wait reads the bill that is current
// by then. Loads of lines have their own detailLoads_ and cover only their grid with an indicator,
// not the window with a wait box.
void BillQueryWindow::StartDetailLoad() {
    detailLoads_.request([this] {
        RunOnWorker(
            this,
            [this](bool on) {
                lineActivity->setVisible(on);
                lineActivity->setAnimate(on);
                if (on)
                    lineActivity->raise();
                if (on) {
                    lineGrid->beginUpdate();
                    return;
                }
                lineGrid->endUpdate();
                detailLoads_.finished();
                // The exchange resets actedLine_ to 0, so it places the current row for this one
                // load and not for later ones. A line that no longer exists leaves the grid's row
                // as it is.
                if (const qint64 line = std::exchange(actedLine_, 0))
                    for (int r = 0; r < FDM_Detail1.rowCount(); ++r)
                        if (FDM_Detail1.integer(r, profile_.detailKey) == line)
                            lineGrid->setCurrentRow(r, false);
                Q_EMIT detailLoaded();
            },
            WorkerFailureCode,
            [id = DetailSaleId, fields = DetailFieldList_, p = profile_] {
                auto fresh = std::make_shared<MemTable>();
                // Without fields there is nothing to select; the empty table returned then clears
                // the lines.
                if (!fields.isEmpty())
                    LoadDetailLines(p, id, fields, *fresh);
                return fresh;
            },
            [this](const std::shared_ptr<MemTable>& fresh) {
                FDM_Detail1.takeFrom(std::move(*fresh));
            },
            HandOver::UnderHold);
    });
}

// Notes the operator's place before a command changes the list. Bills are kept by key, because row
// numbers no longer fit after a delete or a reload. The order of `bills` is the order of
// preference for the row to return to.
BillQueryWindow::ActedRow BillQueryWindow::actedRow(qint64 line) const {
    ActedRow acted{{}, {}, line};
    const GridModel* view = billGrid->model();
    for (int tableRow : billGrid->selectedRows())
        acted.ticked << FDM_Master1.integer(tableRow, profile_.masterKey);
    // Without a current row the search starts at the top of the view.
    const int current = std::max(0, view->viewRowOf(billGrid->currentRow()));
    const auto add = [&](int v) {
        if (view->rowKind(v) == GridModel::RowKind::Data)
            acted.bills << FDM_Master1.integer(view->tableRow(v), profile_.masterKey);
    };
    // The current row comes first, then the rows below it, then those above from the nearest up.
    // With view row 2 current out of 5, the order is 2, 3, 4, 1, 0, so deleting the current bill
    // leads to the one after it. Rows that hold no bill are passed over.
    for (int v = current; v < view->rowCount(); ++v)
        add(v);
    for (int v = std::min(current, view->rowCount()) - 1; v >= 0; --v)
        add(v);
    return acted;
}

// Restores the place noted by actedRow: the current bill, the ticks, the lines and the focus. With
// `readLines` false the lines are read again only if the current bill differs from the one they
// were loaded for, or if there is none.
void BillQueryWindow::showActedRow(const ActedRow& acted, bool readLines) {
    // One pass over the list: after a delete of many ticked bills most acted keys are gone.
    QHash<qint64, int> listed;
    listed.reserve(FDM_Master1.rowCount());
    // Counted down so that a key found twice ends up with its first row: with key 9 in rows 2 and
    // 5, row 5 is stored first and then replaced by 2.
    for (int r = FDM_Master1.rowCount() - 1; r >= 0; --r)
        listed.insert(FDM_Master1.integer(r, profile_.masterKey), r);
    // The first key still in the list wins. If none is left, the grid keeps whatever row it has.
    for (qint64 key : acted.bills) {
        const int row = listed.value(key, -1);
        if (row < 0)
            continue;
        // One line load below, whether or not the row changes.
        const QSignalBlocker quiet(billGrid);
        billGrid->setCurrentRow(row, false);
        break;
    }
    // The grid's hold over the command dropped its ticks, and a delete moved the rows.
    if (!acted.ticked.isEmpty()) {
        QVector<int> ticked;
        for (qint64 key : acted.ticked)
            if (const int row = listed.value(key, -1); row >= 0)
                ticked << row;
        // When every ticked bill is gone, the current bill is ticked in their place, provided
        // there is one. If nothing was ticked before, the ticks are not touched.
        if (ticked.isEmpty() && billGrid->currentRow() >= 0 &&
            billGrid->currentRow() < FDM_Master1.rowCount())
            ticked << billGrid->currentRow();
        billGrid->setSelectedRows(ticked);
    }
    if (readLines || currentBillId() != DetailSaleId || DetailSaleId < 1) {
        // Set only when the lines are about to be read, since it is the end of that load that
        // finds the line and clears the value.
        actedLine_ = acted.line;
        cxGDBTV_MSelectionChanged();
    }
    (acted.line ? lineGrid : billGrid)->setFocus();
}

// Reads the current bill again after a command on it, without reloading the page. `line` is the
// key of the line acted on, or 0 if the command concerned the bill. Nothing happens without a
// current bill.
void BillQueryWindow::StartRowRefresh(qint64 line) {
    const int row = billGrid->currentRow();
    const int id = currentBillId();
    if (id < 1)
        return;
    // actedRow is evaluated while the request is being made, so the ticks are noted before the
    // wait box's hold can drop them.
    masterLoads_.request([this, row, id, acted = actedRow(line)] {
        RunOnWorker(
            this,
            [this](bool on) {
                HoldWaitBox(this, on, WaitLoadText);
                if (!on)
                    masterLoads_.finished();
            },
            WorkerFailureCode,
            [id, p = profile_] {
                auto fresh = std::make_shared<MemTable>();
                const bool found = ReloadCurrentRow(p, id, *fresh);
                return std::make_pair(fresh, found);
            },
            [this, row, id, acted](const std::pair<std::shared_ptr<MemTable>, bool>& result) {
                // The list may have changed since the request was made. The result is used only if
                // the same row still holds the same bill; otherwise it is dropped, so that no
                // other bill is overwritten or removed.
                if (row >= FDM_Master1.rowCount() ||
                    FDM_Master1.integer(row, profile_.masterKey) != id)
                    return;
                // A bill gone meanwhile leaves the list rather than staying as a blank row.
                if (result.second)
                    copyReloadedRow(*result.first, FDM_Master1, row);
                else
                    FDM_Master1.deleteRow(row);
                FDM_Master1.acceptChanges();
                billGrid->refresh();
                // The lines are read again even if the bill stayed the same, since the command may
                // have changed them. They go through detailLoads_, so they need not wait for
                // masterLoads_ to finish.
                showActedRow(acted, true);
            });
    });
}

// FetchMode 1 asks for a single page; only SpBtAllClick sets 0, for all bills at once. Each paging
// command sets the page, the mode and the action before the load, which copies the first two into
// its request.
void BillQueryWindow::SpBtFirstClick() {
    PageNo = 1, FetchMode = 1, PageAction = PageAction::First;
    StartMasterLoad();
}

// No lower bound is tested here; whether the command can be clicked follows from the button states
// of the last load.
void BillQueryWindow::SpBtPriorClick() {
    FetchMode = 1, PageNo = PageNo - 1, PageAction = PageAction::Prior;
    StartMasterLoad();
}

void BillQueryWindow::SpBtNextClick() {
    FetchMode = 1, PageNo = PageNo + 1, PageAction = PageAction::Next;
    StartMasterLoad();
}

// PageCount comes from the last finished load: with 7 pages found then, page 7 is asked for.
void BillQueryWindow::SpBtLastClick() {
    FetchMode = 1, PageNo = PageCount, PageAction = PageAction::Last;
    StartMasterLoad();
}

void BillQueryWindow::SpBtAllClick() {
    PageNo = 1, FetchMode = 0, PageAction = PageAction::All;
    StartMasterLoad();
}

// Page, mode, action and search stay as the last command left them, so the same page is read
// again. The date node and date column are taken anew from the controls, which is how a node
// reached by the keys comes into effect.
void BillQueryWindow::Refresh1Click() {
    StartMasterLoad();
}

// Every new condition starts at page 1, as the old page number may not exist in the new result.
// Going through SpBtFirstClick also ends the mode that shows all bills.
void BillQueryWindow::resetToFirstPage(const SqlCondition& search) {
    SearchCondition = search;
    SpBtFirstClick();
}

// Choosing a date range drops the field search. The range itself is not passed on: StartMasterLoad
// reads it from the tree's current item.
void BillQueryWindow::TreeView1Click() {
    if (dateTree->currentItem())
        resetToFirstPage({QStringLiteral("1=1"), {}});
}

void BillQueryWindow::RadioButtonClick() {
    resetToFirstPage({QStringLiteral("1=1"), {}});
}

// searchModeCondition may return no condition, in which case the list stays as it is. A search
// does not reset the date controls, so the load still passes on their range and column.
void BillQueryWindow::SpeedButton3Click() {
    if (const auto search = searchModeCondition(profile_.searchModes(), searchMode->currentIndex(),
                                                searchText->text()))
        resetToFirstPage(*search);
}

// The last entry shows everything and loads at once. Any other mode needs a text first, so it only
// moves the focus to the text box, where Enter starts the search.
void BillQueryWindow::ComboBox1Change() {
    if (searchMode->currentIndex() == searchMode->count() - 1)
        resetToFirstPage({QStringLiteral("1=1"), {}});
    else
        searchText->setFocus();
}

BillQueryWindow::~BillQueryWindow() {
    LetGoOfParts(*this);
}

} // namespace arap

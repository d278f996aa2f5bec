/*
 * Shows a product picker: a category tree beside a paged, searchable product list whose ticked
 * rows go to a ProductLineTarget. The first show starts the tree load and the layout load, and the
 * layout load goes on to the first product page. Commands change the search or paging state in
 * model_ first and then call LoadProductPage, which builds its request from that state and the
 * selected category. The totals that come back update the paging state, from which the buttons and
 * status texts are drawn.
 */
#include "bills/Clt_GoodsSel1.h"

#include "app/ui/BehindWaitBox.h"
#include "app/ui/WaitBox.h"
#include "app/ui/ItemChoice.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/WidgetNames.h"
#include "data/Globals.h"
#include "data/GridColumnBuilder.h"
#include "data/Rights.h"
#include "data/SessionState.h"
#include "masterdata/CategoryTree.h"
#include "masterdata/CategoryTreeView.h"
#include "masterdata/Clt_GridCfg.h"
#include "masterdata/RecordOpen.h"
#include "platform/grid/DataGrid.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <tuple>
#include <QVBoxLayout>

namespace arap {

namespace {
/// The widgets one under the other without gaps; the one at `stretch` takes the spare height.
QWidget* stacked(QWidget* parent, std::initializer_list<QWidget*> parts, int stretch) {
    // The position is counted from 0: with {search bar, grid, paging bar} and stretch 1, the grid
    // gets factor 1 and the two bars 0, so only the grid grows with the window.
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    int i = 0;
    for (QWidget* part : parts)
        layout->addWidget(part, i++ == stretch ? 1 : 0);
    return box;
}
} // namespace

// The refresh callback is handed to the base before model_ and target_ exist, so it may run only
// after construction. A null target is allowed; ToolButton1Click checks for it.
TFrm_Clt_GoodsSel1::TFrm_Clt_GoodsSel1(QWidget* owner, int billType, ProductLineTarget* target)
    : PickerWindow(owner, QStringLiteral("批量选择产品"), "N6", [this] { N6Click(); }),
      model_(billType), target_(target) {
    pickGrid->setCellStyleRule(model_.List.kind().cellStyle);
    gridMenu->addAction(QStringLiteral("新增"), this, &TFrm_Clt_GoodsSel1::ToolButton7Click)
        ->setObjectName(QStringLiteral("N3"));
    gridMenu->addAction(QStringLiteral("修改"), this, &TFrm_Clt_GoodsSel1::ToolButton8Click)
        ->setObjectName(QStringLiteral("N4"));
    gridMenu->addSeparator();
    gridMenu->addAction(QStringLiteral("表格列配置"), this, &TFrm_Clt_GoodsSel1::N1Click)
        ->setObjectName(QStringLiteral("N1"));

    // The list with its search bar and paging bar beside the categories, under the tool bar.
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(buildTreePane());
    splitter->addWidget(stacked(this, {buildSearchBar(), pickGrid, buildPagingBar()}, 1));
    // Only the list side has a stretch factor, so extra window width goes to the products while
    // the tree stays near its starting 195 pixels.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({195, 800});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stacked(this, {buildToolBar(), splitter}, 1));
}

// ---- parts -------------------------------------------------------------------------------------

QWidget* TFrm_Clt_GoodsSel1::buildToolBar() {
    return BuildPickerToolBar([this] { ToolButton1Click(); }, false);
}

QWidget* TFrm_Clt_GoodsSel1::buildTreePane() {
    const CategoryTreePane pane = BuildCategoryTreePane(this, [this] { MenuItem13Click(); });
    // The tree and its busy mark are kept for later loads, while the caller places only the page
    // widget that holds them.
    categoryTree = pane.tree;
    treeBusy = pane.busy;
    // The keys only move the mark: the next load of any kind (刷新, a page, the search) takes
    // the category marked.
    OnItemChosen(
        *categoryTree, [this](const QModelIndex&) { TreeView1Click(); }, ChosenBy::MouseAnywhere);
    return pane.pages;
}

QWidget* TFrm_Clt_GoodsSel1::buildSearchBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel2"));
    auto* layout = new QHBoxLayout(bar);
    auto* label = new QLabel(QStringLiteral("请输入查询关键词："), bar);
    keyword = new QLineEdit(bar);
    auto* search = new QToolButton(bar);
    search->setText(QStringLiteral("查询"));
    search->setFixedSize(90, 30);
    continuous = new QCheckBox(QStringLiteral("连续选择"), bar);
    NameParts({{label, "Label1"},
               {keyword, "Edit1"},
               {search, "SpeedButton1"},
               {continuous, "CheckBox1"}});
    layout->addWidget(label);
    layout->addWidget(keyword, 1);
    layout->addWidget(search);
    layout->addSpacing(20);
    layout->addWidget(continuous);
    connect(search, &QToolButton::clicked, this, &TFrm_Clt_GoodsSel1::SpeedButton1Click);
    // Enter in the keyword box runs the same search as the button.
    connect(keyword, &QLineEdit::returnPressed, this, &TFrm_Clt_GoodsSel1::SpeedButton1Click);
    return bar;
}

QWidget* TFrm_Clt_GoodsSel1::buildPagingBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setFixedHeight(26);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 0, 4, 0);
    // The loop variable is a reference to the pointer, so each new label is stored in statusPanels
    // itself.
    for (QLabel*& panel : statusPanels) {
        panel = new QLabel(bar);
        panel->setFixedWidth(105);
        layout->addWidget(panel);
    }
    layout->addStretch();
    // The order of this table sets the indexes in pageButtons and must match the order of states
    // in showPageState; swapping two rows here would enable the wrong buttons.
    const std::tuple<const char*, QString, void (TFrm_Clt_GoodsSel1::*)()> paging[] = {
        {"SpBtFirst", QStringLiteral("首页"), &TFrm_Clt_GoodsSel1::SpBtFirstClick},
        {"SpBtPrior", QStringLiteral("上一页"), &TFrm_Clt_GoodsSel1::SpBtPriorClick},
        {"SpBtNext", QStringLiteral("下一页"), &TFrm_Clt_GoodsSel1::SpBtNextClick},
        {"SpBtLast", QStringLiteral("尾页"), &TFrm_Clt_GoodsSel1::SpBtLastClick},
        {"SpBtAll", QStringLiteral("全部"), &TFrm_Clt_GoodsSel1::SpBtAllClick}};
    int i = 0;
    for (const auto& [name, text, command] : paging) {
        auto* button = new QToolButton(bar);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(text);
        button->setAutoRaise(true);
        button->setEnabled(false);
        layout->addWidget(button);
        connect(button, &QToolButton::clicked, this, command);
        pageButtons[i++] = button;
    }
    // Comes last because showPageState uses all five buttons and all three labels; called earlier
    // it would reach pointers not yet set.
    showPageState();
    return bar;
}

// Neither load waits for the other. A product page requested before the categories are in finds no
// current item and is loaded with an empty category code.
void TFrm_Clt_GoodsSel1::FirstShow() {
    LoadCategoryTree();
    LoadGoodsSelLayout();
}

// ---- loads -------------------------------------------------------------------------------------

void TFrm_Clt_GoodsSel1::LoadCategoryTree() {
    // The queue starts the load through this lambda and has to be told when it ends. That happens
    // where the busy mark is turned off; without finished() it would still count the load as
    // running.
    treeLoads_.request([this] {
        RunOnWorker(
            this,
            [this](bool on) {
                treeBusy->setTurning(on);
                if (!on)
                    treeLoads_.finished();
            },
            WorkerFailureCode,
            [] {
                // The arap:: prefix is needed: inside the class the plain name finds the member
                // function, which hides the free one. The lambda captures nothing, so the worker
                // touches no widget.
                return arap::LoadCategoryTree(QStringLiteral("aa_goodstype"),
                                              QStringLiteral("goodstypeid"));
            },
            [this](const CategoryTree& tree) {
                FillCategoryTree(categoryTree, tree);
                Q_EMIT treeLoaded();
            });
    });
}

// The columns are built before any rows are requested, and every layout load ends in a product
// load, so a changed layout also refreshes the list.
void TFrm_Clt_GoodsSel1::LoadGoodsSelLayout() {
    LoadLayout(
        model_.List.kind().gridName,
        [](const MemTable& layout) { return BuildGridColumns(layout, {.comboBoxAsText = true}); },
        [this] { LoadProductPage(); });
}

// The outer lambda reads the category, the model and the page size when LoadRows calls it. The
// inner one, which does the reading, holds its own copies of kind and request and no pointer to
// the window, so later clicks cannot change a read under way.
void TFrm_Clt_GoodsSel1::LoadProductPage() {
    LoadRows(
        [this]() -> RowRead {
            return
                [kind = model_.List.kind(),
                 request = model_.loadRequest(selectedLevelCode(), Session().PageSize)](
                    MemTable& target) { return MasterListModel::loadPage(kind, request, target); };
        },
        [this](const SelectTotals& totals) {
            // The totals must be stored first, since showPageState reads the paging flags and
            // texts from the model.
            model_.List.takeTotals(totals);
            showPageState();
        });
}

// Returns an empty code when nothing is current, when the current item is not selected, or when
// its id is -1. Qt tracks the current item and the selection separately, hence both tests.
QString TFrm_Clt_GoodsSel1::selectedLevelCode() const {
    QTreeWidgetItem* item = categoryTree->currentItem();
    if (!item || !item->isSelected() || item->data(0, CategoryIdRole).toLongLong() == -1)
        return QString();
    return item->data(0, CategoryLevelRole).toString();
}

// Walks the whole tree, collapsed branches included, and returns the first item with this id, or
// null when there is none.
QTreeWidgetItem* TFrm_Clt_GoodsSel1::categoryItem(qint64 id) const {
    for (QTreeWidgetItemIterator it(categoryTree); *it; ++it)
        if ((*it)->data(0, CategoryIdRole).toLongLong() == id)
            return *it;
    return nullptr;
}

void TFrm_Clt_GoodsSel1::showPageState() {
    const PickPaging& p = model_.List.Paging;
    const bool states[] = {p.firstEnabled, p.priorEnabled, p.nextEnabled, p.lastEnabled,
                           p.allEnabled};
    for (int i = 0; i < 5; ++i)
        pageButtons[i]->setEnabled(states[i]);
    // The model's list must hold at least three texts, one for each label.
    const QStringList texts = model_.List.statusTexts();
    for (int i = 0; i < 3; ++i)
        statusPanels[i]->setText(texts[i]);
}

// Reads the labels rather than the model, so the result is what the window shows at that moment.
QStringList TFrm_Clt_GoodsSel1::statusTexts() const {
    QStringList texts;
    for (const QLabel* panel : statusPanels)
        texts << panel->text();
    return texts;
}

// ---- commands ----------------------------------------------------------------------------------

void TFrm_Clt_GoodsSel1::page(void (PickPaging::*command)()) {
    (model_.List.Paging.*command)();
    // The paging state has already been moved by the member function passed in, so the request
    // built here asks for the new page.
    LoadProductPage();
}
void TFrm_Clt_GoodsSel1::SpBtFirstClick() {
    page(&PickPaging::first);
}
void TFrm_Clt_GoodsSel1::SpBtPriorClick() {
    page(&PickPaging::prior);
}
void TFrm_Clt_GoodsSel1::SpBtNextClick() {
    page(&PickPaging::next);
}
void TFrm_Clt_GoodsSel1::SpBtLastClick() {
    page(&PickPaging::last);
}
void TFrm_Clt_GoodsSel1::SpBtAllClick() {
    page(&PickPaging::all);
}

void TFrm_Clt_GoodsSel1::TreeView1Click() {
    // There may be no current item, as while the tree is empty; the model and the list then stay
    // as they are.
    if (!categoryTree->currentItem())
        return;
    model_.categoryChosen();
    LoadProductPage();
}

void TFrm_Clt_GoodsSel1::MenuItem13Click() {
    // Only the categories are read again; the product rows are not reloaded.
    LoadCategoryTree();
}

void TFrm_Clt_GoodsSel1::N6Click() {
    // Leaves the stored search and paging alone, but the category is read afresh, so one marked
    // with the keys takes effect here.
    LoadProductPage();
}

void TFrm_Clt_GoodsSel1::SpeedButton1Click() {
    // The typed text enters the model only here. Text changed afterwards does not affect paging or
    // refresh until the search is run again.
    model_.search(keyword->text());
    LoadProductPage();
}

void TFrm_Clt_GoodsSel1::ToolButton7Click() {
    if (!HasRight(QStringLiteral("0100803"))) {
        ShowMessage(this, RightRefusalText(QStringLiteral("产品目录"), RightOperation::Add,
                                           RightsMenuPath::MasterData));
        return;
    }
    openProduct(true);
}

void TFrm_Clt_GoodsSel1::ToolButton8Click() {
    if (!HasRight(QStringLiteral("0100804"))) {
        ShowMessage(this, RightRefusalText(QStringLiteral("产品目录"), RightOperation::Edit,
                                           RightsMenuPath::MasterData));
        return;
    }
    // With no rows there is nothing to edit and the command ends silently. The right is checked
    // first, so a user without it gets the refusal even on an empty list.
    if (FDM_Master1.rowCount() > 0)
        openProduct(false);
}

void TFrm_Clt_GoodsSel1::openProduct(bool add) {
    // A new product takes the selected category; an edit must not turn into adding.
    QVariantMap presets;
    QTreeWidgetItem* node = categoryTree->currentItem();
    // The node with id -1 gives no presets, nor does a current item that is not selected; the new
    // product then opens without a category.
    if (add && node && node->isSelected() && node->data(0, CategoryIdRole).toLongLong() != -1) {
        // The id and the displayed name are preset together, so that both fields describe the same
        // category.
        presets.insert(QStringLiteral("goodstypeid"), node->data(0, CategoryIdRole));
        presets.insert(QStringLiteral("by_goodstype"), node->text(0));
    }
    OpenRecordFromGrid(this, model_.List.kind().recordKind, *pickGrid, FDM_Master1,
                       QStringLiteral("goodsid"), add, presets, !add);
}

void TFrm_Clt_GoodsSel1::N1Click() {
    // Only a result of 1 rebuilds the columns and reloads the products; any other result leaves
    // the grid untouched.
    if (OpenGridConfig(this, model_.List.kind().gridName) == 1)
        LoadGoodsSelLayout();
}

void TFrm_Clt_GoodsSel1::ToolButton1Click() {
    // Without a target the command does nothing. The check also guards the dereference in the
    // callback, which passes the picked rows and the product table to the model and returns its
    // result to HandOverTicked.
    if (target_)
        HandOverTicked(*continuous, [this](const QVector<int>& picked) {
            return model_.handOver(FDM_Master1, picked, *target_);
        });
}

} // namespace arap

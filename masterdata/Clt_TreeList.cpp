/*
 * Shows one category table as a tree, either for editing or for picking a node, with the
 * differences between tables carried by a CategoryKind. The first show starts a load; its result
 * goes to BuildTree, which keeps the loaded records in tree_ and fills the widget, and nodeOf
 * leads from a widget item back to its record by key. Adding and changing go through the node form
 * and reload the tree when something was written, while deletions change the table first and then
 * the widget. A confirmed pick is stored before the window closes, so the functions at the end can
 * read it once the modal run is over.
 */
#include "masterdata/Clt_TreeList.h"

#include "app/ui/BehindWaitBox.h"
#include "app/ui/DialogSetup.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalRun.h"
#include "app/ui/PartsLetGo.h"
#include "app/ui/StoredRight.h"
#include "data/DeleteWithReferenceCheck.h"
#include "data/Globals.h"
#include "data/Rights.h"
#include "masterdata/CategoryTreeView.h"
#include "masterdata/Clt_TreeEdit1.h"
#include "platform/ribbon/ImageLists.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace arap {

namespace {
// The parent passed in owns the button, so nothing here has to delete it. The height of 36 is
// fixed and fits the bar's fixed 60; the callers choose the width and the picture's index in the
// SpeedButtons list.
QToolButton* makeTreeButton(QWidget* parent, const QString& text, const char* name, int width,
                            int picture) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(width, 36);
    ShowListImage(*button, ImageList::SpeedButtons, picture);
    return button;
}
} // namespace

// The values are matched to CategoryKind's members by position: table, key column, caption, then
// the add, edit and delete rights. All are strings, so two swapped rights would still compile and
// the wrong one would be checked.
CategoryKind CompanyCategoryKind() {
    return {QStringLiteral("aa_companytype"), QStringLiteral("companytypeid"),
            QStringLiteral("往来单位分类"),   QStringLiteral("0100403"),
            QStringLiteral("0100404"),        QStringLiteral("0100405")};
}

CategoryKind GoodsCategoryKind() {
    return {QStringLiteral("aa_goodstype"), QStringLiteral("goodstypeid"),
            QStringLiteral("产品分类"),     QStringLiteral("0100703"),
            QStringLiteral("0100704"),      QStringLiteral("0100705")};
}

// `kind` has been moved from once the body runs, so the body has to read kind_. The mode is
// settled here for the window's whole life: both modes build the same widgets, and the last lines
// hide those that do not belong to the mode.
TFrm_Clt_TreeList::TFrm_Clt_TreeList(CategoryKind kind, int chooserMode, QWidget* owner)
    : QDialog(owner), kind_(std::move(kind)), chooserMode_(chooserMode) {
    SetUpDialog(
        *this, {.caption = kind_.caption, .minimumSize = QSize(470, 500), .size = QSize(664, 687)});

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel1"));
    bar->setFixedHeight(60);
    auto* barLayout = new QHBoxLayout(bar);
    addSiblingButton = makeTreeButton(bar, QStringLiteral("新增同级"), "SpBtAdd1", 100, 0);
    addChildButton = makeTreeButton(bar, QStringLiteral("新增下级"), "SpBtAdd2", 100, 0);
    editButton = makeTreeButton(bar, QStringLiteral("修改"), "SpBtEdit", 90, 1);
    deleteButton = makeTreeButton(bar, QStringLiteral("删除"), "SpBtDelete", 90, 2);
    confirmButton = makeTreeButton(bar, QStringLiteral("开始更新"), "SpeedButton1", 100, 21);
    closeButton = makeTreeButton(bar, QStringLiteral("退出"), "SpBtClose", 90, 4);
    for (QToolButton* b : {addSiblingButton, addChildButton, editButton, deleteButton})
        barLayout->addWidget(b);
    barLayout->addStretch();
    barLayout->addWidget(confirmButton);
    barLayout->addWidget(closeButton);
    connect(addSiblingButton, &QToolButton::clicked, this, &TFrm_Clt_TreeList::SpBtAdd1Click);
    connect(addChildButton, &QToolButton::clicked, this, &TFrm_Clt_TreeList::SpBtAdd2Click);
    connect(editButton, &QToolButton::clicked, this, &TFrm_Clt_TreeList::SpBtEditClick);
    connect(deleteButton, &QToolButton::clicked, this, &TFrm_Clt_TreeList::SpBtDeleteClick);
    connect(confirmButton, &QToolButton::clicked, this, &TFrm_Clt_TreeList::SpeedButton1Click);
    // Leaving this way does not touch pick_, so a chooser closed with 退出 reports no pick.
    connect(closeButton, &QToolButton::clicked, this, &QDialog::reject);

    categoryTree = new QTreeWidget(this);
    categoryTree->setObjectName(QStringLiteral("TreeView1"));
    ShowTreeNodePictures(*categoryTree);
    categoryTree->setHeaderHidden(true);
    categoryTree->setFrameShape(QFrame::NoFrame);
    // Several nodes can be highlighted, but the commands work on currentItem() alone: with three
    // selected, 删除 still concerns one.
    categoryTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    categoryTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    categoryTree->setIndentation(19);
    categoryTree->setToolTip(QStringLiteral("单击右键操作"));
    categoryTree->setContextMenuPolicy(Qt::CustomContextMenu);
    // A double-click anywhere in the tree confirms, beside the nodes too, so that one without a
    // current node is answered rather than lost.
    categoryTree->viewport()->installEventFilter(this);

    treeMenu = new QMenu(categoryTree);
    treeMenu->setObjectName(QStringLiteral("AutoResfreshPop1"));
    QAction* reload =
        treeMenu->addAction(QStringLiteral("刷新"), this, &TFrm_Clt_TreeList::LoadTree);
    reload->setObjectName(QStringLiteral("N6"));
    reload->setShortcut(QKeySequence(Qt::Key_F5));
    // With this context F5 answers only while the widget that holds the action has the focus. That
    // is why the action is added to the tree as well as to the menu: the key then works with the
    // menu closed.
    reload->setShortcutContext(Qt::WidgetShortcut);
    categoryTree->addAction(reload);
    deleteAllItem =
        treeMenu->addAction(QStringLiteral("全部删除"), this, &TFrm_Clt_TreeList::N4Click);
    deleteAllItem->setObjectName(QStringLiteral("N4"));
    treeMenu->addSeparator()->setObjectName(QStringLiteral("N5"));
    treeMenu->addAction(QStringLiteral("展开全部"), this, &TFrm_Clt_TreeList::N8Click)
        ->setObjectName(QStringLiteral("N8"));
    treeMenu->addAction(QStringLiteral("只显示第一级"), this, &TFrm_Clt_TreeList::N9Click)
        ->setObjectName(QStringLiteral("N9"));
    connect(categoryTree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { treeMenu->popup(categoryTree->mapToGlobal(at)); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(categoryTree, 1);

    // The chooser only picks.
    const bool chooser = chooserMode_ != 0;
    for (QToolButton* b : {addSiblingButton, addChildButton, editButton, deleteButton})
        b->setVisible(!chooser);
    deleteAllItem->setVisible(!chooser);
    confirmButton->setVisible(chooser);
}

// Qt sends a show event again when a minimised window is restored. started_ keeps that from
// reloading the table and losing the current node, and it is set before the load so that a show
// event during the load cannot start a second one.
void TFrm_Clt_TreeList::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (started_)
        return;
    started_ = true;
    LoadTree();
}

// Watches the tree's viewport, because that is where an item view receives its mouse events. The
// event then goes on to the base class instead of being swallowed here. In the editor the
// double-click confirms nothing, since SpeedButton1Click returns at once in that mode.
bool TFrm_Clt_TreeList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == categoryTree->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        SpeedButton1Click();
    return QDialog::eventFilter(watched, event);
}

// The load function gets its own copies of the table and key names, so the worker does not reach
// into the window. The second function receives the finished tree; treeLoaded follows BuildTree,
// so a listener finds the new nodes in place.
void TFrm_Clt_TreeList::LoadTree() {
    RunBehindWaitBox(
        this, WaitLoadText, WorkerFailureCode,
        [table = kind_.table, key = kind_.keyColumn] { return LoadCategoryTree(table, key); },
        [this](const CategoryTree& tree) {
            BuildTree(tree);
            Q_EMIT treeLoaded();
        });
}

// tree_ keeps the complete result, root included, for nodeOf; only the copy `shown` is rearranged.
// In the editor the root at index 0 is left out: with root children 1 and 4 and topLevel 0 and 3,
// `top` becomes 1, 4, 3 and is sorted to 1, 3, 4.
void TFrm_Clt_TreeList::BuildTree(const CategoryTree& tree) {
    tree_ = tree;
    CategoryTree shown = tree;
    if (chooserMode_ == 0 && !shown.nodes.isEmpty()) {
        // Without the root its children and the categories whose parent is missing share the
        // top level, in the rows' order (node n is row n - 1).
        QVector<int> top = shown.nodes[0].children;
        for (int n : shown.topLevel)
            if (n != 0)
                top << n;
        std::sort(top.begin(), top.end());
        shown.topLevel = top;
    }
    FillCategoryTree(categoryTree, shown);
    if (chooserMode_ == 0)
        categoryTree->collapseAll();
    // A rebuild leaves no node current. 修改 and 删除 then do nothing until one becomes current, the
    // chooser asks for one, and 新增同级 or 新增下级 opens the form with parent key -1.
    categoryTree->setCurrentItem(nullptr);
    categoryTree->clearSelection();
}

// Searches the records by the key stored on the item and returns a copy. A null item, or a key
// that is not in tree_, gives a default CategoryNode, so callers that must tell "no item" apart
// have to test the pointer themselves.
CategoryNode TFrm_Clt_TreeList::nodeOf(const QTreeWidgetItem* item) const {
    if (!item)
        return {};
    // Of two rows with one key the first stands for both, as the tree's parents do.
    const qint64 id = item->data(0, CategoryIdRole).toLongLong();
    for (const CategoryNode& node : tree_.nodes)
        if (node.id == id)
            return node;
    return {};
}

std::optional<CategoryNode> TFrm_Clt_TreeList::pick() const {
    return pick_;
}

void TFrm_Clt_TreeList::N8Click() {
    categoryTree->expandAll();
}

void TFrm_Clt_TreeList::N9Click() {
    categoryTree->collapseAll();
}

// The refusal text is put together from the kind's caption and the operation, so one check serves
// the partner and the product window.
bool TFrm_Clt_TreeList::passes(const QString& right, RightOperation operation) {
    return HasStoredRight(this, right, RightRefusalText(kind_.caption, operation));
}

// Both add commands ask for the same right and differ only in the mode they pass on: 0 for beside
// the current node, 1 for below it. Neither needs a current node.
void TFrm_Clt_TreeList::SpBtAdd1Click() {
    if (passes(kind_.addRight, RightOperation::Add))
        openNodeForm(0);
}

void TFrm_Clt_TreeList::SpBtAdd2Click() {
    if (passes(kind_.addRight, RightOperation::Add))
        openNodeForm(1);
}

// The right is checked before the current node, so a missing right counts even when no node is
// current. With the right but without a node nothing happens, as there is no record to change.
void TFrm_Clt_TreeList::SpBtEditClick() {
    if (passes(kind_.editRight, RightOperation::Edit) && categoryTree->currentItem())
        openNodeForm(2);
}

void TFrm_Clt_TreeList::openNodeForm(int editMode) {
    QTreeWidgetItem* current = categoryTree->currentItem();
    NodeFormSetup setup;
    setup.editMode = editMode;
    if (current) {
        const CategoryNode node = nodeOf(current);
        const CategoryNode parent = nodeOf(current->parent());
        // For node 12 under node 5, mode 1 gives parent 12 and mode 0 gives 5; for a node on the
        // top level mode 0 gives -1. The missing parent is tested explicitly because
        // nodeOf(nullptr) returns a default record, whose key must not be taken for a parent's.
        setup.parentKey = editMode == 1 ? node.id : (current->parent() ? parent.id : -1);
        if (editMode == 2) {
            setup.nodeKey = node.id;
            setup.nodeVersion = node.rowver;
            setup.name = node.name;
            setup.code = node.tableCode;
        }
    }
    if (RunNodeForm(setup))
        LoadTree();
}

// The fields are set before the modal run because the form fills its window on first show. The
// result comes from DataSaved and not from how the form was closed: an operator may save one
// category, begin another and cancel, and the tree must still be reloaded.
bool TFrm_Clt_TreeList::RunNodeForm(const NodeFormSetup& setup) {
    TFrm_Clt_TreeEdit1 form(this);
    form.EditMode = setup.editMode;
    form.ParentKey = setup.parentKey;
    form.NodeKey = setup.nodeKey;
    form.NodeVersion = setup.nodeVersion;
    form.TableName = kind_.table;
    form.KeyField = kind_.keyColumn;
    if (setup.editMode == 2)
        form.setEntries(setup.name, setup.code);
    RunModal(form);
    return form.DataSaved != 0;
}

// The checks run in order: right, current node, confirmation, sub-categories, and then the delete
// with its reference check. Sub-categories are counted in the widget, so the count is as recent as
// the last load. An empty failure text means success; otherwise the node stays.
void TFrm_Clt_TreeList::SpBtDeleteClick() {
    if (!passes(kind_.deleteRight, RightOperation::Delete))
        return;
    QTreeWidgetItem* current = categoryTree->currentItem();
    if (!current || !AskQuestion(this, QStringLiteral("是否确定删除数据？")))
        return;
    if (current->childCount() > 0) {
        ShowMessage(this, QStringLiteral("该类别包含下级分类，请先删除下级分类！"));
        return;
    }
    const QString failure =
        DeleteWithReferenceCheck(kind_.table, {{kind_.keyColumn, nodeOf(current).id}});
    if (!failure.isEmpty()) {
        ShowMessage(this, failure);
        return;
    }
    // Deleting a QTreeWidgetItem also takes it out of its tree, so no reload is needed and the
    // other branches stay open. tree_ keeps the record until the next BuildTree.
    delete current;
}

// Nodes with sub-categories are no obstacle here, as the command is for the whole table. The
// widget is emptied only after the delete reported no failure.
void TFrm_Clt_TreeList::N4Click() {
    if (!passes(kind_.deleteRight, RightOperation::Delete) ||
        !AskQuestion(this, QStringLiteral("是否确定删除所有数据？")))
        return;
    const QString failure = DeleteAllRows(kind_.table);
    if (!failure.isEmpty()) {
        ShowMessage(this, failure);
        return;
    }
    categoryTree->clear();
}

void TFrm_Clt_TreeList::SpeedButton1Click() {
    if (chooserMode_ == 0)
        return;
    QTreeWidgetItem* current = categoryTree->currentItem();
    if (!current) {
        ShowMessage(this, QStringLiteral("请先选择类别！"));
        return;
    }
    // The record is copied before accept() ends the modal run, so pick() no longer depends on the
    // tree or its current node.
    pick_ = nodeOf(current);
    PickConfirmed = 1;
    accept();
}

int RunCategoryEditor(QWidget* owner, const CategoryKind& kind) {
    TFrm_Clt_TreeList editor(kind, 0, owner);
    RunModal(editor);
    return 0;
}

std::optional<CategoryNode> ChooseCategory(QWidget* owner, const CategoryKind& kind) {
    TFrm_Clt_TreeList chooser(kind, 1, owner);
    RunModal(chooser);
    return chooser.pick();
}

// The comparison is case-sensitive, so a product table name in other letter case also ends up with
// the partner kind.
CategoryKind CategoryKindOf(const QString& table) {
    return table == QLatin1String("aa_goodstype") ? GoodsCategoryKind() : CompanyCategoryKind();
}

// Closing the chooser and picking "全部" are different answers: the first gives no value at all, the
// second a value with key 0 and an empty name. A category with key 12 gives 12 and its own name.
std::optional<BatchValue> ChooseBatchCategory(QWidget* list, const QString& categoryTable,
                                              const ListBatchCommand& command) {
    const std::optional<CategoryNode> node = ChooseCategory(list, CategoryKindOf(categoryTable));
    if (!node)
        return std::nullopt;
    // "全部" takes the records out of every category.
    const bool none = node->id == -1;
    return BatchValue{command.column, none ? 0 : int(node->id), command.textColumn,
                      none ? QString() : node->name};
}

TFrm_Clt_TreeList::~TFrm_Clt_TreeList() {
    LetGoOfParts(*this);
}

} // namespace arap

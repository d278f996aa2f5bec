#include "masterdata/CategoryTreeView.h"

#include "app/ui/WaitBox.h"
#include "data/Globals.h"
#include "masterdata/CategoryTree.h"
#include "platform/ribbon/ImageLists.h"

#include <QGridLayout>
#include <QMenu>
#include <QTabWidget>
#include <QTreeWidget>

namespace arap {

void FillCategoryTree(QTreeWidget* view, const CategoryTree& tree) {
    view->setUpdatesEnabled(false);
    view->clear();
    const std::function<QTreeWidgetItem*(int)> make = [&](int n) {
        const CategoryNode& node = tree.nodes[n];
        auto* item = new QTreeWidgetItem(QStringList{node.name});
        item->setData(0, CategoryIdRole, node.id);
        item->setData(0, CategoryLevelRole, node.levelCode);
        for (int child : node.children)
            item->addChild(make(child));
        return item;
    };
    for (int n : tree.topLevel)
        view->addTopLevelItem(make(n));
    view->collapseAll();
    if (QTreeWidgetItem* root = view->topLevelItem(0))
        root->setExpanded(true);
    view->setUpdatesEnabled(true);
}

CategoryTreePane BuildCategoryTreePane(QWidget* parent, std::function<void()> refresh,
                                       const QString& hint) {
    CategoryTreePane pane;
    pane.pages = new QTabWidget(parent);
    pane.pages->setObjectName(QStringLiteral("PageControl1"));
    QTreeWidget* tree = pane.tree = new QTreeWidget(pane.pages);
    tree->setObjectName(QStringLiteral("TreeView1"));
    ShowTreeNodePictures(*tree);
    tree->setHeaderHidden(true);
    tree->setToolTip(hint.isEmpty() ? QStringLiteral("单击右键更多操作......") : hint);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    pane.pages->addTab(tree, QStringLiteral("类别"));
    pane.busy = new WaitActivityIndicator(tree, WaitBoxColor);
    pane.busy->setObjectName(QStringLiteral("AID_Tree"));
    pane.busy->setFixedSize(pane.busy->sizeHint());
    pane.busy->hide();
    // The ring stands in the middle of the tree however the tree is sized.
    auto* middle = new QGridLayout(tree);
    middle->addWidget(pane.busy, 0, 0, Qt::AlignCenter);
    QMenu* menu = pane.menu = new QMenu(tree);
    menu->setObjectName(QStringLiteral("TreePop1"));
    menu->addAction(QStringLiteral("刷新"), parent, std::move(refresh))
        ->setObjectName(QStringLiteral("MenuItem13"));
    menu->addSeparator();
    menu->addAction(QStringLiteral("展开"), tree, &QTreeWidget::expandAll)
        ->setObjectName(QStringLiteral("MenuItem16"));
    menu->addAction(QStringLiteral("收拢"), tree, &QTreeWidget::collapseAll)
        ->setObjectName(QStringLiteral("MenuItem17"));
    QObject::connect(tree, &QWidget::customContextMenuRequested, menu,
                     [tree, menu](const QPoint& at) { menu->popup(tree->mapToGlobal(at)); });
    return pane;
}

} // namespace arap

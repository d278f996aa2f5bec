#include "masterdata/CategoryTreeView.h"

#include "masterdata/CategoryTree.h"

#include <QTreeWidget>
#include <functional>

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

} // namespace arap

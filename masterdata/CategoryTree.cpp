#include "masterdata/CategoryTree.h"

#include "platform/memtable/MemTable.h"

#include <QHash>
#include <QTreeWidget>

namespace arap {

void FillCategoryTree(QTreeWidget* tree, const MemTable& rows, const QString& keyColumn) {
    tree->setUpdatesEnabled(false);
    tree->clear();
    auto* root = new QTreeWidgetItem(tree, QStringList{QStringLiteral("全部")});
    root->setData(0, Qt::UserRole, -1);
    QHash<qint64, QTreeWidgetItem*> byKey{{-1, root}};
    QVector<QPair<QTreeWidgetItem*, qint64>> items;
    for (int r = 0; r < rows.rowCount(); ++r) {
        auto* item = new QTreeWidgetItem(tree, QStringList{rows.text(r, QStringLiteral("name"))});
        const qint64 key = rows.integer(r, keyColumn);
        item->setData(0, Qt::UserRole, key);
        byKey.insert(key, item);
        items.append({item, rows.integer(r, QStringLiteral("parentid"))});
    }
    for (const auto& [item, parentKey] : items) {
        QTreeWidgetItem* parent = byKey.value(parentKey);
        // Never below itself or its own subtree.
        bool cycle = false;
        for (QTreeWidgetItem* up = parent; up && !cycle; up = up->parent())
            cycle = up == item;
        if (!parent || cycle)
            continue;
        tree->takeTopLevelItem(tree->indexOfTopLevelItem(item));
        parent->addChild(item);
    }
    tree->collapseAll();
    root->setExpanded(true);
    tree->setUpdatesEnabled(true);
}

} // namespace arap

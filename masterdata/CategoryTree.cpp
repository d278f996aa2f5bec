#include "masterdata/CategoryTree.h"

#include "data/ChangePacking.h"
#include "data/SelectBuilder.h"

#include <QHash>

namespace arap {

namespace {
/// Whether `node` lies in the subtree of `top`.
bool isBelow(const CategoryTree& tree, int top, int node) {
    if (top == node)
        return true;
    for (int child : tree.nodes[top].children)
        if (isBelow(tree, child, node))
            return true;
    return false;
}
} // namespace

CategoryTree BuildCategoryTree(const MemTable& rows, const QString& keyColumn) {
    CategoryTree tree;
    tree.nodes.push_back(
        {-1, -1, QStringLiteral("全部"), QStringLiteral("-1"), QStringLiteral("-1"), {}});
    QHash<qint64, int> byId{{-1, 0}};
    for (int r = 0; r < rows.rowCount(); ++r) {
        CategoryNode node;
        node.id = rows.integer(r, keyColumn);
        const QVariant parent = rows.value(r, QStringLiteral("parentid"));
        node.parentId = parent.isNull() ? -1 : parent.toLongLong();
        node.name = rows.text(r, QStringLiteral("name"));
        node.levelCode = rows.text(r, QStringLiteral("levelcode"));
        node.tableCode = rows.text(r, QStringLiteral("tablecode"));
        node.rowver = StoredRowVersion(rows, r);
        byId.insert(node.id, int(tree.nodes.size()));
        tree.nodes.push_back(node);
    }
    // Every node starts on top and moves under its parent in row order, taking its subtree.
    for (int n = 0; n < tree.nodes.size(); ++n) {
        const auto parent = byId.constFind(tree.nodes[n].parentId);
        if (n == 0 || parent == byId.constEnd() || isBelow(tree, n, *parent)) {
            tree.topLevel << n;
            continue;
        }
        tree.nodes[*parent].children << n;
    }
    return tree;
}

CategoryTree LoadCategoryTree(const QString& table, const QString& keyColumn) {
    MemTable rows;
    SelectIntoMemTable(table, rows, QString(), QStringLiteral("tablecode asc"),
                       QStringLiteral("*"));
    return BuildCategoryTree(rows, keyColumn);
}

} // namespace arap

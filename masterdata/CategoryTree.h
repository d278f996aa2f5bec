#pragma once
#include "platform/memtable/MemTable.h"

#include <QString>
#include <QVector>
#include <optional>

namespace arap {

/// One node of a category tree: the category's row and the positions of its children.
struct CategoryNode {
    qint64 id = -1;
    qint64 parentId = -1;
    QString name;
    QString levelCode;
    QString tableCode;
    QVector<int> children;
    /// The version the category's row was read with (none for the root).
    std::optional<qint64> rowver;
};

/// A category tree: node 0 is the root "全部" (key -1, level code "-1"); `topLevel` lists the
/// nodes that stand at the top (the root first, then categories whose parent is missing).
struct CategoryTree {
    QVector<CategoryNode> nodes;
    QVector<int> topLevel;
};

/// Builds the tree of category rows (in `tablecode` order; columns named by `keyColumn`,
/// `parentid`, `name`, `levelcode`, `tablecode`): each category goes under its parent, in row
/// order among its siblings, also when the parent comes later; top categories (parent -1) go
/// under the root; a category whose parent is missing, itself or below it stays on top.
CategoryTree BuildCategoryTree(const MemTable& rows, const QString& keyColumn);

/// Reads every category of `table` in `tablecode` order and builds its tree (any thread). A
/// failed read is logged and gives the root alone.
CategoryTree LoadCategoryTree(const QString& table, const QString& keyColumn);

} // namespace arap

#pragma once
#include <Qt>

class QTreeWidget;

namespace arap {

struct CategoryTree;

/// Where a tree item keeps its category's key (-1 for the root "全部") and level code.
constexpr int CategoryIdRole = Qt::UserRole;
constexpr int CategoryLevelRole = Qt::UserRole + 1;

/// Shows `tree` (BuildCategoryTree) in `view`: every node an item with its key and level code,
/// collapsed, the root expanded. GUI thread.
void FillCategoryTree(QTreeWidget* view, const CategoryTree& tree);

} // namespace arap

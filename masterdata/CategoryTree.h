#pragma once
#include <QString>

class QTreeWidget;

namespace arap {

class MemTable;

/// Rebuilds `tree` from category rows (in their order): the root "全部" with key -1, each row
/// under the row its `parentid` names, a row whose parent is missing (or itself) on the top
/// level after the root; collapsed, with the root expanded. Each item keeps its key in
/// Qt::UserRole. GUI thread.
void FillCategoryTree(QTreeWidget* tree, const MemTable& rows, const QString& keyColumn);

} // namespace arap

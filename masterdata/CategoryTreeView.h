#pragma once
#include <QString>
#include <Qt>
#include <functional>

class QMenu;
class QTabWidget;
class QTreeWidget;
class QWidget;

namespace arap {
class WaitActivityIndicator;
}

namespace arap {

struct CategoryTree;

/// Where a tree item keeps its category's key (-1 for the root "全部") and level code.
constexpr int CategoryIdRole = Qt::UserRole;
constexpr int CategoryLevelRole = Qt::UserRole + 1;

/// Shows `tree` (BuildCategoryTree) in `view`: every node an item with its key and level code,
/// collapsed, the root expanded. GUI thread.
void FillCategoryTree(QTreeWidget* view, const CategoryTree& tree);

/// The category pane of a list or picker: the page "类别" of "PageControl1" holding the tree
/// ("TreeView1", with its hint), the load indicator "AID_Tree" (a ring centred over the tree,
/// hidden; `setTurning` while the tree loads) and the tree's menu
/// "TreePop1": 刷新 (runs `refresh`), 展开, 收拢. An empty `hint`: "单击右键更多操作......".
struct CategoryTreePane {
    QTabWidget* pages = nullptr;
    QTreeWidget* tree = nullptr;
    WaitActivityIndicator* busy = nullptr;
    QMenu* menu = nullptr;
};
CategoryTreePane BuildCategoryTreePane(QWidget* parent, std::function<void()> refresh,
                                       const QString& hint = QString());

} // namespace arap

#pragma once
#include "data/Rights.h"
#include "masterdata/CategoryTree.h"
#include "masterdata/MasterListModel.h"

#include <QDialog>
#include <optional>

class QMenu;
class QAction;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace arap {

/// One category table as its tree window shows it: table, key column, caption, the rights of
/// its add, edit and delete commands, and the module their refusals name.
struct CategoryKind {
    QString table;
    QString keyColumn;
    QString caption;
    QString addRight;
    QString editRight;
    QString deleteRight;
};

/// "往来单位分类": the partner categories.
CategoryKind CompanyCategoryKind();
/// "产品分类": the product categories.
CategoryKind GoodsCategoryKind();

/// What the node form is opened with (see TFrm_Clt_TreeEdit1).
struct NodeFormSetup {
    int editMode = 0;
    qint64 parentKey = -1;
    qint64 nodeKey = 0;
    /// The version the edited category was read with.
    std::optional<qint64> nodeVersion;
    QString name;
    QString code;
};

/// The window of a category tree: an editor (mode 0: 新增同级, 新增下级, 修改, 删除 and 全部删除)
/// or a chooser (mode 1: the root "全部", the editing commands hidden, "开始更新" or a
/// double-click confirms the current node). The whole table loads on a worker behind the wait
/// box.
class TFrm_Clt_TreeList : public QDialog {
    Q_OBJECT
public:
    TFrm_Clt_TreeList(CategoryKind kind, int chooserMode, QWidget* owner = nullptr);
    ~TFrm_Clt_TreeList() override;

    const CategoryKind& kind() const { return kind_; }
    int ChooserMode() const { return chooserMode_; }
    /// 1 once the chooser's pick is confirmed.
    int PickConfirmed = 0;
    /// The confirmed pick (key -1: "全部", no category); nothing when none was confirmed.
    std::optional<CategoryNode> pick() const;
    /// The record of an item of the tree.
    CategoryNode nodeOf(const QTreeWidgetItem* item) const;

    /// Reloads the table on a worker and rebuilds the tree.
    void LoadTree();
    /// Rebuilds the tree from `tree`: collapsed, in the chooser "全部" opened by one level.
    void BuildTree(const CategoryTree& tree);
    /// "展开全部".
    void N8Click();
    /// "只显示第一级".
    void N9Click();
    /// "新增同级", "新增下级", "修改".
    void SpBtAdd1Click();
    void SpBtAdd2Click();
    void SpBtEditClick();
    /// "删除": the current category, unless it has sub-categories.
    void SpBtDeleteClick();
    /// "全部删除".
    void N4Click();
    /// "开始更新" and a double-click: confirms the chooser's current node.
    void SpeedButton1Click();

Q_SIGNALS:
    void treeLoaded();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// Runs the node form modally; true when it wrote anything.
    virtual bool RunNodeForm(const NodeFormSetup& setup);

private:
    CategoryKind kind_;
    int chooserMode_ = 0;
    bool started_ = false;
    CategoryTree tree_;
    std::optional<CategoryNode> pick_;

    /// objectNames "SpBtAdd1", "SpBtAdd2", "SpBtEdit", "SpBtDelete", "SpeedButton1", "SpBtClose"
    QToolButton* addSiblingButton = nullptr;
    QToolButton* addChildButton = nullptr;
    QToolButton* editButton = nullptr;
    QToolButton* deleteButton = nullptr;
    QToolButton* confirmButton = nullptr;
    QToolButton* closeButton = nullptr;
    /// The categories; objectName "TreeView1"
    QTreeWidget* categoryTree = nullptr;
    /// objectName "AutoResfreshPop1"; "全部删除" is "N4"
    QMenu* treeMenu = nullptr;
    QAction* deleteAllItem = nullptr;

    bool passes(const QString& right, RightOperation operation);
    void openNodeForm(int editMode);
};

/// Opens the category editor of `kind` modally (the ribbon's commands); returns 0.
int RunCategoryEditor(QWidget* owner, const CategoryKind& kind);

/// Opens the chooser of `kind` modally and returns the confirmed node (key -1 for "全部"), or
/// nothing when the operator closed it.
std::optional<CategoryNode> ChooseCategory(QWidget* owner, const CategoryKind& kind);

/// The category kind of a category table; the partner kind for any other.
CategoryKind CategoryKindOf(const QString& table);

/// The value of a list's "更新单位类别"/"更新产品类别" (CategoryChooserMode): the category picked
/// in the chooser of `categoryTable`, "全部" as key 0 with an empty name; nothing when the
/// operator closed the chooser.
std::optional<BatchValue> ChooseBatchCategory(QWidget* list, const QString& categoryTable,
                                              const ListBatchCommand& command);

} // namespace arap

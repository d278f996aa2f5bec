#pragma once
#include "masterdata/DictionaryListKind.h"

#include <QDialog>

class QAction;
class QTreeWidget;

namespace arap {

class MasterListWindow;

/// The dictionary window "系统字典": the eighteen dictionaries in a tree on the left and the
/// entries of the chosen one in the directory on the right (新增, 修改, 删除, 退出; 刷新 (F5),
/// 导出数据), and for settlement accounts the administrators' "修改账户初始余额".
class TFrm_AA_BaseList : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_AA_BaseList(QWidget* owner = nullptr);
    ~TFrm_AA_BaseList() override;

    /// The directory of the chosen dictionary.
    MasterListWindow* list() const { return entryList; }
    /// The chosen dictionary.
    const DictionaryKindRow& kind() const { return *kind_; }

    /// Shows the dictionary of the tree's selected node, chosen by a click or the keys.
    void TreeView1Click();
    /// "修改账户初始余额": the opening balance of the current settlement account.
    void N2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    const DictionaryKindRow* kind_;
    bool started_ = false;
    /// The dictionaries; objectName "TreeView1"
    QTreeWidget* kindTree = nullptr;
    /// The entries; objectName "cxGrid1" inside it
    MasterListWindow* entryList = nullptr;
    /// "修改账户初始余额" and the separator after it; objectNames "N2", "N1"
    QAction* balanceCommand = nullptr;
    QAction* balanceSeparator = nullptr;
};

/// Runs the dictionary window modally over `owner`; returns 0.
int RunDictionaryWindow(QWidget* owner);

} // namespace arap

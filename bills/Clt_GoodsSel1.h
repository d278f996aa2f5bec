#pragma once
#include "bills/Clt_GoodsSel1Model.h"
#include "bills/PickerWindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace arap {

class DataGrid;
class WaitActivityIndicator;

/// The batch product picker "批量选择产品": the product categories beside a paged list of the
/// enabled products, with a search, 新增/修改 of a product, configurable columns, and "选择",
/// which puts the ticked products on the bill (one more of a product already there, else a new
/// line); it closes unless "连续选择" is ticked. The tree loads beside the list, one tree load at
/// a time.
class TFrm_Clt_GoodsSel1 : public PickerWindow {
    Q_OBJECT
public:
    /// `billType` 0 receivable, 1 payable; `target` the bill frame's product lines (not owned).
    TFrm_Clt_GoodsSel1(QWidget* owner, int billType, ProductLineTarget* target);

    const Clt_GoodsSel1Model& model() const { return model_; }
    /// The texts of the three status panels.
    QStringList statusTexts() const;
    /// The category tree's node of a key (-1: the root "全部"), or null.
    QTreeWidgetItem* categoryItem(qint64 id) const;

    void SpBtFirstClick();
    void SpBtPriorClick();
    void SpBtNextClick();
    void SpBtLastClick();
    void SpBtAllClick();
    /// A category node chosen (a click, or the keys): the first page of it without the search.
    void TreeView1Click();
    /// "刷新" of the tree.
    void MenuItem13Click();
    /// "刷新" (F5) of the list: the same page, search and category again.
    void N6Click();
    /// "查询" and Enter in the keyword box.
    void SpeedButton1Click();
    /// "新增" and "修改" of a product.
    void ToolButton7Click();
    void ToolButton8Click();
    /// "表格列配置".
    void N1Click();
    /// "选择".
    void ToolButton1Click();

Q_SIGNALS:
    void treeLoaded();

protected:
    /// The tree and the layout side by side; the first page follows the layout.
    void FirstShow() override;

private:
    Clt_GoodsSel1Model model_;
    ProductLineTarget* target_;
    LatestLoadQueue treeLoads_;

    /// objectName "TreeView1"; "AID_Tree" shows while it loads
    QTreeWidget* categoryTree = nullptr;
    WaitActivityIndicator* treeBusy = nullptr;
    /// objectName "Edit1"
    QLineEdit* keyword = nullptr;
    /// "连续选择"; objectName "CheckBox1"
    QCheckBox* continuous = nullptr;
    /// "总记录：", "总页数：", "当前页："
    QLabel* statusPanels[3] = {};
    /// objectNames "SpBtFirst", "SpBtPrior", "SpBtNext", "SpBtLast", "SpBtAll"
    QToolButton* pageButtons[5] = {};

    QWidget* buildToolBar();
    QWidget* buildTreePane();
    QWidget* buildSearchBar();
    QWidget* buildPagingBar();
    /// A paging command, then the page it asks for.
    void page(void (PickPaging::*command)());
    QString selectedLevelCode() const;
    void showPageState();
    void LoadCategoryTree();
    void LoadGoodsSelLayout();
    void LoadProductPage();
    void openProduct(bool add);
};

} // namespace arap

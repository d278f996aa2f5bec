#pragma once
#include "app/ui/GridExport.h"
#include "masterdata/CategoryTree.h"
#include "masterdata/MasterListModel.h"
#include "platform/memtable/MemTable.h"

#include <QWidget>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace arap {

class DataGrid;
class WaitActivityIndicator;
class ListPagingBar;

/// A master-data directory configured by a ListKind: the category tree with its menu, the state
/// radios, the search bar, the commands 新增/修改/删除/退出, the grid with its menu (刷新,
/// 批量更新, 导出数据, 表格列配置), the status panels and the paging buttons. Loads run on
/// workers behind the wait box with the grid on hold; deletes and batch updates read the ticked
/// rows here, run one transaction per row on a worker, and remove or patch the rows here.
class MasterListWindow : public QWidget {
    Q_OBJECT
public:
    explicit MasterListWindow(ListKind kind, QWidget* owner = nullptr);
    ~MasterListWindow() override;

    const MasterListModel& model() const { return model_; }
    /// The rows on show.
    MemTable& rows() { return FDM_Master1; }
    DataGrid* grid() const { return rowGrid; }
    /// The texts of the three status panels.
    QStringList statusTexts() const;
    /// The category tree's node of a key (-1: the root), or null.
    QTreeWidgetItem* categoryItem(qint64 id) const;
    /// The grid's menu, for a window that adds commands of its own.
    QMenu* rowMenu() const { return gridMenu; }
    /// Takes the bar of the search and the commands out of the list's own column, for a window
    /// that stands it over more than the list; the commands keep acting on the list.
    QWidget* takeCommandBar();
    /// Shows another directory of the same shape (one dictionary after another): its columns,
    /// then, once shown, its rows.
    void setKind(ListKind kind);

    // Commands.

    /// Reloads the category tree.
    void LoadTree();
    /// Builds the grid's columns (layout or fixed columns), then loads the list.
    void ConfigureGrid();
    /// Loads the list in its current state.
    void LoadList();
    void SpBtFirstClick();
    void SpBtPriorClick();
    void SpBtNextClick();
    void SpBtLastClick();
    void SpBtAllClick();
    /// "查询" and Enter in the text box.
    void SpeedButton3Click();
    /// The field selector changed: "显示全部" lists everything at once.
    void ComboBox1Change();
    /// A state radio or a category node chosen (a click, or the keys): the first page without
    /// the search.
    void FilterChanged();
    void SpBtAddClick();
    void SpBtEditClick();
    void SpBtDeleteClick();
    /// A batch command of the grid menu.
    void BatchUpdate(const ListBatchCommand& command);
    /// "导出数据".
    void ExportRows();
    /// "表格列配置": a save rebuilds the columns and reloads.
    void ConfigureColumns();

Q_SIGNALS:
    void treeLoaded();
    void listLoaded();
    /// A delete or batch update ended (after its failure list, if any).
    void rowsWalked();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    /// The failed-records list of a delete or batch update.
    virtual void ShowFailureList(const QString& failures);
    /// Asks for a batch command's value; nothing when the operator cancelled.
    virtual std::optional<BatchValue> ChooseBatchValue(const ListBatchCommand& command);
    /// The export's dialogs.
    virtual ExportDialogs exportDialogs() const { return StandardExportDialogs(); }
    /// The grid's menu, for a directory's own commands.
    QMenu* gridPopup() const { return gridMenu; }

private:
    ListKind kind_;
    MasterListModel model_;
    MemTable FDM_Master1;
    bool started_ = false;
    bool focusAfterLoad_ = false;

    /// The category tree; objectName "TreeView1"
    QTreeWidget* categoryTree = nullptr;
    /// Shown while the tree loads; objectName "AID_Tree"
    WaitActivityIndicator* treeBusy = nullptr;
    /// "全部", "正常", "停用"; objectNames "RadioButton1" to "RadioButton3"
    QRadioButton* allState = nullptr;
    QRadioButton* inUseState = nullptr;
    QRadioButton* disabledState = nullptr;
    /// The search modes; objectName "ComboBox1"
    QComboBox* searchMode = nullptr;
    /// The search text; objectName "Edit1"
    QLineEdit* searchText = nullptr;
    /// "查询"; objectName "SpeedButton3"
    QToolButton* searchButton = nullptr;
    /// objectNames "SpBtAdd", "SpBtEdit", "SpBtDelete", "SpBtClose"
    QToolButton* addButton = nullptr;
    QToolButton* editButton = nullptr;
    QToolButton* deleteButton = nullptr;
    QToolButton* closeButton = nullptr;
    /// The records; objectName "cxGrid1"
    DataGrid* rowGrid = nullptr;
    /// The grid's menu; objectName "AutoResfreshPop1"
    QMenu* gridMenu = nullptr;
    /// The tree's menu; objectName the kind's `treeMenuName`
    QMenu* treeMenu = nullptr;
    /// The status panels and paging buttons; objectName "Panel4"
    ListPagingBar* pagingBar = nullptr;

    void buildParts();
    QWidget* buildTreePane();
    QWidget* buildSearchBar();
    QWidget* buildStatusBar();
    void buildGridMenu();
    ListState state() const;
    /// The selected node's level code; empty for none or the root.
    QString selectedLevelCode() const;
    void showPageState();
    /// Tests a right; shows its refusal when it is missing.
    bool passes(const QString& code, RightOperation operation);
    /// The ticked rows with their positions and keys.
    QVector<TickedRow> tickedRows() const;
    /// Runs `perRow` over the ticked rows on a worker; `onDone` gets the keys done.
    void walkTickedRows(const QString& waitText, std::function<QString(qint64)> perRow,
                        const QString& linePrefix, const QString& breakOffLead,
                        std::function<void(const QVector<qint64>&)> onDone);
    void openRecord(bool add);
};

/// Creates the directory of a kind: a tab window (the caller adds it), or, for a modal kind, runs
/// it modally over `owner` and returns null.
QWidget* OpenMasterList(const ListKind& kind, QWidget* owner);

} // namespace arap

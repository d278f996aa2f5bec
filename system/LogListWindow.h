#pragma once
#include "app/ui/GridExport.h"
#include "app/ui/WorkerDialog.h"
#include "platform/memtable/MemTable.h"
#include "system/LogListModel.h"

class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class QTreeWidget;

namespace arap {

class DataGrid;
class ListPagingBar;

/// A log list configured by a LogListKind: the date tree (全部 … 去年), the grid with row
/// numbers and its menu (刷新 F5, 导出数据), the commands 删除 (when the kind allows it) and
/// 退出, the status panels and the paging buttons. Loads run on a worker behind the wait box
/// with the grid on hold; a delete walks the selected rows bottom-most first on a worker with
/// the grid as it was, and lists the rows it could not delete, which stay selected.
class LogListWindow : public WorkerDialog {
    Q_OBJECT
public:
    explicit LogListWindow(LogListKind kind, QWidget* owner = nullptr);
    ~LogListWindow() override;

    const LogListModel& model() const { return model_; }
    MemTable& rows() { return FDM_Master1; }
    DataGrid* grid() const { return rowGrid; }
    QStringList statusTexts() const;

    /// Loads the list in its current state.
    void LoadList();
    /// A date node chosen (a click, or the keys): the node's first page.
    void TreeView1Click();
    void SpBtFirstClick();
    void SpBtPriorClick();
    void SpBtNextClick();
    void SpBtLastClick();
    void SpBtAllClick();
    /// "查询" or Enter in the search box: the first page of the typed search, in the selected
    /// date range.
    void SpeedButton3Click();
    /// "删除": the selected rows after the kind's question.
    void SpBtDelClick();
    /// "导出数据".
    void ExportRows();

Q_SIGNALS:
    void listLoaded();
    void rowsDeleted();

protected:
    void showEvent(QShowEvent* event) override;
    /// The export's dialogs; tests answer them.
    virtual ExportDialogs exportDialogs() const;
    void keyPressEvent(QKeyEvent* event) override;

private:
    LogListKind kind_;
    LogListModel model_;
    MemTable FDM_Master1;
    bool started_ = false;
    /// A load's rows were taken and wait for the grid's release.
    bool loaded_ = false;
    /// The loads holding the grid.
    int loadsHeld_ = 0;

    /// The date tree; objectName "TreeView1"
    QTreeWidget* dateTree = nullptr;
    /// The search text (kinds with search columns); objectName "Edit1"
    QLineEdit* searchText = nullptr;
    /// The records; objectName "cxGrid1"
    DataGrid* rowGrid = nullptr;
    /// "刷新", "导出数据" (kinds with a grid menu); objectName "AutoResfreshPop1"
    QMenu* gridMenu = nullptr;
    /// The status panels and paging buttons; objectName "Panel4"
    ListPagingBar* pagingBar = nullptr;

    QWidget* buildDateTree();
    QWidget* buildCommands();
    QWidget* buildPagingBar();
    void page(void (PickPaging::*command)());
    /// The hold of a load: the wait box and the grid on hold, whose release shows the rows.
    void holdForLoad(bool on);
    /// "退出" and Esc: a tab closes its frame, a modal window ends its run.
    void closeWindow();
    void showPageState();
};

/// Makes `window` a child window for the main window's tab area, deleted when it closes.
QWidget* AsTabWindow(LogListWindow* window);

} // namespace arap

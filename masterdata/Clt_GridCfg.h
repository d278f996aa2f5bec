#pragma once
#include "app/ui/WorkerDialog.h"
#include "data/GridLayoutStore.h"
#include "platform/memtable/MemTable.h"

class QPushButton;

namespace arap {

class DataGrid;

/// The grid column editor "表格列配置": the logged-in operator edits the caption, width, order
/// and visibility of every column of one grid, saves them as the operator's own layout, or
/// drops the own layout to return to the factory one. Loads, saves and restores run on worker
/// threads behind the wait box while the grid is on hold; the window cannot be closed while one
/// runs.
class TFrm_Clt_GridCfg : public WorkerDialog {
    Q_OBJECT
public:
    explicit TFrm_Clt_GridCfg(QWidget* owner = nullptr);

    /// The grid whose layout is edited; set before the window is shown.
    void setGridName(const QString& name) { GridName = name; }
    QString gridName() const { return GridName; }
    /// 1 once a save succeeded or a restore was confirmed: the opener then rebuilds its grid.
    int layoutChanged() const { return LayoutChanged; }
    /// "默认配置" or "自定义配置" as the last load answered.
    QString configKind() const { return ConfigKind; }
    /// The edited column rows (every column of the layout table they came from).
    const MemTable& columnRows() const { return FDM_Master1; }
    DataGrid* grid() const { return columnGrid; }
    bool isBusy() const { return busy(); }

    /// Starts loading the column list (operator's rows, else factory rows).
    void StartColumnLoad();
    /// "保存(&S)": stores the list as the operator's own layout.
    void BitBtn1Click();
    /// "恢复默认列配置": after confirmation drops the operator's own layout.
    void SpeedButton7Click();
    /// "退出(&C)".
    void BitBtn3Click();

Q_SIGNALS:
    /// A load finished and its rows are shown.
    void columnsLoaded();
    /// A save finished: the empty text after success, else the text shown.
    void saveFinished(const QString& result);
    /// A restore finished: the empty text after success, else the text shown.
    void restoreFinished(const QString& result);

protected:
    /// Shows a text in an information box captioned "提示".
    virtual void ShowInfoBox(const QString& text);
    /// Asks "是否确定恢复默认列配置？"; true for Yes.
    virtual bool AskRestoreDefault();

    void showEvent(QShowEvent* event) override;
    void holdBehindWaitBox(bool on) override;

private:
    /// The grid of the column rows; objectName "cxGrid1"
    DataGrid* columnGrid = nullptr;
    /// "恢复默认列配置"; objectName "SpeedButton7"
    QPushButton* restoreDefaultButton = nullptr;
    /// "保存(&S)"; objectName "BitBtn1"
    QPushButton* saveButton = nullptr;
    /// "退出(&C)"; objectName "BitBtn3"
    QPushButton* exitButton = nullptr;

    void ApplyLoadedColumns(GridLayoutRows loaded);
    void RestoreDefaultColumns();

    QString GridName;
    QString ConfigKind;
    int LayoutChanged = 0;
    MemTable FDM_Master1;
    bool shownOnce_ = false;
};

/// Opens the grid column editor for a grid, after the right test "0104003" (without it the
/// refusal is shown and nothing opens). Returns the editor's LayoutChanged: 1 when the opener
/// must rebuild its grid from the layout tables.
int OpenGridConfig(QWidget* parent, const QString& gridName);

} // namespace arap

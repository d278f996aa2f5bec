#pragma once
#include "app/ui/WorkerDialog.h"
#include "platform/memtable/MemTable.h"

class QPushButton;
class QTabWidget;

namespace arap {

class DataGrid;
class WaitActivityIndicator;

/// The window "系统设置": the system settings (xt_accountset) on the page "功能设置" and the
/// numbering rules (xt_billconfig) on the page "编号设置", both edited in grids and saved
/// together. Administrators only; the opener checks that. Rows cannot be added or removed: a
/// missing rule would break numbering, and the settings are a fixed set.
class TFrm_Clt_SysCfg : public WorkerDialog {
public:
    explicit TFrm_Clt_SysCfg(QWidget* owner);

    /// 1 after a successful save (the window then closes), else 0. Read by the opener.
    int SaveFlag = 0;

    DataGrid* settingsGrid() const { return settingsView; }
    DataGrid* rulesGrid() const { return rulesView; }
    QTabWidget* pages() const { return pageTabs; }
    QPushButton* saveButton() const { return saveCommand; }
    QPushButton* exitButton() const { return exitCommand; }
    WaitActivityIndicator* rulesIndicator() const { return rulesLoadIndicator; }
    const MemTable& settings() const { return FDM_Master1; }
    const MemTable& rules() const { return FDM_Master2; }

    /// "保存(&S)": posts the rows being edited and saves both lists on a worker; closes the
    /// window after a successful save, shows the failure text otherwise.
    void SaveSettings();

protected:
    void showEvent(QShowEvent* event) override;
    void holdBehindWaitBox(bool on) override;

private:
    /// The pages "功能设置" and "编号设置"; objectName "PageControl1"
    QTabWidget* pageTabs = nullptr;
    /// The grid of the settings; objectName "cxGrid1"
    DataGrid* settingsView = nullptr;
    /// The grid of the numbering rules; objectName "cxGrid2"
    DataGrid* rulesView = nullptr;
    /// Turns while the rules load; objectName "AID_Tree"
    WaitActivityIndicator* rulesLoadIndicator = nullptr;
    /// "保存(&S)"; objectName "BitBtn4"
    QPushButton* saveCommand = nullptr;
    /// "退出(&C)"; objectName "BitBtn1"
    QPushButton* exitCommand = nullptr;

    void buildSettingsGrid();
    void buildRulesGrid();
    void StartSettingsLoad();
    void StartNumberRulesLoad();
    /// Shows a list read on a worker in `table` under `grid`.
    void ShowList(MemTable& table, DataGrid* grid, MemTable rows);
    void SetRulesBusy(bool busy);
    void ShowInfoMessage(const QString& text);
    /// After a refused save: the value cell of the setting the refusal names has the keys.
    void FocusRefusedSetting();
    void FDM_Master1BeforePost(int row);
    void FDM_Master2BeforePost(int row);

    MemTable FDM_Master1;
    MemTable FDM_Master2;
    bool shown_ = false;
};

} // namespace arap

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

    DataGrid* settingsGrid() const { return cxGrid1; }
    DataGrid* rulesGrid() const { return cxGrid2; }
    QTabWidget* pages() const { return PageControl1; }
    QPushButton* saveButton() const { return BitBtn4; }
    QPushButton* exitButton() const { return BitBtn1; }
    WaitActivityIndicator* rulesIndicator() const { return AID_Tree; }
    const MemTable& settings() const { return FDM_Master1; }
    const MemTable& rules() const { return FDM_Master2; }

    /// "保存(&S)": posts the rows being edited and saves both lists on a worker; closes the
    /// window after a successful save, shows the failure text otherwise.
    void SaveSettings();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildSettingsGrid();
    void buildRulesGrid();
    void StartSettingsLoad();
    void StartNumberRulesLoad();
    /// Reads a list on a worker into `table`, with `busy` shown meanwhile.
    void StartListLoad(void (*query)(MemTable&), MemTable TFrm_Clt_SysCfg::*table,
                       DataGrid* TFrm_Clt_SysCfg::*grid, void (*busy)(TFrm_Clt_SysCfg&, bool));
    void SetWaitState(bool show, const QString& text);
    void SetRulesBusy(bool busy);
    void ShowInfoMessage(const QString& text);
    void FDM_Master1BeforePost(int row);
    void FDM_Master2BeforePost(int row);

    MemTable FDM_Master1;
    MemTable FDM_Master2;
    QTabWidget* PageControl1 = nullptr;
    DataGrid* cxGrid1 = nullptr;
    DataGrid* cxGrid2 = nullptr;
    WaitActivityIndicator* AID_Tree = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    bool shown_ = false;
};

} // namespace arap

#pragma once
#include "app/ui/GridExport.h"
#include "bills/Clt_HistoryPrice1Model.h"
#include "bills/PickerWindow.h"

class QCheckBox;
class QLabel;

namespace arap {

class DataGrid;

/// The price history "历史价格" of the product on a bill's current line: its stored lines on
/// bills of the bill's side, of the bill's partner or ("显示全部往来单位") of all partners, newest
/// bill first, with 导出, 刷新 (F5) and configurable columns.
class TFrm_Clt_HistoryPrice1 : public PickerWindow {
    Q_OBJECT
public:
    /// `billType` 0 receivable, 1 payable; `partnerId` the bill's partner (0: none); `line` the
    /// product of the bill's current line.
    TFrm_Clt_HistoryPrice1(QWidget* owner, int billType, qint64 partnerId, HistoryPriceLine line);

    /// "显示全部往来单位" changed: reloads once the first load has ended.
    void CheckBox1Click();
    /// "刷新" (F5).
    void Refresh1Click();
    /// "表格列配置".
    void N5Click();
    /// "导出".
    void SpeedButton2Click();

protected:
    /// The box ticked for a bill without a partner, the product's label, the layout, the rows.
    void FirstShow() override;
    /// The export's dialogs.
    virtual ExportDialogs exportDialogs() const { return StandardExportDialogs(); }

private:
    Clt_HistoryPrice1Model model_;
    bool FirstLoadDone = false;

    /// "显示全部往来单位"; objectName "CheckBox1"
    QCheckBox* allPartners = nullptr;
    /// The product; objectName "LB_Msg"
    QLabel* productLabel = nullptr;

    QWidget* buildTopPanel();
    void ConfigureGrid();
    void LoadHistory();
};

} // namespace arap

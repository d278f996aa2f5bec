#pragma once
#include "bills/PickerWindow.h"
#include "bills/SS_SelBill1Model.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;

namespace arap {

/// Who opens the open-bill picker and for what: the partner, the bill side (0 receivable, 1
/// payable), the kind (0 receipt, 1 payment, 2 invoice issued, 3 invoice received) and the
/// frame's offset lines that picked bills are handed to (not owned).
struct OpenBillPick {
    qint64 companyId = 0;
    int billType = 0;
    int pickKind = 0;
    OffsetLineTarget* target = nullptr;
};

/// The open-bill picker "选择应收单" / "选择应付单": a partner's open bills, searched by keyword
/// and date, refreshed (F5), with configurable columns; every load that brings bills leaves the
/// first one ticked, current and at the top; "选择" hands the ticked bills to the frame as offset
/// lines, and the picker closes unless "连续选择" is ticked.
class TFrm_SS_SelBill1 : public PickerWindow {
    Q_OBJECT
public:
    TFrm_SS_SelBill1(QWidget* owner, const OpenBillPick& pick);

    const SS_SelBill1Model& model() const { return model_; }

    /// "查询" and Enter in the keyword box.
    void SpeedButton3Click();
    /// "刷新" (F5): the last search again.
    void N6Click();
    /// "表格列配置": a saved layout rebuilds the columns and reloads.
    void N1Click();
    /// "选择".
    void ToolButton1Click();

protected:
    /// The current month by posting date, the layout, then every open bill of the partner.
    void FirstShow() override;

private:
    SS_SelBill1Model model_;
    OpenBillPickKind kind_;
    OffsetLineTarget* target_;

    /// objectName "Edit1"
    QLineEdit* keyword = nullptr;
    /// The date searched by: "", "开单日期", "记账日期"; objectName "ComboBox2"
    QComboBox* dateColumn = nullptr;
    /// objectNames "DateTimePicker1", "DateTimePicker2"
    QDateEdit* fromDate = nullptr;
    QDateEdit* toDate = nullptr;
    /// "连续选择"; objectName "CheckBox1"
    QCheckBox* continuous = nullptr;

    QWidget* buildToolBar();
    QWidget* buildSearchBar();
    void LoadPickerLayoutWorker();
    void LoadOpenBillsWorker();
};

} // namespace arap

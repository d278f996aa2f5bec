#pragma once
#include "app/ui/WorkerDialog.h"
#include "platform/memtable/MemTable.h"

class QLineEdit;
class QPushButton;

namespace arap {

class NumberEdit;

/// "修改账户初始余额": the opening balance of one settlement account, for administrators. The
/// account is read on a worker; 保存(&S) stores the balance on a worker and, when it was stored or
/// unchanged, writes the account's row into the caller's row and closes; 退出(&C) and Esc close.
class TFrm_AA_ChargeaccountEdit1 : public WorkerDialog {
public:
    /// The window of account `ChargeAccountId`, whose row is row `callerRow` of `callerRows`.
    TFrm_AA_ChargeaccountEdit1(qint64 ChargeAccountId, MemTable* callerRows, int callerRow,
                               QWidget* owner = nullptr);

    /// 保存(&S): stores the entered balance.
    void BitBtn2Click();
    /// The account's row as read (at opening, or again after a save).
    const MemTable& accountRow() const { return FDM_Edit1; }

protected:
    void showEvent(QShowEvent* event) override;
    void holdBehindWaitBox(bool on) override;

private:
    /// Shows the account's name and balance.
    void FillAccountControls();
    /// Focuses the balance with the caret at its end.
    void FocusBalanceEdit();
    /// Writes the account's row into the caller's row.
    void RefreshListRow();

    qint64 ChargeAccountId;
    MemTable* SourceRows;
    int SourceRow;
    int EditMode = 1;
    MemTable FDM_Edit1;
    bool started_ = false;
    /// objectNames "Edit1" (the account, read-only), "Edit2" (the balance)
    QLineEdit* accountName = nullptr;
    NumberEdit* openingBalance = nullptr;
    /// objectNames "BitBtn2" (保存), "BitBtn3" (退出)
    QPushButton* saveButton = nullptr;
    QPushButton* closeButton = nullptr;
};

} // namespace arap

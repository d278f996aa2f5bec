#pragma once
#include "data/SessionState.h"
#include "platform/memtable/MemTable.h"

#include <QString>

namespace arap {

/// The decimals and display format of the opening balance edit.
struct AmountEditFormat {
    int decimals = 0;
    QString displayFormat;
};

/// The opening balance edit's format from the amount settings: `point_amt` decimals when 0 to 3,
/// else 4 (a negative setting included); the display format is the amount kind's
/// GetNumberFormat ("0.00", "#,##0.00", … "#.####", "#,##.####").
AmountEditFormat OpeningBalanceFormat(const SettingValues& settings);

/// Reads the settlement account `key` (every column) into a table; a failed read is logged and
/// leaves it closed. Any thread.
MemTable LoadAccountRow(qint64 key);

/// What a save of an opening balance works with, taken on the GUI thread.
struct OpeningBalanceSave {
    /// 0: nothing to save.
    int EditMode = 1;
    qint64 ChargeAccountId = 0;
    double newBalance = 0;
    /// Who saves: only an administrator may.
    LoggedOperator op;
};

/// Stores the opening balance `qc_amt` of a settlement account through the guarded update and
/// reads the account's row again into `FDM_Edit1`. Returns the empty text when it was written
/// (or EditMode is 0), "no" when it equals the stored balance of `FDM_Edit1` (an empty one
/// reads 0; nothing is written), the administrators-only refusal for anyone else, or the
/// guarded update's refusal or failure text ("保存失败！该资料不存在！", "保存失败！"). Any
/// thread.
QString SaveOpeningBalance(const OpeningBalanceSave& save, MemTable& FDM_Edit1);

} // namespace arap

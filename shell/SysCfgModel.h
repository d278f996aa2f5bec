#pragma once
#include "data/SaveRequest.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace arap {

class MemTable;
struct SaveRecordOptions;

// The headless part of the system settings window: the checks run before a settings row or a
// numbering rule is posted, and the save of both lists through the record save engine.

/// Reads the settings the window lists (xt_accountset rows with typeflag 0, every column) into
/// `target`, ordered by remark and then key. A failure is logged ("A_10000") and leaves the
/// target closed.
void QuerySettings(MemTable& target);
/// Reads every numbering rule (xt_billconfig, every column) into `target` by rule number.
/// Failures as QuerySettings.
void QueryNumberRules(MemTable& target);

/// The numbering methods offered for `codetype`, in the order of the drop-down list.
const QStringList& NumberingMethods();
/// The serial widths offered for `startno` ("01" … "00000001").
const QStringList& SerialWidths();
/// The separators offered for `separator`: the empty text, "-", ".".
const QStringList& CodeSeparators();

/// The value a setting row keeps when it is posted: a yes/no setting (remark exactly
/// "1---是   0---否") keeps "0" and "1" and turns any other text into "1"; any other setting
/// keeps its text as typed.
QString CorrectedSettingValue(const QString& remark, const QString& value);

/// Applies CorrectedSettingValue to `cfgvalues` of a row of the settings table.
void CorrectSettingRow(MemTable& settings, int row);

/// The refusal of a save whose settings table holds, for a setting the load reads as a whole
/// number, a value that is none ("50行" for the page size): "“<name>”只能填整数，“<value>”不是
/// 整数，请改正后再保存！" for the first such row in the table's order; for a whole number beyond
/// what the load holds (32 bits, "99999999999999999"): "“<name>”的值“<value>”超出允许的数值范围，
/// 请改正后再保存！"; else the empty text.
QString SettingValueRefusal(const MemTable& settings);
/// The table row of that first such setting, or -1.
int RefusedSettingRow(const MemTable& settings);

/// The example code of a numbering rule as it would start on `day`: mark, separator, the date
/// part of the method (four-digit year; parts joined by the separator when `dateSeparator` is
/// set) followed by the separator, then `startNo`. No department mark, no serial search.
QString NumberRuleExample(const QString& mark, const QString& codeType, const QString& separator,
                          const QString& startNo, bool dateSeparator, const QDate& day);

/// The check of a rule row before it is posted: a `codetype` outside NumberingMethods()
/// becomes "自定义", a `startno` outside SerialWidths() becomes "0001", and `example` is
/// rebuilt for `day`. Fields that already hold their value are left untouched.
void CorrectNumberRuleRow(MemTable& rules, int row, const QDate& day);

/// The save of the settings table and the rules table: no master row (kind Settings, update
/// flag Unchanged), block 0 the changes of `settings` (xt_accountset, key accountsetid), block 1
/// those of `rules` (xt_billconfig, key billconfigid). Errors of walking a table's changes pass
/// to the caller.
SaveRequest BuildSettingsSaveRequest(const MemTable& settings, const MemTable& rules);

/// Saves the changes of the settings table (xt_accountset) and the rules table (xt_billconfig)
/// in one transaction through the record save engine, which writes the operation-log row
/// "【修改】系统设置、编号设置" when anything changed, in the name of `options`' operator. A
/// failure before the engine answers (the changes cannot be packed) is logged under
/// "Clt_SysCfg_10000"; the engine logs its own.
/// A settings table that SettingValueRefusal refuses writes nothing.
/// @return the empty text when the save committed, else the text to show (the refusal, or
///         "保存失败！").
///         Never throws.
QString SaveSettingsAndRules(const MemTable& settings, const MemTable& rules,
                             const SaveRecordOptions& options);

} // namespace arap

#pragma once
#include <QString>

namespace arap {

struct SettingValues;

/// Display format of a value kind from the number settings: 0 quantity (`point_qty`,
/// `comma_qty`), 1 price (`point_price`, `comma_price`), 2 amount (`point_amt`, `comma_amt`),
/// 3 ratio (`point_ratio`, never separated). Decimals the kind allows (0 to 4, prices 0 to 10)
/// give "0.00" or "#,##0.00" forms; any other decimals give "#.####" or "#,##.####" (prices
/// "#.##########" or "#,##.##########"). Any other kind gives "0". Pure; any thread.
QString GetNumberFormat(int kind, const SettingValues& settings);
/// GetNumberFormat with the live settings. GUI thread only.
QString GetNumberFormat(int kind);

/// The largest magnitude a number box holds and an import takes: thirteen integer digits still
/// keep their fen in a double, in the digit places and in the amount capitals.
inline constexpr double LargestShownNumber = 1e13;
/// Whether `value` is finite and its magnitude at most LargestShownNumber. Pure; any thread.
bool IsShowableNumber(double value);
/// The refusal of a bill whose line totals are not showable: "明细合计超出允许的数值范围！".
QString LineTotalsOutOfRangeText();

/// The display format a grid layout's `d_coldisplayformat` stands for: the placeholders of the
/// number settings ("#.##" quantity, "#.##########" price, "#.####" amount, "#.###" and "%"
/// ratio), "#.#" the fixed "#,##0", the unused kinds' placeholders "0", "x" none (the empty
/// text), anything else itself. Pure; any thread.
QString ResolveColumnDisplayFormat(const QString& stored, const SettingValues& settings);
/// ResolveColumnDisplayFormat with the live settings. GUI thread only.
QString ResolveColumnDisplayFormat(const QString& stored);

} // namespace arap

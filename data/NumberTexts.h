#pragma once
#include <QString>

// The texts numbers take in statements, log rows and questions of the quantity adjustments and
// the write-off: at most 15 significant digits, "." as decimal point, no grouping, no trailing
// zeros and never the exponent form (a log row or a question must read as a plain number).
namespace arap {

struct SettingValues;

/// `value` with at most 15 significant digits in plain decimal form: 2.5, 10, -2, 0.000001,
/// 10.2 for 10.3 - 0.1. Infinities and NaN give "inf", "-inf", "nan". Pure; any thread.
QString GeneralNumberText(double value);
/// GeneralNumberText of RoundToDecimals(value, `point_amt`). Pure; any thread.
QString RoundAmountToText(double value, const SettingValues& settings);
/// GeneralNumberText of RoundToDecimals(value, `point_qty`). Pure; any thread.
QString RoundQtyToText(double value, const SettingValues& settings);
/// GeneralNumberText of RoundToDecimals(value, `point_ratio`). Pure; any thread.
QString RoundRatioToText(double value, const SettingValues& settings);

} // namespace arap

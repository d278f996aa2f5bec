#pragma once
#include <QString>

namespace arap {

/// The amount in Chinese financial capitals, after rounding to whole fen (RoundTo2Decimals):
/// "壹佰零壹元伍角" for 101.5, "零元整" for 0, "负壹分" for -0.005, "壹亿零壹万元整" for
/// 100010000. Amounts of up to 17 integer digits are written; larger ones, infinities and NaN
/// give the empty text. Pure; callable on any thread.
QString AmountToCapitals(double amount);

/// What stands at one digit place of the rounded amount written as "0.00" with the amount unit
/// (AmountUnitText) before it: position 0 the fen, 1 the jiao, 2 the yuan units, 3 to 12 the
/// tens up to the ten billions, 13 the hundred billions together with everything left of them.
/// Places above the highest digit show the minus sign and then the amount unit from its last
/// character back; any place beyond, and any position outside 0 to 13, is the empty text.
QString GetAmountDigit(double amount, int position);

/// The columns that take positions 0 to 13 of GetAmountDigit, in that order.
inline constexpr const char* AmountDigitColumns[14] = {
    "f1", "j1", "y1", "s1", "b1", "q1", "w1", "sw1", "bw1", "qw1", "yy1", "sy1", "by1", "qy1"};

} // namespace arap

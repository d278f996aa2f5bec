#pragma once
#include <QString>
#include <QStringList>

namespace arap {

/// The amount in Chinese financial capitals, after rounding to whole fen (RoundTo2Decimals):
/// "壹佰零壹元伍角" for 101.5, "零元整" for 0, "负壹分" for -0.005, "壹亿零壹万元整" for
/// 100010000. Amounts of up to 17 integer digits are written; larger ones, infinities and NaN
/// give the empty text. Pure; callable on any thread.
QString AmountToCapitals(double amount);

/// What stands at one digit place of the rounded amount written as "0.00" with the amount unit
/// `amountUnit` (the AmountUnitText setting) before it: position 0 the fen, 1 the jiao, 2 the yuan
/// units, 3 to 12 the tens up to the ten billions, 13 the hundred billions together with everything
/// left of them. Places above the highest digit show the minus sign and then the amount unit from
/// its last character back; any place beyond, and any position outside 0 to 13, is the empty text.
QString GetAmountDigit(double amount, int position, const QString& amountUnit);

/// The columns that take positions 0 to 13 of GetAmountDigit, in that order.
inline const QStringList AmountDigitColumns = {
    QStringLiteral("f1"),  QStringLiteral("j1"),  QStringLiteral("y1"),  QStringLiteral("s1"),
    QStringLiteral("b1"),  QStringLiteral("q1"),  QStringLiteral("w1"),  QStringLiteral("sw1"),
    QStringLiteral("bw1"), QStringLiteral("qw1"), QStringLiteral("yy1"), QStringLiteral("sy1"),
    QStringLiteral("by1"), QStringLiteral("qy1")};

} // namespace arap

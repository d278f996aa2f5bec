#pragma once
#include <QString>
#include <QStringList>

namespace arap {

/// The fourteen digit-place columns beside an amount, position 0 (fen) to 13 (千亿 and above).
inline const QStringList AmountDigitColumns = {
    QStringLiteral("f1"),  QStringLiteral("j1"),  QStringLiteral("y1"),  QStringLiteral("s1"),
    QStringLiteral("b1"),  QStringLiteral("q1"),  QStringLiteral("w1"),  QStringLiteral("sw1"),
    QStringLiteral("bw1"), QStringLiteral("qw1"), QStringLiteral("yy1"), QStringLiteral("sy1"),
    QStringLiteral("by1"), QStringLiteral("qy1")};

/// (Defined with the amounts in capitals, data/AmountText.cpp.)
/// What stands at digit place `position` of an amount: the amount rounded with
/// `RoundTo2Decimals` and written "0.00", with `AmountUnitText` in front, read from its end:
/// 0 the fen, 1 the jiao, 2 the yuan units, 3 to 12 the places above (empty beyond the text),
/// 13 every character left of the 百亿 place (empty when there is none). Any other position
/// gives the empty text. So the places above the highest digit hold the minus sign, then the
/// amount unit.
QString GetAmountDigit(double amount, int position);

} // namespace arap

/*
 * Writes the amount out as text and picks characters by their distance from its end, so a place is
 * found whatever the number's length.
 */
#include "data/AmountDigits.h"

#include "app/Globals.h"
#include "data/Rounding.h"

namespace arap {

QString GetAmountDigit(double amount, int position) {
    const QString text = AmountUnitText + QString::number(RoundTo2Decimals(amount), 'f', 2);
    const qsizetype length = text.size();
    // Counted from the end, the 3rd character is the decimal point.
    auto fromEnd = [&](qsizetype n) {
        return n <= length ? QString(text.at(length - n)) : QString();
    };
    switch (position) {
    case 0:
        return fromEnd(1);
    case 1:
        return fromEnd(2);
    case 2:
        return fromEnd(4);
    // Position 12 ends at the 14th character from the end, so cutting 14 leaves the rest without
    // overlap.
    case 13:
        return length >= 15 ? text.left(length - 14) : QString();
    default:
        // For 1234.50, position 3 reads the 5th character from the end, the 3.
        if (position >= 3 && position <= 12)
            return fromEnd(position + 2);
        return {};
    }
}

} // namespace arap

/*
 * Writes doubles as plain decimal text without exponent or trailing zeros; the three rounding
 * functions bring the value to its setting's decimals first and then share GeneralNumberText.
 */
#include "data/NumberTexts.h"

#include "data/Rounding.h"
#include "data/SessionState.h"

#include <algorithm>
#include <cmath>

namespace arap {

QString GeneralNumberText(double value) {
    if (!std::isfinite(value))
        return QString::number(value);
    // The 15-digit value first, so binary noise (10.3 - 0.1) never shows.
    const double shown = QString::number(value, 'g', 15).toDouble();
    // Covers negative zero too and keeps 0 away from the logarithm below.
    if (shown == 0)
        return QStringLiteral("0");
    // 1234.5 has exponent 3, so 11 decimals are written and the loop trims them to "1234.5". From
    // 1e15 up the clamp gives 0 decimals.
    const int exponent = int(std::floor(std::log10(std::fabs(shown))));
    QString text = QString::number(shown, 'f', std::clamp(14 - exponent, 0, 330));
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

QString RoundAmountToText(double value, const SettingValues& settings) {
    return GeneralNumberText(RoundToDecimals(value, settings.point_amt));
}

QString RoundQtyToText(double value, const SettingValues& settings) {
    return GeneralNumberText(RoundToDecimals(value, settings.point_qty));
}

QString RoundRatioToText(double value, const SettingValues& settings) {
    return GeneralNumberText(RoundToDecimals(value, settings.point_ratio));
}

} // namespace arap

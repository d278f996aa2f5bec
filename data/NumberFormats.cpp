/*
 * Builds display format patterns from the number settings and sets the bound for numbers that can
 * be shown. ResolveColumnDisplayFormat turns a layout's placeholder into a value kind and passes
 * it to GetNumberFormat; the overloads without settings do the same with those of Session().
 */
#include "data/NumberFormats.h"

#include "data/SessionState.h"

#include <cmath>

namespace arap {

QString GetNumberFormat(int kind, const SettingValues& settings) {
    int decimals = 0;
    bool thousands = false;
    int largest = 4;
    switch (kind) {
    case 0:
        decimals = settings.point_qty;
        thousands = settings.comma_qty == 1;
        break;
    case 1:
        decimals = settings.point_price;
        thousands = settings.comma_price == 1;
        largest = 10;
        break;
    case 2:
        decimals = settings.point_amt;
        thousands = settings.comma_amt == 1;
        break;
    case 3:
        decimals = settings.point_ratio;
        break;
    default:
        return QStringLiteral("0");
    }
    // Decimals out of range fall back to optional digits: a `point_qty` of 5 gives "#.####", or
    // "#,##.####" with separators.
    if (decimals < 0 || decimals > largest) {
        const QString optional(largest, '#');
        return (thousands ? QStringLiteral("#,##.") : QStringLiteral("#.")) + optional;
    }
    // Two price decimals with `comma_price` 1 give "#,##0.00"; 0 decimals add no point.
    QString format = thousands ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals > 0)
        format += '.' + QString(decimals, '0');
    return format;
}

QString ResolveColumnDisplayFormat(const QString& stored, const SettingValues& settings) {
    struct Placeholder {
        const char* text;
        int kind; // -1: the fixed "#,##0"; -2: no format
    };
    // The whole text is compared, so "#.##" does not catch "#.###" and the order is free. Kinds
    // from 4 up exist only to reach GetNumberFormat's default, "0".
    static const Placeholder placeholders[] = {
        {"#.##", 0},           {"#.##########", 1},
        {"#.####", 2},         {"#.#", -1},
        {"#.###", 3},          {"%", 3},
        {"#.#####", 4},        {"‰", 5},
        {"#.######", 6},       {"#.#######", 7},
        {"#.########", 8},     {"#.#########", 9},
        {"#.###########", 11}, {"x", -2},
    };
    for (const Placeholder& p : placeholders) {
        if (stored != QString::fromUtf8(p.text))
            continue;
        if (p.kind == -1)
            return QStringLiteral("#,##0");
        if (p.kind == -2)
            return QString();
        return GetNumberFormat(p.kind, settings);
    }
    return stored;
}

// The bound itself passes with either sign; infinity fails.
bool IsShowableNumber(double value) {
    // NaN fails the comparison too.
    return std::fabs(value) <= LargestShownNumber;
}

QString LineTotalsOutOfRangeText() {
    return QStringLiteral("明细合计超出允许的数值范围！");
}

QString GetNumberFormat(int kind) {
    return GetNumberFormat(kind, Session());
}

QString ResolveColumnDisplayFormat(const QString& stored) {
    return ResolveColumnDisplayFormat(stored, Session());
}

} // namespace arap

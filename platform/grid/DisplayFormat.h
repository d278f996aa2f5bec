#pragma once
#include <QString>
#include <QVariant>

namespace arap {

/// Formats a number by a display format of the grid's format language: "0" a digit always
/// shown, "#" a digit shown when significant, "," (anywhere before the point) thousands
/// separators, "." the decimal point, text in double or single quotes and any other character
/// shown as it stands. Up to three sections separated by ";" serve positive, negative and zero
/// values. A format without digit placeholders yields its literal text alone ("合计"). Rounds
/// half away from zero on the value's 15 significant digits.
QString FormatFloat(const QString& format, double value);

/// Digits of a whole number with "," between each group of three ("1234567" → "1,234,567").
QString GroupThousands(const QString& digits);

/// A stored value as plain text: numbers with "." and no grouping ("150.5", "0"), integers as
/// their digits, null as the empty text, other values as their text.
QString PlainValueText(const QVariant& value);

/// Whether a value counts as a number for summaries and alignment.
bool IsNumericValue(const QVariant& value);

/// A display format as a workbook's number format that shows numbers alike: "#,##0.00" stays
/// itself, literal text is put in double quotes. Empty (numbers shown as they are) for the
/// empty format and for one with optional decimals ("#.##"), which a workbook would end with a
/// point for whole numbers.
QString SpreadsheetNumberFormat(const QString& format);

} // namespace arap

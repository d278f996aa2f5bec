#pragma once
// Small builders shared by the offset-bill tests: a line table with the columns the line
// computations read, lines citing a bill with a given open amount.
#include "data/AmountText.h"
#include "data/SaveRequest.h"
#include "platform/memtable/MemTable.h"
#include "tests/data/SaveConformanceTest.h"

#include <QStringList>

namespace arap::test {

/// Offset lines with the key, amount, bound, code, date and digit-place columns.
inline MemTable OffsetLineTable(const QString& boundColumn) {
    MemTable lines;
    lines.addField(QStringLiteral("saleid"), MemTable::FieldType::Integer);
    lines.addField(QStringLiteral("d_amt"), MemTable::FieldType::Float);
    lines.addField(boundColumn, MemTable::FieldType::Float);
    for (const QString& c : AmountDigitColumns)
        lines.addField(c, MemTable::FieldType::Text);
    return lines;
}

/// A new line citing a bill whose open amount (in `boundColumn`) is `open`.
inline int AddOffsetLine(MemTable& lines, const QString& boundColumn, double open,
                         const QVariant& amount = 0.0) {
    const int r = lines.appendRow();
    lines.setValue(r, "saleid", r + 1);
    lines.setValue(r, boundColumn, open);
    lines.setValue(r, "d_amt", amount);
    return r;
}

} // namespace arap::test

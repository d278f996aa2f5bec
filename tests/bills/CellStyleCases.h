#pragma once
// Tables of cases for the bill lists' cell rules.
#include "platform/grid/GridTypes.h"
#include "platform/memtable/MemTable.h"

#include <QColor>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace arap::test {

/// A cell of row `row` holding `value` in column `field`, and the font the rule must give it.
struct CellStyleCase {
    int row;
    const char* field;
    const char* value;
    QColor color;
    bool bold;
    bool strike;
};

/// A grid's columns, one bound to each field of `rows`.
inline QVector<GridColumnSpec> ColumnsOf(const MemTable& rows) {
    QVector<GridColumnSpec> columns;
    for (const MemTable::Field& f : rows.fields())
        columns.push_back({.field = f.name});
    return columns;
}

/// Runs `rule` on each case over `rows` in a grid of `columns` (by default one column for each
/// field of `rows`) and checks colour, bold and strike-out.
template <class Rule>
void ExpectCellStyles(Rule rule, const MemTable& rows, const std::vector<CellStyleCase>& cases,
                      std::optional<QVector<GridColumnSpec>> columns = std::nullopt) {
    if (!columns)
        columns = ColumnsOf(rows);
    for (const CellStyleCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.field << " " << c.value << " row " << c.row);
        GridCellContext cell;
        cell.table = &rows;
        cell.tableRow = c.row;
        cell.columns = &*columns;
        cell.field = QString::fromLatin1(c.field);
        cell.valueText = QString::fromUtf8(c.value);
        GridCellStyle style;
        rule(cell, style);
        EXPECT_EQ(style.textColor, c.color);
        EXPECT_EQ(style.bold, c.bold);
        EXPECT_EQ(style.strikeOut, c.strike);
    }
}

} // namespace arap::test

#pragma once
// Checks of a grid's cell colouring rule.
#include "platform/grid/GridTypes.h"

#include <gtest/gtest.h>
#include <string>

namespace arap::test {

/// Expects `rule` to give a cell of `field` reading `text` the text colour `colour` (invalid:
/// left to the style) and the weight `bold`.
inline void ExpectCellStyle(const GridCellStyleRule& rule, const char* field, const char* text,
                            const QColor& colour, bool bold) {
    SCOPED_TRACE(std::string(field) + " " + text);
    GridCellContext cell;
    cell.field = QString::fromUtf8(field);
    cell.valueText = QString::fromUtf8(text);
    GridCellStyle style;
    rule(cell, style);
    EXPECT_EQ(style.textColor, colour);
    EXPECT_EQ(style.bold, bold);
}

} // namespace arap::test

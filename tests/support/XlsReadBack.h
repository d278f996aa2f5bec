#pragma once
// Reads an exported Excel 97-2003 workbook back with libfreexl, for tests of the exports.
#include "tests/support/XlsxReadBack.h"

#include <freexl.h>

namespace arap::test {

/// Reads the first sheet of a BIFF8 workbook, every row as wide as the sheet: texts as they are,
/// numbers printed with 'g' 15, "" when blank.
inline Table readXls(const QString& path) {
    const void* handle = nullptr;
    EXPECT_EQ(freexl_open(path.toUtf8().constData(), &handle), FREEXL_OK);
    if (!handle)
        return {};
    unsigned int biff = 0;
    freexl_get_info(handle, FREEXL_BIFF_VERSION, &biff);
    EXPECT_EQ(biff, unsigned(FREEXL_BIFF_VER_8));
    EXPECT_EQ(freexl_select_active_worksheet(handle, 0), FREEXL_OK);
    unsigned int rows = 0;
    unsigned short cols = 0;
    freexl_worksheet_dimensions(handle, &rows, &cols);
    Table t;
    for (unsigned r = 0; r < rows; ++r) {
        QStringList row;
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            EXPECT_EQ(freexl_get_cell_value(handle, r, c, &v), FREEXL_OK);
            switch (v.type) {
            case FREEXL_CELL_INT:
                row << QString::number(v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                row << num(v.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                row << QString::fromUtf8(v.value.text_value);
                break;
            default:
                row << QString();
            }
        }
        t.push_back(row);
    }
    freexl_close(handle);
    return t;
}

} // namespace arap::test

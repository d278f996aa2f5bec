/*
 * Picks a grid cell's text colour from a column kind and the sign or whole-number value of its
 * text. DrawAmountCell maps a field name to a kind, deals with a stored "0" itself and hands the
 * other price and loss cells to SetCellFontColor, which also resets the weight. Both change only
 * the style they are given and read the shared colour constants.
 */
#include "app/CellColors.h"

#include "data/Globals.h"

#include <QStringList>

namespace arap {

void SetCellFontColor(GridCellStyle& style, int kind, const QString& text) {
    double number = 0;
    int integer = 0;
    if (!text.isEmpty()) {
        bool ok = false;
        number = text.toDouble(&ok);
        if (!ok)
            number = 0;
        // Parsed separately from the decimal value because toInt rejects a fraction: "1.0" gives
        // number 1 but integer 0, so kind 6 would colour it as state 0.
        integer = text.toInt(&ok);
        if (!ok)
            integer = 0;
    }
    switch (kind) {
    case 0:
        style.textColor = number < 0 ? CellFontColor1 : CellFontColor2;
        break;
    case 1:
        style.textColor = CellFontColor3;
        break;
    case 2:
        style.textColor = number < 0 ? CellFontColor4 : CellFontColor5;
        break;
    case 3:
        style.textColor = number < 0 ? CellFontColor8 : CellFontColor9;
        break;
    case 4:
        style.textColor = CellFontColor7;
        break;
    case 5:
        style.textColor = CellFontColor6;
        break;
    case 6:
        // A state other than 0, 1 or 2 keeps the colour the style came with, though it still turns
        // bold below.
        if (integer == 0)
            style.textColor = QColor(250, 140, 22);
        else if (integer == 1)
            style.textColor = QColor(82, 196, 26);
        else if (integer == 2)
            style.textColor = QColor(140, 140, 140);
        break;
    case 7:
        style.textColor =
            number > 0 ? QColor(0, 166, 83) : (number < 0 ? CellFontColor4 : CellFontColor5);
        break;
    case 8:
        style.textColor =
            number > 0 ? CellFontColor4 : (number < 0 ? CellFontColor9 : CellFontColor5);
        break;
    default:
        break;
    }
    // Bold alone: a strike-out or regular weight an earlier rule left goes.
    style.bold = true;
    style.regular = false;
    style.strikeOut = false;
}

void DrawAmountCell(const GridCellContext& cell, GridCellStyle& style) {
    static const QStringList prices{"sprice", "pprice", "price", "amt", "d_amt"};
    static const QStringList losses{"lossrate", "lossqty", "lossamt", "abqty", "abamt"};
    const bool price = prices.contains(cell.field, Qt::CaseSensitive);
    const bool loss = losses.contains(cell.field, Qt::CaseSensitive);
    // A field such as "x_amt", in neither list, passes this test for the zero rule alone; with any
    // other value its style stays untouched.
    if (!price && !loss && !cell.field.contains("_amt", Qt::CaseSensitive))
        return;
    // A zero is shown quietly whatever the column's kind; the text is the stored value, so a
    // display format such as "0.00" never hides a zero from the test.
    if (cell.valueText == "0") {
        // Returning here also leaves the weight as it was, since bold is set only in
        // SetCellFontColor.
        style.textColor = QColor(128, 128, 128);
        return;
    }
    if (price)
        SetCellFontColor(style, 1, cell.valueText);
    else if (loss)
        SetCellFontColor(style, 8, cell.valueText);
}

} // namespace arap

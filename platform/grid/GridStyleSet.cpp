/*
 * Builds the default looks of a grid's parts and sets their font sizes. The styles are first made
 * with colours and weight, then setFontSizes gives each its title or data size, and widthScale
 * derives a width factor from the resulting fonts.
 */
#include "platform/grid/GridStyleSet.h"

#include "platform/sys/ProgramFont.h"
#include <algorithm>

namespace arap {

namespace {

// The desktop's colours the styles name: window, window text, gray, button face (the default
// of a header) and button highlight.
const QColor kWindow(255, 255, 255);
const QColor kWindowText(0, 0, 0);
const QColor kGray(128, 128, 128);
const QColor kButtonFace(240, 240, 240);
const QColor kButtonHighlight(255, 255, 255);

// The point size left here is provisional, since defaults() sets the final one through
// setFontSizes.
GridStyle style(const QColor& back, bool bold, const QColor& text = kWindowText) {
    GridStyle s;
    s.font = ProgramFont(0);
    s.font.setBold(bold);
    s.textColor = text;
    s.backgroundColor = back;
    return s;
}

} // namespace

GridStyleSet GridStyleSet::defaults(int titleFontSize, int dataFontSize) {
    const QColor cream(255, 248, 204);
    const QColor blue(138, 197, 255), orange(255, 214, 172), lilac(225, 225, 255);
    GridStyleSet set;
    set.content = style(kWindow, false);
    set.contentEven = style(kWindow, false);
    set.contentOdd = style(QColor(247, 248, 250), false);
    set.contentReadOnly = style(kWindow, false, kGray);
    set.header = style(kButtonFace, false);
    set.indicator = style(kButtonHighlight, true);
    set.selection = style(QColor(214, 232, 255), true);
    set.footer = style(cream, true);
    set.group = style(kWindow, true);
    set.groupSummary = style(cream, true);
    set.background = style(kWindow, false);
    set.headerBand = style(kButtonFace, false);
    set.backgroundBand[0] = style(blue, true);
    set.backgroundBand[1] = style(orange, true);
    set.backgroundBand[2] = style(lilac, true, QColor(255, 0, 0));
    set.backgroundBand[3] = style(lilac, true);
    set.backgroundBand[4] = style(orange, true, QColor(0, 128, 0));
    set.footerBand = style(cream, true);
    set.fixedColumnBand = style(QColor(0, 255, 255), true);
    set.contentCard = style(kWindow, false, kWindow);
    set.borderCard = style(orange, false);
    // Must come after the assignments above, because each of them replaces the whole style, font
    // included.
    set.setFontSizes(titleFontSize, dataFontSize);
    return set;
}

void GridStyleSet::setFontSizes(int titleFontSize, int dataFontSize) {
    // Zero or a negative size falls back to DefaultFontSize, separately for data and title.
    const int data = dataFontSize > 0 ? dataFontSize : DefaultFontSize;
    const int title = titleFontSize > 0 ? titleFontSize : DefaultFontSize;
    // These take the data size, and the two loops below give the title size to the background
    // bands, headers and fixed column band. A style added to the set needs a place in one of them,
    // or it keeps the size it was made with.
    for (GridStyle* s :
         {&content, &contentEven, &contentOdd, &contentReadOnly, &indicator, &selection, &footer,
          &group, &groupSummary, &background, &footerBand, &contentCard, &borderCard})
        s->font.setPointSize(data);
    for (GridStyle& s : backgroundBand)
        s.font.setPointSize(title);
    for (GridStyle* s : {&header, &headerBand, &fixedColumnBand})
        s->font.setPointSize(title);
}

double GridStyleSet::widthScale() const {
    // The larger face decides, so columns are wide enough for both: content at the default size
    // and a header at twice that give 2. A font sized in pixels reports -1 here, and if neither
    // has a point size the scale is 1.
    const double size = std::max(content.font.pointSizeF(), header.font.pointSizeF());
    return size > 0 ? size / DefaultFontSize : 1;
}

} // namespace arap

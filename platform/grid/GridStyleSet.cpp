#include "platform/grid/GridStyleSet.h"

namespace arap {

namespace {
GridStyle style(const QColor& text, const QColor& back, bool bold = false) {
    GridStyle s;
    s.font.setBold(bold);
    s.textColor = text;
    s.backgroundColor = back;
    return s;
}
} // namespace

GridStyleSet GridStyleSet::defaults(int titleFontSize, int dataFontSize) {
    const QColor ink(31, 41, 55);
    GridStyleSet set;
    set.content = style(ink, QColor(255, 255, 255));
    set.contentEven = style(ink, QColor(255, 255, 255));
    set.contentOdd = style(ink, QColor(248, 250, 252));
    set.header = style(ink, QColor(241, 243, 246), true);
    set.selection = style(ink, QColor(220, 236, 255));
    set.footer = style(ink, QColor(245, 247, 250), true);
    set.group = style(ink, QColor(236, 242, 250), true);
    set.groupSummary = style(QColor(23, 92, 211), QColor(244, 248, 253), true);
    set.groupFooterSortedSummary = set.groupSummary;
    set.background = style(ink, QColor(255, 255, 255));
    set.preview = set.background;
    set.bandTop = style(ink, QColor(226, 234, 245), true);
    set.bandSub = style(ink, QColor(234, 240, 248), true);
    set.setFontSizes(titleFontSize, dataFontSize);
    return set;
}

void GridStyleSet::setFontSizes(int titleFontSize, int dataFontSize) {
    for (GridStyle* s : {&content, &contentEven, &contentOdd, &selection, &footer, &group,
                         &groupSummary, &groupFooterSortedSummary, &background, &preview})
        s->font.setPointSize(dataFontSize > 0 ? dataFontSize : 9);
    for (GridStyle* s : {&header, &bandTop, &bandSub})
        s->font.setPointSize(titleFontSize > 0 ? titleFontSize : 9);
}

} // namespace arap

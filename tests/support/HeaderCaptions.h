#pragma once
// What a column header shows of its captions, read from what it paints rather than from its sizes.
#include "platform/grid/GridHeaders.h"
#include "platform/grid/GridModel.h"
#include "tests/support/PaintedTexts.h"

#include <QHeaderView>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace arap::test {

/// The captions of the column header `header` that it does not draw whole inside its column and
/// its height: each section is scrolled whole into the header's view where it fits there (a
/// section wider than the view where it starts), and what the header paints in it under the
/// column's bands, line by line, must read as its caption, each line inside the section and the
/// view. Named by the caption and what was drawn of it.
inline QStringList CaptionsCutIn(QHeaderView& header) {
    QStringList out;
    const QAbstractItemModel* model = header.model();
    if (!model)
        return out;
    const auto* grid = qobject_cast<const GridModel*>(model);
    const auto* gridHeader = qobject_cast<const GridColumnHeader*>(&header);
    const int oldOffset = header.offset();
    const int shown = header.viewport()->width();
    QList<int> unchecked;
    for (int v = 0; v < header.count(); ++v) {
        const int logical = header.logicalIndex(v);
        if (!header.isSectionHidden(logical) && header.sectionSize(logical) > 0 &&
            !model->headerData(logical, Qt::Horizontal).toString().isEmpty())
            unchecked << logical;
    }
    while (!unchecked.isEmpty()) {
        const int at = header.sectionPosition(unchecked.first());
        header.setOffset(std::max(0, std::min(at, header.length() - shown)));
        PaintedTexts painted;
        header.render(&painted);
        const QList<int> pending = unchecked;
        unchecked.clear();
        for (int logical : pending) {
            const int left = header.sectionViewportPosition(logical);
            const int right = left + header.sectionSize(logical);
            if (left < 0 || (right > shown && left > 0)) {
                unchecked << logical;
                continue;
            }
            // A grid's bands are the rows above the caption, one row each.
            int bands = 0;
            if (grid && gridHeader && logical < grid->columns().size() &&
                !grid->column(logical).band.isEmpty())
                bands = gridHeader->rowHeight() * (grid->column(logical).subBand.isEmpty() ? 1 : 2);
            const QString caption = model->headerData(logical, Qt::Horizontal).toString();
            QString drawn;
            bool inside = true;
            for (const PaintedTexts::Line& line :
                 painted.linesIn(QRectF(left, bands, right - left, 8000))) {
                drawn += line.text;
                inside = inside && line.box.left() >= std::max(left, 0) - 0.5 &&
                         line.box.right() <= std::min(right, shown) + 0.5 &&
                         line.box.bottom() <= header.height() + 0.5;
            }
            QString whole = caption;
            whole.remove(QRegularExpression(QStringLiteral("\\s")));
            drawn.remove(QRegularExpression(QStringLiteral("\\s")));
            if (drawn != whole || !inside)
                out << QStringLiteral("“%1” (drawn “%2” in %3x%4)")
                           .arg(caption, drawn)
                           .arg(right - left)
                           .arg(header.height());
        }
        // Nothing is looked at twice where no further scroll brings a section whole in view.
        if (unchecked == pending)
            break;
    }
    header.setOffset(oldOffset);
    return out;
}

} // namespace arap::test

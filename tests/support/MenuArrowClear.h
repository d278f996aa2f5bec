#pragma once
// Whether the drop arrow of a button that opens a menu lies clear of its caption: the arrow is
// what the button draws with its menu and not without, the caption what it writes.
#include "tests/support/PaintedTexts.h"

#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QRect>
#include <QToolButton>

namespace arap::test {

/// The pixels of `button` as drawn now, at the screen's pixel ratio.
inline QImage DrawnButton(QToolButton& button) {
    return button.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

/// The box, in `button`'s own pixels, of what its menu adds to its drawing (its arrow); empty
/// where it adds nothing.
inline QRect MenuArrowBox(QToolButton& button) {
    const QImage with = DrawnButton(button);
    QPointer<QMenu> menu = button.menu();
    button.setMenu(nullptr);
    const QImage without = DrawnButton(button);
    button.setMenu(menu);
    QRect box;
    if (with.size() != without.size())
        return box;
    const qreal ratio = with.devicePixelRatio();
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y))
                box |= QRect(int(x / ratio), int(y / ratio), 1, 1);
    return box;
}

/// Empty when the arrow of `button` touches none of its caption's lines; else what it covers.
inline QString MenuArrowOverCaption(QToolButton& button) {
    const QRect arrow = MenuArrowBox(button);
    if (arrow.isEmpty())
        return QStringLiteral("no arrow drawn");
    PaintedTexts drawn;
    button.render(&drawn);
    for (const PaintedTexts::Line& line : drawn.linesIn(QRectF(button.rect())))
        if (line.box.intersects(QRectF(arrow)))
            return QStringLiteral("the arrow (%1,%2 %3x%4) over \"%5\" (%6 to %7)")
                .arg(arrow.x())
                .arg(arrow.y())
                .arg(arrow.width())
                .arg(arrow.height())
                .arg(line.text)
                .arg(line.box.left())
                .arg(line.box.right());
    return {};
}

} // namespace arap::test

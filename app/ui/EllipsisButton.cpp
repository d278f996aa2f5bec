/*
 * Draws the dots at single and double pixel density and puts both pictures into one icon, so that
 * Qt can take the one that suits the screen.
 */
#include "app/ui/EllipsisButton.h"

#include <QAction>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

namespace arap {

namespace {

/// Three dots across the middle of a 16-pixel square, in `ink`, sharp at `scale`.
QPixmap EllipsisPicture(const QColor& ink, qreal scale) {
    const int side = 16;
    QPixmap picture(QSize(side, side) * scale);
    // Set before the painter starts, so the drawing below keeps to 16-unit coordinates at either
    // scale: at 2.0 the picture holds 32 by 32 pixels.
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    for (const qreal x : {3.5, 8.0, 12.5})
        painter.drawEllipse(QPointF(x, side / 2.0 + 1), 1.5, 1.5);
    return picture;
}

} // namespace

QAction* AddEllipsisButton(QLineEdit& box) {
    const QColor ink = box.palette().color(QPalette::Active, QPalette::ButtonText);
    QIcon icon;
    for (const qreal scale : {1.0, 2.0})
        icon.addPixmap(EllipsisPicture(ink, scale));
    return box.addAction(icon, QLineEdit::TrailingPosition);
}

} // namespace arap

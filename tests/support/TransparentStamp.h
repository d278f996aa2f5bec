#pragma once
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

namespace arap::test {

/// A company stamp: a red ring (its stroke centred a tenth of the side in from each edge) with
/// `text` in red in the middle, soft-edged, on a transparent ground, `side` pixels square.
inline QImage TransparentStamp(int side, const QString& text = QString()) {
    QImage stamp(QSize(side, side), QImage::Format_ARGB32);
    stamp.fill(Qt::transparent);
    QPainter p(&stamp);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(210, 25, 25), side * 6 / 100));
    p.drawEllipse(QRect(side / 10, side / 10, side - side / 5, side - side / 5));
    if (!text.isEmpty()) {
        QFont font(QStringLiteral("Noto Sans CJK SC"));
        font.setPixelSize(side / 5);
        font.setBold(true);
        p.setFont(font);
        p.drawText(stamp.rect(), Qt::AlignCenter, text);
    }
    return stamp;
}

} // namespace arap::test

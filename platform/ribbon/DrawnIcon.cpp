/*
 * Makes icons that hold a drawing function instead of a finished picture. A request for painting
 * or for a pixmap ends in drawn(), which runs the function on a new transparent square and greys
 * the result for the disabled mode. Nothing is kept between requests, so the function must bear
 * being called again and again.
 */
#include "platform/ribbon/DrawnIcon.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace arap {

namespace {

class DrawnIconEngine : public QIconEngine {
public:
    DrawnIconEngine(PictureDrawing drawing, int size) : drawing_(std::move(drawing)), size_(size) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        // The rectangle is in the painter's units, drawn() counts device pixels: 16 by 16 at ratio
        // 1.5 asks for 24 pixels.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, drawn(rect.size() * ratio, ratio, mode));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        return drawn(size, 1.0, mode);
    }
    /// Qt asks with the size in the screen's pixels.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State,
                         qreal scale) override {
        return drawn(size, scale, mode);
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }
    QIconEngine* clone() const override { return new DrawnIconEngine(drawing_, size_); }

private:
    /// The icon `pixels` wide in the screen's pixels, for a screen of pixel ratio `ratio`.
    QPixmap drawn(const QSize& pixels, qreal ratio, QIcon::Mode mode) const {
        const int side = std::min(pixels.width(), pixels.height());
        if (side <= 0)
            return {};
        QPixmap pixmap(side, side);
        // Set before the painter opens, which then multiplies by the ratio; the scale below
        // divides it out. 24 pixels at ratio 1.5 with design size 24 give 24 / 1.5 / 24 = 0.67, so
        // 24 units fill the 24 pixels.
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // Laid out at the icon's own size, scaled to the side asked for.
        const qreal scale = side / ratio / size_;
        p.scale(scale, scale);
        drawing_(p, mode == QIcon::Selected ? QIcon::Selected : QIcon::Normal);
        // The painter must let go of the pixmap before it is returned or greyed.
        p.end();
        if (mode != QIcon::Disabled)
            return pixmap;
        QStyleOption option;
        option.palette = QGuiApplication::palette();
        return QApplication::style()->generatedIconPixmap(QIcon::Disabled, pixmap, &option);
    }

    const PictureDrawing drawing_;
    const int size_;
};

} // namespace

QIcon DrawnIcon(PictureDrawing drawing, int designSize) {
    return QIcon(new DrawnIconEngine(std::move(drawing), designSize));
}

} // namespace arap

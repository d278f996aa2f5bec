#pragma once
// Whether an activity ring can be seen over the panel it turns on.
#include <QImage>
#include <QWidget>

#include <cstdlib>

namespace arap::test {

/// How many pixels of `ring`, drawn over its parent, stand clearly apart from the panel's own
/// colour (the corner of the area it covers): none for a ring drawn in the panel's colour.
inline int RingPixelsInSight(const QWidget& ring) {
    const QImage area = ring.parentWidget()->grab(ring.geometry()).toImage();
    const QRgb panel = area.pixel(0, 0);
    int seen = 0;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            const QRgb p = area.pixel(x, y);
            if (std::abs(qRed(p) - qRed(panel)) + std::abs(qGreen(p) - qGreen(panel)) +
                    std::abs(qBlue(p) - qBlue(panel)) >
                90)
                ++seen;
        }
    return seen;
}

} // namespace arap::test

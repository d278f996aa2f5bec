/*
 * Computes each pixel from its relative position plus noise from a generator seeded afresh per
 * call, so one build repeats the same picture for the same size.
 */
#pragma once
#include <QImage>
#include <algorithm>
#include <cmath>
#include <random>

namespace arap::test {

/// A photograph's stand-in: smooth colour gradients, soft blobs and grain.
inline QImage MadeUpPhotograph(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    std::mt19937 random(7);
    std::normal_distribution<double> grain(0, 5);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const double u = double(x) / size.width(), v = double(y) / size.height();
            // Peaks at 1 where u is 0.6 and v 0.4; at distance 0.5 it is exp(-3), about 0.05.
            const double blob = std::exp(-(std::pow(u - 0.6, 2) + std::pow(v - 0.4, 2)) * 12);
            const double sky = 0.5 + 0.5 * std::sin(u * 5.0 + v * 2.0);
            const int c[3] = {int(40 + 170 * u + 40 * blob + grain(random)),
                              int(60 + 120 * sky * (1 - v) + 60 * blob + grain(random)),
                              int(200 * (1 - u) * v + 50 * sky + grain(random))};
            // Grain can push dark blue below 0, and qRgb keeps only the low eight bits: unclamped,
            // -3 would become 253.
            picture.setPixel(
                x, y,
                qRgb(std::clamp(c[0], 0, 255), std::clamp(c[1], 0, 255), std::clamp(c[2], 0, 255)));
        }
    return picture;
}

} // namespace arap::test

#pragma once
#include <QByteArray>
#include <QImage>

namespace arap {

/// A GIF's sides are 16-bit numbers: no side may exceed this.
inline constexpr int MaxGifSide = 65535;

/// `picture` as a GIF file (giflib; Qt reads GIF but has no writer for it) in one palette of at
/// most 256 colours: a picture of no more keeps them exactly; one of more (a photograph) gets a
/// palette of its own colours and Floyd–Steinberg dithering. Transparency is kept: a pixel less
/// than half opaque takes a transparent palette entry (named by a graphic control extension), the
/// others are drawn in their colour. Throws std::runtime_error with giflib's reason when the file
/// cannot be made, or when a side exceeds MaxGifSide.
QByteArray GifFileBytes(const QImage& picture);

} // namespace arap

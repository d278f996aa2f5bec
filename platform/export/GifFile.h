#pragma once
#include <QByteArray>
#include <QImage>

namespace arap {

/// A GIF's sides are 16-bit numbers: no side may exceed this.
inline constexpr int MaxGifSide = 65535;

/// `picture` as a GIF file (giflib; Qt reads GIF but has no writer for it) in one palette of at
/// most 256 colours: a picture of no more keeps them exactly, one of more is dithered to the
/// 256 it uses most.
/// Transparency is not kept. Throws std::runtime_error with giflib's reason when the file
/// cannot be made, or when a side exceeds MaxGifSide.
QByteArray GifFileBytes(const QImage& picture);

} // namespace arap

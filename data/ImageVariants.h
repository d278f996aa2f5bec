#pragma once
#include <QImage>
#include <QString>
#include <QStringList>

namespace arap {

/// Box sides of the reduced copies of a stored picture, in pixels.
inline constexpr int UploadVariantSize = 800;
inline constexpr int LargeVariantSize = 256;
inline constexpr int SmallVariantSize = 64;
inline constexpr int MediumVariantSize = 90;

/// The image format ("jpeg", "png", "bmp", "gif", "tiff") that writes pictures with the
/// extension of `fileName` (case ignored); empty for a name that is no picture here.
QString ImageFormatOfName(const QString& fileName);

/// Makes anew the four reduced copies of the stored picture `folder`/`storedName` beside it:
/// "u_" (fitted into 800 × 800), then from that copy (or the picture itself when it could not be
/// written) "l_", "s_" and "m_" (256, 64 and 90). Old copies are deleted first. A name that is
/// no picture here, or a file that does not load, gets no copies. A copy that cannot be written,
/// or whose fitted side comes to 0 pixels, is left out. Never throws: an unexpected failure is
/// logged ("B_10008"). Returns the paths of the copies written.
QStringList MakeImageVariants(const QString& folder, const QString& storedName);

/// Writes `picture` fitted into a `side` × `side` box (never enlarged, proportions kept, the
/// fraction of the shorter side dropped) to `targetPath` in `format`, with the resolution of
/// `dotsPerMeterX`/`dotsPerMeterY`. Returns the target path, or the empty text when it was not
/// written: nothing is written when a fitted side comes to 0 pixels, and a copy that fails to
/// scale or write is logged ("Img_10001") and leaves no file behind. Never throws.
QString SaveFittedImage(const QImage& picture, int dotsPerMeterX, int dotsPerMeterY, int side,
                        const QString& targetPath, const QString& format);

} // namespace arap

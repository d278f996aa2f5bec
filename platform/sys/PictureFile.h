#pragma once
// Pictures read from outside the program (attachments, a template's pictures, pictures kept in
// the data files): each is bounded in bytes and pixels before any pixel is decoded, since a small
// file may claim a picture of gigabytes.
#include <QImage>
#include <QString>

class QByteArray;

namespace arap {

/// The most pixels a picture may have to be read at all (about 120 MB once decoded).
inline constexpr qint64 MaxPicturePixels = 30'000'000;
/// The largest picture file read: a picture of MaxPicturePixels is far smaller in any format
/// the program reads, unless it is an uncompressed BMP or TIFF.
inline constexpr qint64 MaxPictureFileBytes = qint64(256) << 20;

/// How the picture is turned: by its EXIF orientation, or as its pixels are stored.
enum class PictureTurn { ByOrientation, AsStored };

/// The picture of `path`, its format told by its content. Returns a null image and sets
/// `failure` (when given) for a missing or unreadable file ("文件不存在", … of FileBytes.h),
/// one larger than MaxPictureFileBytes ("图片文件超过256 MB") or MaxPicturePixels
/// ("图片超过3000万像素"), and a damaged one ("图片已损坏或不是图片"). Any thread.
QImage ReadPicture(const QString& path, QString* failure = nullptr,
                   PictureTurn turn = PictureTurn::ByOrientation);

/// The picture held in `bytes`, refused as ReadPicture refuses a file's.
QImage ReadPictureBytes(const QByteArray& bytes, QString* failure = nullptr);

/// What a window shows for a picture it could not read: `lead`, then on the next line the
/// reason (`failure` of ReadPicture) and the file, which a refusal must name
/// ("无法读取图片文件！\n图片超过3000万像素：/home/a/图.mng").
QString PictureRefusalText(const QString& lead, const QString& failure, const QString& path);

} // namespace arap

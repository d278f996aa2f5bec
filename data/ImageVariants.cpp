/*
 * Writes reduced copies of a stored picture beside it, one for each prefix. MakeImageVariants
 * removes the old copies, takes the format from the name's extension, loads the picture and calls
 * SaveFittedImage once per box size, feeding the later calls from the first copy when that can be
 * read back. SaveFittedImage works out the size, scales, and writes through a scratch file that
 * takes the target name only at the end. Failures are logged and show only as an empty path or a
 * shorter list.
 */
#include "data/ImageVariants.h"

#include "data/ErrorLog.h"
#include "platform/export/GifFile.h"
#include "platform/sys/OwnerOnlyScratch.h"
#include "platform/sys/Paths.h"
#include "platform/sys/PictureFile.h"

#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <stdexcept>

namespace arap {

namespace {
// The order counts: the first prefix is the copy the others are made from, and the other three
// pair with the sides array in MakeImageVariants.
const char* const kPrefixes[] = {"u_", "l_", "s_", "m_"};

} // namespace

QString ImageFormatOfName(const QString& fileName) {
    // Only the last dot matters: "a.b.JPG" gives ".jpg" and so "jpeg". A name without a dot gets
    // the empty format.
    const int dot = fileName.lastIndexOf('.');
    const QString ext = dot < 0 ? QString() : fileName.mid(dot).toLower();
    if (ext == ".jpg" || ext == ".jpeg")
        return QStringLiteral("jpeg");
    if (ext == ".png")
        return QStringLiteral("png");
    if (ext == ".bmp")
        return QStringLiteral("bmp");
    if (ext == ".gif")
        return QStringLiteral("gif");
    if (ext == ".tiff" || ext == ".tif" || ext == ".exif")
        return QStringLiteral("tiff");
    return QString();
}

QString SaveFittedImage(const QImage& picture, int dotsPerMeterX, int dotsPerMeterY, int side,
                        const QString& targetPath, const QString& format) {
    try {
        // 64-bit sizes keep the products below from overflowing an int.
        const qint64 w = picture.width();
        const qint64 h = picture.height();
        if (w <= 0 || h <= 0 || side <= 0)
            return QString();
        // A picture already inside the box keeps its size but is still encoded anew.
        qint64 tw = w, th = h;
        if (w > side || h > side) {
            // The longer side becomes the box side and the other follows by integer division: 4000
            // × 3000 in a box of 800 gives 800 × 600, since 3000 * 800 / 4000 = 600. A strip of
            // 1000 × 1 in a box of 256 gives a height of 0.
            if (w > h) {
                tw = side;
                th = h * side / w;
            } else {
                th = side;
                tw = w * side / h;
            }
        }
        // A side that fits to nothing gets no copy: a one-pixel stand-in would distort it.
        if (tw <= 0 || th <= 0)
            return QString();
        // tw and th already carry the proportions, so the scaler must take them as they are
        // instead of fitting once more with its own rounding.
        QImage fitted =
            picture.convertToFormat(QImage::Format_ARGB32)
                .scaled(int(tw), int(th), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (fitted.isNull())
            throw std::runtime_error("图片缩放失败：" + targetPath.toStdString());
        fitted.setDotsPerMeterX(dotsPerMeterX);
        fitted.setDotsPerMeterY(dotsPerMeterY);
        // The copy takes its name only when whole, and is the owner's alone from its first
        // byte (a writer handed the path would make it under the umask).
        paths::OwnerOnlyScratch scratch(targetPath);
        QFile file;
        // The descriptor stays with scratch, which still has to place the file, so closing this
        // QFile must not close it.
        if (!file.open(scratch.fd(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
            throw std::runtime_error((targetPath + ' ' + file.errorString()).toStdString());
        if (format == QLatin1String("gif")) {
            // Qt reads GIF but has no writer for it.
            const QByteArray bytes = GifFileBytes(fitted);
            // QFile buffers its writes, so a full disk may show only at the flush. It is checked
            // before the file can take the target name.
            if (file.write(bytes) != bytes.size() || !file.flush())
                throw std::runtime_error((targetPath + ' ' + file.errorString()).toStdString());
        } else {
            QImageWriter writer(&file, format.toLatin1());
            if (!writer.canWrite() || !writer.write(fitted) || !file.flush())
                throw std::runtime_error((targetPath + ' ' + writer.errorString()).toStdString());
        }
        file.close();
        try {
            scratch.place(paths::Placing::Replacing);
        } catch (const std::runtime_error& e) {
            throw std::runtime_error(
                (targetPath + ' ' + QString::fromUtf8(e.what())).toStdString());
        }
        return targetPath;
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("Img_10001"), ErrorLogMessage(e), -1, -1);
        return QString();
    }
}

QStringList MakeImageVariants(const QString& folder, const QString& storedName) {
    // Declared outside the try block so that copies already written are still returned after an
    // exception.
    QStringList written;
    try {
        QString base = folder;
        if (!base.endsWith('/'))
            base += '/';
        const QString stored = base + storedName;
        QString variants[4];
        // The old copies go before the format and load checks, so a picture that no longer loads
        // does not keep copies of its former content.
        for (int i = 0; i < 4; ++i) {
            variants[i] = base + QString::fromLatin1(kPrefixes[i]) + storedName;
            if (QFileInfo::exists(variants[i]))
                QFile::remove(variants[i]);
        }
        const QString format = ImageFormatOfName(storedName);
        if (format.isEmpty())
            return written;
        QImage source = ReadPicture(stored, nullptr, PictureTurn::AsStored);
        if (source.isNull())
            return written;
        // Taken before source may be replaced, so every copy carries the resolution of the stored
        // picture.
        const int dpmX = source.dotsPerMeterX();
        const int dpmY = source.dotsPerMeterY();
        if (!SaveFittedImage(source, dpmX, dpmY, UploadVariantSize, variants[0], format)
                 .isEmpty()) {
            written << variants[0];
            // The smaller copies come from the 800-pixel copy: a large photograph is scaled
            // down in full only once.
            const QImage upload = ReadPicture(variants[0], nullptr, PictureTurn::AsStored);
            // An upload copy that does not load back leaves the full picture as the source for the
            // smaller ones.
            if (!upload.isNull())
                source = upload;
        }
        // Each side belongs to the prefix one index higher: i = 2 pairs "s_" with sides[1], which
        // is 64.
        const int sides[] = {LargeVariantSize, SmallVariantSize, MediumVariantSize};
        for (int i = 1; i < 4; ++i)
            if (!SaveFittedImage(source, dpmX, dpmY, sides[i - 1], variants[i], format).isEmpty())
                written << variants[i];
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("B_10008"), ErrorLogMessage(e), -1, -1);
    }
    return written;
}

} // namespace arap

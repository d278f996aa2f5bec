#include "platform/sys/PictureFile.h"

#include "platform/sys/FileBytes.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <cerrno>

namespace arap {

namespace {

QImage fail(QString* failure, const QString& why) {
    if (failure)
        *failure = why;
    return QImage();
}

QString tooManyPixels() {
    return QStringLiteral("图片超过%1万像素").arg(MaxPicturePixels / 10'000);
}

bool tooLarge(const QSize& size) {
    return qint64(size.width()) * size.height() > MaxPicturePixels;
}

QImage readFrom(QIODevice& device, QString* failure, PictureTurn turn) {
    if (device.size() > MaxPictureFileBytes)
        return fail(failure, QStringLiteral("图片文件超过%1 MB").arg(MaxPictureFileBytes >> 20));
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(turn == PictureTurn::ByOrientation);
    // A format that tells no size before decoding is stopped by the decoder at this bound
    // (4 bytes a pixel, in MB).
    reader.setAllocationLimit(int(MaxPicturePixels * 4 / (1 << 20)) + 1);
    const QSize declared = reader.size();
    if (declared.isValid() && tooLarge(declared))
        return fail(failure, tooManyPixels());
    QImage image = reader.read();
    if (image.isNull())
        return fail(failure, reader.error() == QImageReader::DeviceError
                                 ? FileReadFailureReason(EIO, true)
                                 : QStringLiteral("图片已损坏或不是图片"));
    if (tooLarge(image.size()))
        return fail(failure, tooManyPixels());
    return image;
}

} // namespace

QImage ReadPicture(const QString& path, QString* failure, PictureTurn turn) {
    if (path.isEmpty())
        return fail(failure, QStringLiteral("文件不存在"));
    if (const std::optional<FileReadError> why = NotAPlainFile(path))
        return fail(failure, QString::fromStdString(why->what()));
    QFile file(path);
    QString unreadable;
    if (!OpenForReading(file, &unreadable))
        return fail(failure, unreadable);
    return readFrom(file, failure, turn);
}

QImage ReadPictureBytes(const QByteArray& bytes, QString* failure) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readFrom(buffer, failure, PictureTurn::ByOrientation);
}

} // namespace arap

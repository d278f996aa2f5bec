#include "platform/sys/PictureFile.h"

#include "platform/sys/FileBytes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>

#include <algorithm>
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

bool tooLarge(quint32 width, quint32 height) {
    return quint64(width) * height > quint64(MaxPicturePixels);
}

/// Whether an MNG claims a picture past the bound. Its decoder asks for no size before it
/// decodes, and its library allocates every image the stream holds (IHDR, JHDR, BASI) at the
/// size the image's header claims, whatever the frame (MHDR) it is shown in: a file of 250
/// bytes took 1.5 GB. So every header is checked; the walk goes by the chunks' lengths, so its
/// cost follows the chunks.
bool mngClaimsTooMuch(const QByteArray& bytes) {
    const auto word = [&bytes](qsizetype at) {
        return quint32(quint8(bytes[at])) << 24 | quint32(quint8(bytes[at + 1])) << 16 |
               quint32(quint8(bytes[at + 2])) << 8 | quint32(quint8(bytes[at + 3]));
    };
    static const QByteArray sized[] = {"MHDR", "IHDR", "JHDR", "BASI"};
    for (qsizetype at = 8; at + 16 <= bytes.size();) {
        const quint32 length = word(at);
        const QByteArray type = bytes.mid(at + 4, 4);
        if (length >= 8 && std::find(std::begin(sized), std::end(sized), type) != std::end(sized) &&
            tooLarge(word(at + 8), word(at + 12)))
            return true;
        if (length > quint32(bytes.size()))
            break;
        at += 12 + qsizetype(length);
    }
    return false;
}

bool isMng(QIODevice& device) {
    return device.peek(8) == QByteArray("\x8AMNG\r\n\x1A\n", 8);
}

QImage readFrom(QIODevice& device, QString* failure, PictureTurn turn) {
    if (device.size() > MaxPictureFileBytes)
        return fail(failure, QStringLiteral("图片文件超过%1 MB").arg(MaxPictureFileBytes >> 20));
    if (isMng(device)) {
        const QByteArray bytes = device.readAll();
        device.seek(0);
        if (mngClaimsTooMuch(bytes))
            return fail(failure, tooManyPixels());
    }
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

QString PictureRefusalText(const QString& lead, const QString& failure, const QString& path) {
    return lead + QLatin1Char('\n') + failure + QStringLiteral("：") + QDir::toNativeSeparators(path);
}

QImage ReadPictureBytes(const QByteArray& bytes, QString* failure) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readFrom(buffer, failure, PictureTurn::ByOrientation);
}

} // namespace arap

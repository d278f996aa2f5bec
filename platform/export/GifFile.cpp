#include "platform/export/GifFile.h"

#include <QSet>
#include <algorithm>
#include <gif_lib.h>
#include <stdexcept>
#include <vector>

namespace arap {

namespace {

int appendGifBytes(GifFileType* gif, const GifByteType* bytes, int length) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), length);
    return length;
}

std::runtime_error gifFailure(int error) {
    const char* reason = GifErrorString(error);
    return std::runtime_error(reason ? reason : "GIF");
}

/// The 256 colours a picture uses most, each bin of nearby colours (5 bits a channel) as its
/// average: the palette of a picture with more colours than a GIF holds.
QList<QRgb> mostUsedColours(const QImage& rgb) {
    struct Bin {
        qint64 count = 0, red = 0, green = 0, blue = 0;
    };
    std::vector<Bin> bins(32 * 32 * 32);
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = line[x];
            Bin& bin = bins[(qRed(p) >> 3) << 10 | (qGreen(p) >> 3) << 5 | qBlue(p) >> 3];
            ++bin.count;
            bin.red += qRed(p);
            bin.green += qGreen(p);
            bin.blue += qBlue(p);
        }
    }
    std::vector<const Bin*> used;
    for (const Bin& bin : bins)
        if (bin.count > 0)
            used.push_back(&bin);
    const std::size_t kept = std::min<std::size_t>(used.size(), 256);
    std::partial_sort(used.begin(), used.begin() + kept, used.end(),
                      [](const Bin* a, const Bin* b) { return a->count > b->count; });
    QList<QRgb> palette;
    for (std::size_t i = 0; i < kept; ++i) {
        const Bin& bin = *used[i];
        palette << qRgb(int(bin.red / bin.count), int(bin.green / bin.count),
                        int(bin.blue / bin.count));
    }
    return palette;
}

/// The picture in at most 256 colours: exactly when it has no more (black text on white),
/// else in the colours it uses most, dithered (photographs, coloured pictures).
QImage indexedPicture(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < rgb.height() && colours.size() <= 256; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width() && colours.size() <= 256; ++x)
            colours.insert(line[x]);
    }
    if (colours.size() <= 256)
        return rgb.convertToFormat(QImage::Format_Indexed8);
    return rgb.convertToFormat(QImage::Format_Indexed8, mostUsedColours(rgb), Qt::DiffuseDither);
}

} // namespace

QByteArray GifFileBytes(const QImage& picture) {
    if (picture.width() > MaxGifSide || picture.height() > MaxGifSide)
        throw std::runtime_error("a GIF side is at most 65535 pixels");
    QImage indexed = indexedPicture(picture);
    const QList<QRgb> table = indexed.colorTable();
    int bits = 1; // a GIF palette holds a power of two colours, at least two
    while ((1 << bits) < table.size())
        ++bits;
    std::vector<GifColorType> colours(std::size_t(1) << bits, GifColorType{0, 0, 0});
    for (int i = 0; i < table.size(); ++i)
        colours[i] = {GifByteType(qRed(table[i])), GifByteType(qGreen(table[i])),
                      GifByteType(qBlue(table[i]))};
    QByteArray bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, appendGifBytes, &error);
    if (!gif)
        throw gifFailure(error);
    ColorMapObject* palette = GifMakeMapObject(int(colours.size()), colours.data());
    const int width = indexed.width();
    const int height = indexed.height();
    // The screen keeps its own copy of the palette.
    bool ok = palette && EGifPutScreenDesc(gif, width, height, bits, 0, palette) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < height; ++y)
        ok = EGifPutLine(gif, indexed.scanLine(y), width) == GIF_OK;
    error = palette ? gif->Error : E_GIF_ERR_NOT_ENOUGH_MEM;
    GifFreeMapObject(palette);
    int closeError = 0;
    if (EGifCloseFile(gif, &closeError) != GIF_OK && ok) {
        ok = false;
        error = closeError;
    }
    if (!ok)
        throw gifFailure(error);
    return bytes;
}

} // namespace arap

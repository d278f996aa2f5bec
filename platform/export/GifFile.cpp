#include "platform/export/GifFile.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <gif_lib.h>
#include <limits>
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

/// A pixel at least this opaque is drawn; a more transparent one takes the transparent index
/// (a GIF pixel is either).
constexpr int kOpaqueFrom = 128;

bool drawn(QRgb p) {
    return qAlpha(p) >= kOpaqueFrom;
}

/// The colours of a picture gathered in bins of 5 bits a channel, each with the sums that its
/// pixels' mean and spread need.
struct ColourBin {
    qint64 count = 0;
    std::array<qint64, 3> sum{};
    qint64 squares = 0; // of all three channels
};

int binOf(QRgb p) {
    return (qRed(p) >> 3) << 10 | (qGreen(p) >> 3) << 5 | qBlue(p) >> 3;
}

/// A box of the median cut: a run of the used bins, with its totals.
struct ColourBox {
    std::size_t begin, end; // into the list of used bins
    qint64 count = 0;
    std::array<qint64, 3> sum{};
    qint64 squares = 0;
    /// The summed squared distance of the box's pixels from their mean.
    double spread() const {
        if (count == 0)
            return 0;
        const double mean2 =
            (double(sum[0]) * sum[0] + double(sum[1]) * sum[1] + double(sum[2]) * sum[2]) /
            double(count);
        return double(squares) - mean2;
    }
};

/// At most `size` colours for the drawn pixels of `argb` by median cut (Heckbert's, with the
/// box of the largest squared error split next, at the point that leaves the least error): a
/// palette that follows where the picture's colours lie, not only which are most frequent.
QList<QRgb> medianCutPalette(const QImage& argb, int size) {
    std::vector<ColourBin> bins(32 * 32 * 32);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb p = line[x];
            if (!drawn(p))
                continue;
            ColourBin& bin = bins[binOf(p)];
            const int c[3] = {qRed(p), qGreen(p), qBlue(p)};
            ++bin.count;
            for (int k = 0; k < 3; ++k) {
                bin.sum[k] += c[k];
                bin.squares += c[k] * c[k];
            }
        }
    }
    std::vector<const ColourBin*> used;
    for (const ColourBin& bin : bins)
        if (bin.count > 0)
            used.push_back(&bin);
    const auto totals = [&](ColourBox& box) {
        box.count = box.squares = 0;
        box.sum = {};
        for (std::size_t i = box.begin; i < box.end; ++i) {
            box.count += used[i]->count;
            box.squares += used[i]->squares;
            for (int k = 0; k < 3; ++k)
                box.sum[k] += used[i]->sum[k];
        }
    };
    std::vector<ColourBox> boxes{{0, used.size()}};
    totals(boxes[0]);
    while (int(boxes.size()) < size) {
        // The box that holds the most error and can still be split.
        ColourBox* widest = nullptr;
        for (ColourBox& box : boxes)
            if (box.end - box.begin > 1 && (!widest || box.spread() > widest->spread()))
                widest = &box;
        if (!widest || widest->spread() <= 0)
            break;
        // Split across the channel in which its bins lie furthest apart.
        std::array<double, 3> variance{};
        for (std::size_t i = widest->begin; i < widest->end; ++i)
            for (int k = 0; k < 3; ++k) {
                const double mean = double(widest->sum[k]) / widest->count;
                const double d = double(used[i]->sum[k]) / used[i]->count - mean;
                variance[k] += d * d * used[i]->count;
            }
        const int axis = int(std::max_element(variance.begin(), variance.end()) - variance.begin());
        std::sort(used.begin() + widest->begin, used.begin() + widest->end,
                  [axis](const ColourBin* a, const ColourBin* b) {
                      return double(a->sum[axis]) / a->count < double(b->sum[axis]) / b->count;
                  });
        // The cut that leaves the two halves the least squared error.
        ColourBox left{widest->begin, widest->begin}, best{};
        double bestError = -1;
        for (std::size_t cut = widest->begin + 1; cut < widest->end; ++cut) {
            const ColourBin& bin = *used[cut - 1];
            left.end = cut;
            left.count += bin.count;
            left.squares += bin.squares;
            for (int k = 0; k < 3; ++k)
                left.sum[k] += bin.sum[k];
            ColourBox right{cut, widest->end, widest->count - left.count, {}, 0};
            right.squares = widest->squares - left.squares;
            for (int k = 0; k < 3; ++k)
                right.sum[k] = widest->sum[k] - left.sum[k];
            const double error = left.spread() + right.spread();
            if (bestError < 0 || error < bestError) {
                bestError = error;
                best = left;
            }
        }
        ColourBox right{best.end, widest->end};
        *widest = best;
        totals(right);
        boxes.push_back(right);
    }
    QList<QRgb> palette;
    for (const ColourBox& box : boxes)
        if (box.count > 0)
            palette << qRgb(int((box.sum[0] + box.count / 2) / box.count),
                            int((box.sum[1] + box.count / 2) / box.count),
                            int((box.sum[2] + box.count / 2) / box.count));
    return palette;
}

/// The palette entry nearest each colour, looked up once per cell of 6 bits a channel.
class NearestColour {
public:
    explicit NearestColour(const QList<QRgb>& palette)
        : palette_(palette), cells_(std::size_t(1) << 18, -1) {}
    int operator()(int r, int g, int b) {
        qint16& cell = cells_[std::size_t(r >> 2) << 12 | (g >> 2) << 6 | b >> 2];
        if (cell < 0) {
            const int cr = (r & ~3) | 2, cg = (g & ~3) | 2, cb = (b & ~3) | 2;
            int best = 0, bestDistance = std::numeric_limits<int>::max();
            for (int i = 0; i < palette_.size(); ++i) {
                const QRgb p = palette_[i];
                const int dr = qRed(p) - cr, dg = qGreen(p) - cg, db = qBlue(p) - cb;
                const int distance = dr * dr + dg * dg + db * db;
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = i;
                }
            }
            cell = qint16(best);
        }
        return cell;
    }

private:
    const QList<QRgb>& palette_;
    std::vector<qint16> cells_;
};

/// The pixel indices of `argb` in `palette`, Floyd–Steinberg dithered along serpentine lines;
/// a pixel that is not drawn takes `transparent` and passes no error on.
std::vector<uchar> ditheredIndices(const QImage& argb, const QList<QRgb>& palette,
                                   int transparent) {
    const int width = argb.width(), height = argb.height();
    std::vector<uchar> indices(std::size_t(width) * height);
    NearestColour nearest(palette);
    // The error carried into this line and the next, three channels a pixel, with a pixel to
    // spare at either end.
    std::vector<float> here((width + 2) * 3, 0.f), next((width + 2) * 3, 0.f);
    for (int y = 0; y < height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uchar* out = indices.data() + std::size_t(y) * width;
        const bool forward = y % 2 == 0;
        std::fill(next.begin(), next.end(), 0.f);
        for (int i = 0; i < width; ++i) {
            const int x = forward ? i : width - 1 - i;
            const QRgb p = line[x];
            if (!drawn(p)) {
                out[x] = uchar(transparent);
                continue;
            }
            float* e = &here[(x + 1) * 3];
            const int want[3] = {qRed(p), qGreen(p), qBlue(p)};
            int c[3];
            for (int k = 0; k < 3; ++k)
                c[k] = std::clamp(int(std::lround(want[k] + e[k])), 0, 255);
            const int index = nearest(c[0], c[1], c[2]);
            out[x] = uchar(index);
            const QRgb got = palette[index];
            const int have[3] = {qRed(got), qGreen(got), qBlue(got)};
            const int ahead = forward ? 3 : -3;
            float* below = &next[(x + 1) * 3];
            for (int k = 0; k < 3; ++k) {
                const float error = float(c[k] - have[k]);
                e[ahead + k] += error * 7.f / 16.f;
                below[-ahead + k] += error * 3.f / 16.f;
                below[k] += error * 5.f / 16.f;
                below[ahead + k] += error * 1.f / 16.f;
            }
        }
        std::swap(here, next);
    }
    return indices;
}

/// The picture as palette indices. A picture of at most as many colours as the palette holds
/// keeps them exactly (black text on white, a stamp); one of more (a photograph) gets a median
/// cut palette and is dithered. Pixels that are not drawn take the last index of the palette,
/// `*transparent`, which is -1 when every pixel is drawn.
std::vector<uchar> indexedPicture(const QImage& argb, QList<QRgb>* palette, int* transparent) {
    bool anyHidden = false;
    QSet<QRgb> colours;
    const int room = 256 - 1; // one index stays free for the transparent pixels
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (!drawn(line[x]))
                anyHidden = true;
            else if (colours.size() <= 256) // one more than fits tells there are too many
                colours.insert(line[x] | 0xff000000);
        }
    }
    const int size = anyHidden ? room : 256;
    const bool exact = colours.size() <= size;
    *palette = exact ? QList<QRgb>(colours.begin(), colours.end()) : medianCutPalette(argb, size);
    if (palette->isEmpty())
        *palette << qRgb(255, 255, 255);
    std::sort(palette->begin(), palette->end());
    *transparent = anyHidden ? int(palette->size()) : -1;
    if (!exact)
        return ditheredIndices(argb, *palette, *transparent);
    QHash<QRgb, uchar> index;
    for (int i = 0; i < palette->size(); ++i)
        index.insert(palette->at(i), uchar(i));
    std::vector<uchar> indices(std::size_t(argb.width()) * argb.height());
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            indices[std::size_t(y) * argb.width() + x] =
                drawn(line[x]) ? index.value(line[x] | 0xff000000) : uchar(*transparent);
    }
    return indices;
}

} // namespace

QByteArray GifFileBytes(const QImage& picture) {
    if (picture.width() > MaxGifSide || picture.height() > MaxGifSide)
        throw std::runtime_error("a GIF side is at most 65535 pixels");
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    QList<QRgb> table;
    int transparent = -1;
    std::vector<uchar> indices = indexedPicture(argb, &table, &transparent);
    if (transparent >= 0)
        table << qRgb(255, 255, 255); // what a reader that ignores transparency shows
    int bits = 1;                     // a GIF palette holds a power of two colours, at least two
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
    // Transparency needs the 1989 version's graphic control extension.
    EGifSetGifVersion(gif, transparent >= 0);
    ColorMapObject* palette = GifMakeMapObject(int(colours.size()), colours.data());
    const int width = argb.width();
    const int height = argb.height();
    // The screen keeps its own copy of the palette.
    bool ok = palette && EGifPutScreenDesc(gif, width, height, bits, 0, palette) == GIF_OK;
    if (ok && transparent >= 0) {
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        control.DelayTime = 0;
        control.TransparentColor = transparent;
        GifByteType extension[4];
        const std::size_t length = EGifGCBToExtension(&control, extension);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < height; ++y)
        ok = EGifPutLine(gif, indices.data() + std::size_t(y) * width, width) == GIF_OK;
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

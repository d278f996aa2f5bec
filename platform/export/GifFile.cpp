#include "platform/export/GifFile.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <gif_lib.h>
#include <limits>
#include <queue>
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

/// A pixel at least half opaque is drawn in its colour; a more transparent one takes the
/// transparent index (a GIF pixel is either). Half is 127 or 128 as a tool rounds 50 %: both draw.
constexpr int kOpaqueFrom = 127;

bool drawn(QRgb p) {
    return qAlpha(p) >= kOpaqueFrom;
}

/// The levels of the colour tree under its root: its smallest cubes are 4 levels a side. Deeper
/// trees chose palettes that dithered photographs no better, at several times the time.
constexpr int kTreeDepth = 6;

/// A cube of the colour tree: the root is the whole RGB cube and each level halves every side.
struct ColourCube {
    int parent = -1;
    std::array<int, 8> child{-1, -1, -1, -1, -1, -1, -1, -1};
    int children = 0;
    int depth = 0;
    std::array<int, 3> low{}; // the corner nearest black
    /// The pixels inside: how many, the sums of their channels and of their channels' squares.
    qint64 inside = 0, squares = 0;
    std::array<qint64, 3> insideSum{};
    /// The pixels this cube stands for as a palette colour, and the sums of their channels.
    qint64 count = 0;
    std::array<qint64, 3> sum{};

    /// The summed squared distance of the pixels inside from the cube's middle.
    double error() const {
        const double half = double(256 >> depth) / 2;
        double e = double(squares);
        for (int k = 0; k < 3; ++k) {
            const double middle = low[k] + half;
            e += middle * (middle * double(inside) - 2 * double(insideSum[k]));
        }
        return e;
    }
};

/// At most `size` colours for the drawn pixels of `argb`. Every pixel is sorted into a tree of
/// ever smaller cubes; then the cube whose pixels lie least far from its middle (few pixels, or
/// close together) gives its pixels to its parent, again and again, until `size` cubes hold
/// pixels. Each palette colour is the exact mean of its cube's pixels. Unlike a cut by the
/// colours' spread alone, that keeps colours near every shade the picture has, dark and rare
/// ones too, which is what dithering needs to mix a shade from the colours around it.
QList<QRgb> colourTreePalette(const QImage& argb, int size) {
    constexpr int shift = 8 - kTreeDepth;
    std::vector<ColourCube> cubes(1);
    // The smallest cubes by their place in the RGB cube, each made with its branch when a pixel
    // first falls into it.
    std::vector<int> smallest(std::size_t(1) << (3 * kTreeDepth), -1), made;
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb p = line[x];
            if (!drawn(p))
                continue;
            const int c[3] = {qRed(p), qGreen(p), qBlue(p)};
            int& leaf = smallest[std::size_t(c[0] >> shift) << (2 * kTreeDepth) |
                                 (c[1] >> shift) << kTreeDepth | c[2] >> shift];
            if (leaf < 0) {
                int at = 0;
                for (int depth = 0; depth < kTreeDepth; ++depth) {
                    const int bit = 7 - depth;
                    const int i =
                        ((c[0] >> bit) & 1) << 2 | ((c[1] >> bit) & 1) << 1 | ((c[2] >> bit) & 1);
                    if (cubes[at].child[i] < 0) {
                        ColourCube child{.parent = at, .depth = depth + 1};
                        for (int k = 0; k < 3; ++k)
                            child.low[k] = c[k] >> bit << bit;
                        cubes[at].child[i] = int(cubes.size());
                        ++cubes[at].children;
                        cubes.push_back(child);
                    }
                    at = cubes[at].child[i];
                }
                leaf = at;
                made.push_back(at);
            }
            ColourCube& cube = cubes[leaf];
            ++cube.inside;
            cube.squares += c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
            for (int k = 0; k < 3; ++k)
                cube.insideSum[k] += c[k];
        }
    }
    // Each smallest cube stands for its pixels, and its pixels are inside every cube above it.
    for (const int leaf : made) {
        ColourCube& cube = cubes[leaf];
        cube.count = cube.inside;
        cube.sum = cube.insideSum;
        for (int at = cube.parent; at >= 0; at = cubes[at].parent) {
            cubes[at].inside += cube.inside;
            cubes[at].squares += cube.squares;
            for (int k = 0; k < 3; ++k)
                cubes[at].insideSum[k] += cube.insideSum[k];
        }
    }
    using Leaf = std::pair<double, int>; // error, cube
    std::priority_queue<Leaf, std::vector<Leaf>, std::greater<Leaf>> leaves;
    int held = 0;
    for (int i = 1; i < int(cubes.size()); ++i)
        if (cubes[i].children == 0) {
            ++held;
            leaves.push({cubes[i].error(), i});
        }
    while (held > size) {
        ColourCube& leaf = cubes[leaves.top().second];
        leaves.pop();
        ColourCube& parent = cubes[leaf.parent];
        if (parent.count > 0)
            --held; // two colours become one; a parent without pixels takes the colour over
        parent.count += leaf.count;
        for (int k = 0; k < 3; ++k)
            parent.sum[k] += leaf.sum[k];
        leaf.count = 0;
        if (--parent.children == 0 && leaf.parent != 0)
            leaves.push({parent.error(), leaf.parent});
    }
    QList<QRgb> palette;
    for (const ColourCube& cube : cubes)
        if (cube.count > 0)
            palette << qRgb(int((cube.sum[0] + cube.count / 2) / cube.count),
                            int((cube.sum[1] + cube.count / 2) / cube.count),
                            int((cube.sum[2] + cube.count / 2) / cube.count));
    return palette;
}

/// The palette entry nearest a colour, exactly. The colours fall into cells of 5 bits a channel,
/// inside cells of 4 bits. A cell keeps the entries that can be nearest to some colour inside it
/// (those no further from the cell than the furthest point of the cell from the entry that is
/// nearest at worst), nearest to the cell first, found when a colour first falls into it: a
/// large cell's among all entries, a small cell's among its large cell's. A colour is compared
/// with its cell's entries until the next one cannot be nearer: a few entries instead of all.
class NearestColour {
public:
    explicit NearestColour(const QList<QRgb>& palette)
        : large_(std::size_t(1) << 12), small_(std::size_t(1) << 15) {
        for (int i = 0; i < palette.size(); ++i) {
            entries_.push_back({qRed(palette[i]), qGreen(palette[i]), qBlue(palette[i])});
            candidates_.push_back({0, i});
        }
    }
    int operator()(int r, int g, int b) {
        Range& cell = small_[(r >> 3) << 10 | (g >> 3) << 5 | b >> 3];
        if (cell.first < 0) {
            Range& large = large_[(r >> 4) << 8 | (g >> 4) << 4 | b >> 4];
            if (large.first < 0)
                large = candidatesFor(r, g, b, 4, {0, int(entries_.size())});
            cell = candidatesFor(r, g, b, 3, large);
        }
        int best = 0, bestDistance = std::numeric_limits<int>::max();
        for (int i = cell.first; i < cell.last; ++i) {
            const Candidate& candidate = candidates_[i];
            if (candidate.nearest > bestDistance)
                break;
            const std::array<int, 3>& e = entries_[candidate.entry];
            const int distance =
                (e[0] - r) * (e[0] - r) + (e[1] - g) * (e[1] - g) + (e[2] - b) * (e[2] - b);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = candidate.entry;
            }
        }
        return best;
    }

private:
    struct Candidate {
        int nearest; // the squared distance from the cell
        int entry;
    };
    struct Range {
        int first = -1, last = -1; // into candidates_
    };
    /// The candidates of the cell of side 2^`shift` around the colour, among `among`.
    Range candidatesFor(int r, int g, int b, int shift, Range among) {
        const int low[3] = {r >> shift << shift, g >> shift << shift, b >> shift << shift};
        const int side = (1 << shift) - 1;
        const int first = int(candidates_.size());
        int bound = std::numeric_limits<int>::max();
        for (int i = among.first; i < among.last; ++i) {
            const int entry = candidates_[i].entry;
            int nearest = 0, furthest = 0;
            for (int k = 0; k < 3; ++k) {
                const int e = entries_[entry][k], high = low[k] + side;
                const int outside = e < low[k] ? low[k] - e : e > high ? e - high : 0;
                const int far = std::max(e - low[k], high - e);
                nearest += outside * outside;
                furthest += far * far;
            }
            bound = std::min(bound, furthest);
            candidates_.push_back({nearest, entry});
        }
        const auto end = std::remove_if(candidates_.begin() + first, candidates_.end(),
                                        [bound](const Candidate& c) { return c.nearest > bound; });
        candidates_.erase(end, candidates_.end());
        std::sort(candidates_.begin() + first, candidates_.end(),
                  [](const Candidate& x, const Candidate& y) { return x.nearest < y.nearest; });
        return {first, int(candidates_.size())};
    }
    std::vector<std::array<int, 3>> entries_;
    std::vector<Range> large_, small_;
    /// All entries first, then each cell's.
    std::vector<Candidate> candidates_;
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
/// keeps them exactly (black text on white, a stamp); one of more (a photograph) gets a palette
/// of its own colours from the colour tree and is dithered. Pixels that are not drawn take the
/// last index of the palette, `*transparent`, which is -1 when every pixel is drawn.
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
    *palette = exact ? QList<QRgb>(colours.begin(), colours.end()) : colourTreePalette(argb, size);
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

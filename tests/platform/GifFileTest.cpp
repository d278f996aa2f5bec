// The GIF writer: a picture of few colours keeps them exactly, transparency survives as a
// transparent palette entry, and a photograph is dithered over a palette of its own colours.
#include "platform/export/GifFile.h"
#include "tests/support/MadeUpPhotograph.h"
#include "tests/support/TransparentStamp.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <cmath>
#include <gtest/gtest.h>

using namespace arap;

namespace {

QImage readGif(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "gif");
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

/// The picture seen from a step back: each channel the mean of a 5×5 square (what the eye
/// averages of a dithered picture).
std::vector<double> blurred(const QImage& picture) {
    const int w = picture.width(), h = picture.height();
    std::vector<double> out(std::size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < 3; ++k) {
                double sum = 0;
                int n = 0;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx) {
                        const int sx = std::clamp(x + dx, 0, w - 1),
                                  sy = std::clamp(y + dy, 0, h - 1);
                        const QRgb p = picture.pixel(sx, sy);
                        sum += k == 0 ? qRed(p) : k == 1 ? qGreen(p) : qBlue(p);
                        ++n;
                    }
                out[(std::size_t(y) * w + x) * 3 + k] = sum / n;
            }
    return out;
}

/// The mean difference of the two pictures seen from a step back, 0 (alike) to 1.
double blurredError(const QImage& a, const QImage& b) {
    const std::vector<double> x = blurred(a), y = blurred(b);
    double sum = 0;
    for (std::size_t i = 0; i < x.size(); ++i)
        sum += std::abs(x[i] - y[i]);
    return sum / double(x.size()) / 255.0;
}

/// What ImageMagick's convert writes to its standard output when called with `arguments`, fed
/// `input`.
QByteArray Convert(const QStringList& arguments, const QByteArray& input = {}) {
    QProcess convert;
    convert.start(QStringLiteral("convert"), arguments);
    EXPECT_TRUE(convert.waitForStarted(60000)) << "ImageMagick's convert (scripts/deps)";
    convert.write(input);
    convert.closeWriteChannel();
    EXPECT_TRUE(convert.waitForFinished(60000));
    EXPECT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();
    return convert.readAllStandardOutput();
}

QByteArray PngBytes(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "png");
    return bytes;
}

} // namespace

TEST(GifFile, FewColoursStayExactAndTransparentPixelsStayTransparent) {
    // Black text on white: two colours, no transparency.
    QImage text(120, 40, QImage::Format_RGB32);
    text.fill(Qt::white);
    {
        QPainter p(&text);
        p.fillRect(QRect(10, 10, 50, 3), Qt::black);
    }
    QImage back = readGif(GifFileBytes(text));
    ASSERT_EQ(back.size(), text.size());
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), text);
    EXPECT_FALSE(back.hasAlphaChannel() && back.pixelColor(0, 0).alpha() < 255);

    // A stamp: the ground stays transparent, the drawn pixels keep their colours exactly.
    const QImage picture = test::TransparentStamp(96, QStringLiteral("章"));
    back = readGif(GifFileBytes(picture));
    ASSERT_EQ(back.size(), picture.size());
    int wrong = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb was = picture.pixel(x, y), is = back.pixel(x, y);
            if (qAlpha(was) < 127 ? qAlpha(is) != 0 : qAlpha(is) != 255 || (was | 0xff000000) != is)
                ++wrong;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(qAlpha(back.pixel(0, 0)), 0);
    EXPECT_EQ(back.pixel(96 / 10, 48), qRgb(210, 25, 25));
}

// A GIF pixel is drawn or transparent: one at least half opaque keeps its colour, one less opaque
// is transparent. 50 % is 127 or 128 as a tool rounds it; neither turns transparent.
TEST(GifFile, HalfTransparentPixelsAreDrawnAndLessOpaqueOnesAreNot) {
    const struct {
        int alpha;
        bool drawn;
    } cases[] = {{0, false}, {40, false}, {126, false}, {127, true},
                 {128, true}, {200, true},  {255, true}};
    QImage picture(int(std::size(cases)), 3, QImage::Format_ARGB32);
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < 3; ++y)
            picture.setPixel(x, y, qRgba(200, 30, 40, cases[x].alpha));
    const QImage back = readGif(GifFileBytes(picture)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(back.size(), picture.size());
    for (int x = 0; x < picture.width(); ++x) {
        SCOPED_TRACE(cases[x].alpha);
        EXPECT_EQ(qAlpha(back.pixel(x, 1)), cases[x].drawn ? 255 : 0);
        if (cases[x].drawn) {
            EXPECT_EQ(back.pixel(x, 1), qRgb(200, 30, 40));
        }
    }
}

TEST(GifFile, ExactlyAFullPaletteStaysExactAndOneColourMoreIsNear) {
    for (const int colours : {256, 257}) {
        SCOPED_TRACE(colours);
        QImage picture(colours, 4, QImage::Format_RGB32);
        for (int x = 0; x < colours; ++x)
            for (int y = 0; y < 4; ++y)
                picture.setPixel(x, y, qRgb(x % 256, (x * 7) % 256, x / 256 * 255));
        const QImage back = readGif(GifFileBytes(picture)).convertToFormat(QImage::Format_RGB32);
        if (colours == 256)
            EXPECT_EQ(back, picture);
        else
            EXPECT_LT(blurredError(picture, back), 0.02);
    }
}

// A 256-colour GIF of a photograph cannot hold its colours; dithered over a palette of the
// picture's own colours it looks, from a step back, like the photograph: ImageMagick's
// "-dither FloydSteinberg -colors 256" comes to 0.0018 on this picture. A most-used palette
// without dithering leaves flat patches and shifted colours, some six times that.
TEST(GifFile, APhotographIsDitheredToLookLikeItselfFromAStepBack) {
    const QImage picture = test::MadeUpPhotograph(QSize(320, 240));
    const QImage back = readGif(GifFileBytes(picture)).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(back.size(), picture.size());
    EXPECT_LT(blurredError(picture, back), 0.003);
}

// A photograph's GIF looks, from a step back, at least nearly as much like the photograph as
// ImageMagick's Floyd–Steinberg dithered one over its own 256 colours: the rose ImageMagick
// ships, enlarged four times, and a made-up photograph.
TEST(GifFile, APhotographComesOutNearlyAsCloseAsImageMagicksDithering) {
    const struct {
        const char* name;
        QImage picture;
    } cases[] = {
        {"rose", QImage::fromData(Convert({"rose:", "-resize", "400%", "png:-"}), "png")
                     .convertToFormat(QImage::Format_RGB32)},
        {"made up", test::MadeUpPhotograph(QSize(320, 240))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.picture.isNull());
        // "-dither" before "-colors": ImageMagick 6 ignores it after.
        const QImage magick =
            readGif(Convert({"png:-", "-dither", "FloydSteinberg", "-colors", "256", "gif:-"},
                            PngBytes(c.picture)))
                .convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(magick.size(), c.picture.size());
        const QImage ours = readGif(GifFileBytes(c.picture)).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(ours.size(), c.picture.size());
        const double theirs = blurredError(c.picture, magick);
        EXPECT_GT(theirs, 0);
        EXPECT_LE(blurredError(c.picture, ours), theirs * 1.1);
    }
}

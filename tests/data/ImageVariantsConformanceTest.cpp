// The reduced copies of a stored picture as every attachment save makes them: each copy fits its
// box with the picture's proportions, none is ever enlarged, and a copy whose fitted side comes
// to nothing is not made.
#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "data/ImageVariants.h"
#include "platform/export/GifFile.h"
#include "platform/sys/Clock.h"
#include "tests/support/FileMode.h"
#include "tests/support/TransparentStamp.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace arap;

namespace {

/// A picture shape and the sizes of its "u_", "l_", "s_" and "m_" copies; an empty size means
/// no copy.
struct PictureCase {
    const char* shape;
    QSize picture;
    QSize u, l, s, m;
};

void PrintTo(const PictureCase& c, std::ostream* os) {
    *os << c.shape;
}

const PictureCase kPictures[] = {
    {"wide", {4000, 1000}, {800, 200}, {256, 64}, {64, 16}, {90, 22}},
    {"tall", {500, 2000}, {200, 800}, {64, 256}, {16, 64}, {22, 90}},
    {"narrow", {300, 2000}, {120, 800}, {38, 256}, {9, 64}, {13, 90}},
    {"square", {300, 300}, {300, 300}, {256, 256}, {64, 64}, {90, 90}},
    {"small", {40, 30}, {40, 30}, {40, 30}, {40, 30}, {40, 30}},
    {"thin", {1000, 5}, {800, 4}, {256, 1}, {}, {}},
    {"thin and tall", {2, 3000}, {}, {}, {}, {}},
    {"landscape", {1600, 1200}, {800, 600}, {256, 192}, {64, 48}, {90, 67}},
    {"wide screen", {1920, 1080}, {800, 450}, {256, 144}, {64, 36}, {90, 50}},
    {"portrait", {1200, 1600}, {600, 800}, {192, 256}, {48, 64}, {67, 90}},
    {"below the largest box", {600, 400}, {600, 400}, {256, 170}, {64, 42}, {90, 60}},
    {"below the two largest boxes", {100, 50}, {100, 50}, {100, 50}, {64, 32}, {90, 45}},
    {"square above every box", {1000, 1000}, {800, 800}, {256, 256}, {64, 64}, {90, 90}},
    {"one pixel high", {2000, 1}, {}, {}, {}, {}},
};

class PictureCopies : public ::testing::TestWithParam<PictureCase> {
protected:
    void SetUp() override {
        ProgramFolder = dir.path() + "/prog";
        Clock::setFixed(QDateTime(QDate(2026, 12, 16), QTime(9, 0, 0)));
    }
    void TearDown() override { Clock::setFixed({}); }
    QString logText() const {
        QFile f(ErrorLogPath(QDate(2026, 12, 16)));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf16(reinterpret_cast<const char16_t*>(
                                                                    f.readAll().constData() + 2),
                                                                (f.size() - 2) / 2)
                                           : QString();
    }
    QTemporaryDir dir;
};

QSize pictureSize(const QString& path) {
    return QFile::exists(path) ? QImage(path).size() : QSize();
}

} // namespace

TEST_P(PictureCopies, FitTheirBoxesKeepingProportionsAndNoneForAZeroSide) {
    const PictureCase& c = GetParam();
    QImage picture(c.picture, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(dir.path() + "/p.png"));

    const test::CommonUmask umask022;
    const QStringList written = MakeImageVariants(dir.path(), "p.png");
    const QSize expected[] = {c.u, c.l, c.s, c.m};
    const char* const prefixes[] = {"u_", "l_", "s_", "m_"};
    int made = 0;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(prefixes[i]);
        const QString path = dir.path() + '/' + prefixes[i] + "p.png";
        EXPECT_EQ(pictureSize(path), expected[i]);
        EXPECT_EQ(written.contains(path), expected[i].isValid());
        if (expected[i].isValid()) {
            EXPECT_EQ(test::FileMode(path), 0600);
        }
        made += expected[i].isValid();
    }
    EXPECT_EQ(written.size(), made);
    // A copy left out for its size is no failure.
    EXPECT_EQ(logText(), QString());
}

INSTANTIATE_TEST_SUITE_P(EachShape, PictureCopies, ::testing::ValuesIn(kPictures));

TEST_F(PictureCopies, ACopyThatCannotBeWrittenIsLoggedAndTheOthersAreMade) {
    QImage picture(QSize(1000, 500), QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(dir.path() + "/p.png"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("u_p.png")); // a folder where the copy should go

    const QStringList written = MakeImageVariants(dir.path(), "p.png");
    EXPECT_EQ(written, (QStringList{dir.path() + "/l_p.png", dir.path() + "/s_p.png",
                                    dir.path() + "/m_p.png"}));
    EXPECT_EQ(pictureSize(dir.path() + "/l_p.png"), QSize(256, 128));
    const QString log = logText();
    EXPECT_EQ(log.count("\r\n"), 1) << log.toStdString();
    EXPECT_TRUE(log.contains("[Img_10001] [0_-1_-1] " + dir.path() + "/u_p.png"))
        << log.toStdString();
}

// Every picture format the store knows by its extension gets its four copies, each written in
// the format its extension names (GIF included: Qt has no writer for it), and nothing is logged.
TEST_F(PictureCopies, EveryPictureFormatGetsItsCopiesInItsOwnFormat) {
    const struct {
        const char* name;
        const char* format; // as the file's content reads
    } stored[] = {{"a.jpg", "jpeg"},  {"b.jpeg", "jpeg"}, {"c.png", "png"},   {"d.bmp", "bmp"},
                  {"e.gif", "gif"},   {"f.GIF", "gif"},   {"g.tiff", "tiff"}, {"h.tif", "tiff"},
                  {"i.exif", "tiff"}, {"j.JPG", "jpeg"}};
    for (const auto& s : stored) {
        SCOPED_TRACE(s.name);
        const QString name = QString::fromLatin1(s.name);
        QImage picture(QSize(1000, 750), QImage::Format_RGB32);
        picture.fill(Qt::white);
        for (int y = 0; y < 750; ++y)
            for (int x = 0; x < 500; ++x)
                picture.setPixel(x, y, qRgb(200, 30, 30));
        if (s.format == QByteArray("gif")) {
            QFile file(dir.path() + '/' + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(GifFileBytes(picture));
        } else {
            ASSERT_TRUE(picture.save(dir.path() + '/' + name, s.format));
        }
        const QStringList written = MakeImageVariants(dir.path(), name);
        EXPECT_EQ(written.size(), 4);
        const struct {
            const char* prefix;
            QSize size;
        } copies[] = {{"u_", {800, 600}}, {"l_", {256, 192}}, {"s_", {64, 48}}, {"m_", {90, 67}}};
        for (const auto& c : copies) {
            const QString path = dir.path() + '/' + c.prefix + name;
            QImageReader reader(path);
            reader.setDecideFormatFromContent(true);
            EXPECT_EQ(reader.format(), QByteArray(s.format)) << c.prefix;
            const QImage copy = reader.read();
            EXPECT_EQ(copy.size(), c.size) << c.prefix;
            if (!copy.isNull()) {
                // Both halves keep their colour (a lossy format only nearly).
                const QColor left = copy.pixelColor(copy.width() / 4, copy.height() / 2);
                const QColor right = copy.pixelColor(copy.width() * 3 / 4, copy.height() / 2);
                EXPECT_NEAR(left.red(), 200, 12) << c.prefix;
                EXPECT_NEAR(left.green(), 30, 12) << c.prefix;
                EXPECT_GT(right.green(), 240) << c.prefix;
            }
        }
    }
    EXPECT_EQ(logText(), QString());
}

// A transparent picture's copies keep it transparent, in GIF (a transparent palette entry) as
// in PNG: a stamp's thumbnail shows the page under it, not a black square.
TEST_F(PictureCopies, TransparentPicturesKeepTheirTransparencyInEveryCopy) {
    const QImage stamp = test::TransparentStamp(1000);
    for (const char* name : {"stamp.gif", "stamp.png"}) {
        SCOPED_TRACE(name);
        const QString path = dir.path() + '/' + name;
        if (QString(name).endsWith("gif")) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(GifFileBytes(stamp));
        } else {
            ASSERT_TRUE(stamp.save(path));
        }
        EXPECT_EQ(MakeImageVariants(dir.path(), name).size(), 4);
        for (const char* prefix : {"u_", "l_", "s_", "m_"}) {
            const QImage copy(dir.path() + '/' + prefix + name);
            ASSERT_FALSE(copy.isNull()) << prefix;
            const int w = copy.width();
            for (const QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, w - 1),
                                        QPoint(w - 1, w - 1), QPoint(w / 2, w / 2)})
                EXPECT_EQ(copy.pixelColor(corner).alpha(), 0) << prefix << " " << corner.x();
            // The ring, on the left edge half way down, is drawn in its red.
            const QColor ring = copy.pixelColor(w / 10, w / 2);
            EXPECT_EQ(ring.alpha(), 255) << prefix;
            EXPECT_NEAR(ring.red(), 210, 30) << prefix;
            EXPECT_LT(ring.green(), 70) << prefix;
        }
    }
    EXPECT_EQ(logText(), QString());
}

#include "platform/sys/PictureFile.h"
#include "tests/support/Mutations.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

namespace arap {
namespace {

QByteArray corpusBytes(const char* name) {
    QFile file(QStringLiteral(ARAP_TEST_DATA_DIR "/corpus/pictures/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

const char* const wholePictures[] = {"small.png", "small.jpg", "small.gif", "small.bmp",
                                     "small.tif"};

// The corpus: small pictures made by ImageMagick, and damaged copies of them whose headers
// claim 65535 or 100000 pixels a side, or whose pixel data is cut or flipped. An MNG tells its
// decoder no size, so its own headers are read first: one claiming 6000×5008 (30,048,000 pixels,
// past the bound but within what its decoder is let allocate) is refused, and so is one whose
// frame is 10×10 and whose image claims 40000×40000, which its library would allocate whole
// (1.5 GB for 250 bytes) to show 10×10 of it.
TEST(PictureFile, TheCorpusIsReadWholeOrRefusedWithItsReason) {
    const struct {
        const char* name;
        const char* told; // the size read, or the refusal
    } cases[] = {
        {"small.png", "24x16"},
        {"small.jpg", "24x16"},
        {"small.gif", "24x16"},
        {"small.bmp", "24x16"},
        {"small.tif", "24x16"},
        {"small.mng", "24x16"},
        {"decoded-past-bound.mng", "图片超过3000万像素"},
        {"image-past-bound-in-small-frame.mng", "图片超过3000万像素"},
        {"huge-header.png", "图片超过3000万像素"},
        {"huge-header.jpg", "图片超过3000万像素"},
        {"huge-header.gif", "图片超过3000万像素"},
        {"huge-header.bmp", "图片超过3000万像素"},
        {"cut-short.png", "图片已损坏或不是图片"},
        {"flipped.png", "图片已损坏或不是图片"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = corpusBytes(c.name);
        const QString path = dir.filePath(QLatin1String(c.name));
        ASSERT_TRUE(writeFile(path, bytes));
        const auto told = [](const QImage& picture, const QString& why) {
            return picture.isNull()
                       ? why
                       : QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height());
        };
        QString why;
        EXPECT_EQ(told(ReadPicture(path, &why), why), QString::fromUtf8(c.told));
        why.clear();
        EXPECT_EQ(told(ReadPictureBytes(bytes, &why), why), QString::fromUtf8(c.told));
    }
}

// A picture of a format that tells its decoder no size is refused at the bound, not at the
// decoder's own larger one: an MNG claiming 6400×5000 (122 MB decoded) is refused without its
// pixels ever being held (its headers are read before it is decoded; the decoder's allocation
// is capped at the bound as well, for what headers do not tell).
TEST(PictureFile, AFormatThatTellsNoSizeIsStoppedByItsDecoderAtTheBound) {
    const QByteArray bytes = corpusBytes("past-decoder-bound.mng");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("past-decoder-bound.mng"));
    ASSERT_TRUE(writeFile(path, bytes));
    ASSERT_FALSE(ReadPictureBytes(corpusBytes("small.mng")).isNull()); // the decoder loaded
    for (const bool fromFile : {true, false}) {
        SCOPED_TRACE(fromFile ? "file" : "bytes");
        test::ResetPeakResident();
        const qint64 before = test::PeakResidentBytes();
        QString why;
        EXPECT_TRUE((fromFile ? ReadPicture(path, &why) : ReadPictureBytes(bytes, &why)).isNull());
        EXPECT_FALSE(why.isEmpty());
        EXPECT_LT(test::PeakResidentBytes() - before, qint64(64) << 20);
    }
}

// A file past the byte bound is refused by its size, before a byte of it is decoded.
TEST(PictureFile, AFilePastItsByteBoundIsRefusedUnread) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(corpusBytes("small.png")) > 0);
    ASSERT_TRUE(file.resize(MaxPictureFileBytes + 1)); // sparse: no disk taken
    file.close();
    QString why;
    EXPECT_TRUE(ReadPicture(path, &why).isNull());
    EXPECT_EQ(why, QStringLiteral("图片文件超过256 MB"));
}

/// The CRC-32 of PNG chunks over `bytes`.
quint32 pngCrc(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

/// `bytes` of a whole picture `name` of the corpus with its header claiming `width`×`height`
/// (every place the format says its size; a PNG's header chunk keeps a right CRC, so that the
/// claim, not the checksum, is what the reader meets).
QByteArray withClaimedSize(QByteArray bytes, const QByteArray& name, quint32 width, quint32 height) {
    const auto put = [&bytes](qsizetype at, quint32 value, int width, bool bigEndian) {
        for (int i = 0; i < width; ++i)
            bytes[at + i] = char(value >> (8 * (bigEndian ? width - 1 - i : i)));
    };
    if (name.endsWith(".png")) {
        put(16, width, 4, true);
        put(20, height, 4, true);
        put(29, pngCrc(bytes.mid(12, 17)), 4, true);
    } else if (name.endsWith(".gif")) {
        put(6, width, 2, false); // the logical screen
        put(8, height, 2, false);
        const qsizetype frame = bytes.indexOf(',', 13); // the first image's descriptor
        put(frame + 5, width, 2, false);
        put(frame + 7, height, 2, false);
    } else if (name.endsWith(".bmp")) {
        put(18, width, 4, false);
        put(22, height, 4, false);
    } else if (name.endsWith(".jpg")) {
        const qsizetype frame = bytes.indexOf("\xFF\xC0");
        put(frame + 5, height, 2, true);
        put(frame + 7, width, 2, true);
    } else if (name.endsWith(".tif")) { // little-endian: the width and height entries as LONGs
        const auto at = [&bytes](qsizetype i) { return quint32(quint8(bytes.at(i))); };
        const qsizetype ifd = at(4) | at(5) << 8 | at(6) << 16 | at(7) << 24;
        for (quint32 e = 0, count = at(ifd) | at(ifd + 1) << 8; e < count; ++e) {
            const qsizetype entry = ifd + 2 + 12 * e;
            const quint32 tag = at(entry) | at(entry + 1) << 8;
            if (tag == 256 || tag == 257) {
                put(entry + 2, 4, 2, false);
                put(entry + 8, tag == 256 ? width : height, 4, false);
            }
        }
    }
    return bytes;
}

// Damaged copies of every whole picture of the corpus, through the reader the program uses for
// every picture from outside: each ends as a picture within the bound or a refusal in Chinese,
// within a bound of memory and of CPU time a copy, and a PNG cut inside its pixel data is never
// read as whole. Besides the Mutator's damage, copies whose header claims a size on either side
// of the bound, as a small file may: one claiming more pixels than the bound is refused as
// too large before a pixel is decoded, whatever the decoder itself would allow.
TEST(PictureFile, DamagedCopiesAreReadWithinTheBoundOrRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mutant"));
    // Load the image plugins before weighing: they stay loaded.
    for (const char* name : wholePictures)
        ASSERT_FALSE(ReadPictureBytes(corpusBytes(name)).isNull()) << name;
    test::ResetPeakResident();
    const qint64 before = test::PeakResidentBytes();
    const int perPicture = 400;
    const int claimsPerPicture = 30;
    // Pixels claimed, as parts of the bound: within it, just past it, up to what a decoder left
    // to itself would allocate (256 MB), and far past.
    const double claims[] = {0.5, 0.999, 1.001, 1.5, 2.1, 40, 1e4};
    int read = 0, refused = 0, tooLargeRefused = 0;
    test::CpuBound cpu;
    for (const char* name : wholePictures) {
        const QByteArray original = corpusBytes(name);
        const test::Mutator mutate(original, 132);
        std::mt19937 rng(132);
        // A PNG's pixels end with its last IDAT chunk's CRC; a cut before it loses pixels.
        const qsizetype pixelsEnd =
            QByteArray(name).endsWith(".png") ? original.lastIndexOf("IEND") - 4 : -1;
        for (int n = 0; n < perPicture + claimsPerPicture; ++n) {
            test::Mutant m;
            qint64 claimed = 0;
            if (n < perPicture) {
                m = mutate(n);
            } else {
                // 16 bits a side in GIF and JPEG headers.
                const double part = claims[rng() % std::size(claims)];
                claimed = std::min(qint64(MaxPicturePixels * part), qint64(65535) * 65535);
                const qint64 narrowest = std::max<qint64>(1, (claimed + 65534) / 65535);
                const quint32 width = quint32(narrowest + rng() % (65536 - narrowest));
                const quint32 height = quint32((claimed + width - 1) / width);
                claimed = qint64(width) * height;
                m = {withClaimedSize(original, name, width, height),
                     QStringLiteral("header claiming %1x%2").arg(width).arg(height)};
            }
            const QString input = QStringLiteral("%1 #%2: %3").arg(QLatin1String(name)).arg(n).arg(m.how);
            SCOPED_TRACE(input.toStdString());
            ASSERT_TRUE(writeFile(path, m.bytes));
            QString why;
            QImage picture;
            cpu.weigh(input, [&] { picture = ReadPicture(path, &why); });
            if (picture.isNull()) {
                ++refused;
                EXPECT_FALSE(why.isEmpty());
                EXPECT_FALSE(why.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3}"))))
                    << why.toStdString();
                tooLargeRefused += why == QStringLiteral("图片超过3000万像素");
            } else {
                ++read;
                EXPECT_LE(qint64(picture.width()) * picture.height(), MaxPicturePixels);
                if (pixelsEnd > 0 && m.bytes.size() < pixelsEnd && original.startsWith(m.bytes))
                    ADD_FAILURE() << "a PNG cut inside its pixels was read as whole";
            }
            // A claim far past the bound may be one its decoder takes for no picture at all.
            if (claimed > MaxPicturePixels) {
                EXPECT_TRUE(picture.isNull());
                if (claimed < 4 * MaxPicturePixels) {
                    EXPECT_EQ(why, QStringLiteral("图片超过3000万像素"));
                }
            }
        }
    }
    EXPECT_GT(read, 0);
    EXPECT_GT(refused, 0);
    EXPECT_GT(tooLargeRefused, 50);
    EXPECT_LT(test::PeakResidentBytes() - before, qint64(512) << 20);
}

} // namespace
} // namespace arap

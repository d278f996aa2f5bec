#include "platform/sys/PictureFile.h"
#include "tests/support/Mutations.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
// claim 65535 or 100000 pixels a side, or whose pixel data is cut or flipped.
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

// Damaged copies of every whole picture of the corpus, through the reader the program uses for
// every picture from outside: each ends as a picture within the bound or a refusal in Chinese,
// within a bound of memory, and a PNG cut inside its pixel data is never read as whole.
TEST(PictureFile, DamagedCopiesAreReadWithinTheBoundOrRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mutant"));
    // Load the image plugins before weighing: they stay loaded.
    for (const char* name : wholePictures)
        ASSERT_FALSE(ReadPictureBytes(corpusBytes(name)).isNull()) << name;
    test::ResetPeakResident();
    const qint64 before = test::PeakResidentBytes();
    const int perPicture = 400;
    int read = 0, refused = 0;
    for (const char* name : wholePictures) {
        const QByteArray original = corpusBytes(name);
        const test::Mutator mutate(original, 132);
        // A PNG's pixels end with its last IDAT chunk's CRC; a cut before it loses pixels.
        const qsizetype pixelsEnd =
            QByteArray(name).endsWith(".png") ? original.lastIndexOf("IEND") - 4 : -1;
        for (int n = 0; n < perPicture; ++n) {
            const test::Mutant m = mutate(n);
            SCOPED_TRACE(QStringLiteral("%1 #%2: %3")
                             .arg(QLatin1String(name))
                             .arg(n)
                             .arg(m.how)
                             .toStdString());
            ASSERT_TRUE(writeFile(path, m.bytes));
            QString why;
            const QImage picture = ReadPicture(path, &why);
            if (picture.isNull()) {
                ++refused;
                EXPECT_FALSE(why.isEmpty());
                EXPECT_FALSE(why.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3}"))))
                    << why.toStdString();
                continue;
            }
            ++read;
            EXPECT_LE(qint64(picture.width()) * picture.height(), MaxPicturePixels);
            if (pixelsEnd > 0 && m.bytes.size() < pixelsEnd && original.startsWith(m.bytes))
                ADD_FAILURE() << "a PNG cut inside its pixels was read as whole";
        }
    }
    EXPECT_GT(read, 0);
    EXPECT_GT(refused, 0);
    EXPECT_LT(test::PeakResidentBytes() - before, qint64(512) << 20);
}

} // namespace
} // namespace arap

#pragma once
// Shared pieces of the attachment tests: hostile files and a program folder with attachments.
#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

namespace arap::test {

/// The CRC of a PNG chunk (type and data).
inline quint32 PngCrc(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

/// A well-formed PNG claiming 30,000 × 30,000 pixels whose image data stops at once.
inline QByteArray HugePng() {
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QDataStream out(&png, QIODevice::Append);
    auto chunk = [&](const char* type, const QByteArray& data) {
        out << quint32(data.size());
        out.writeRawData(type, 4);
        out.writeRawData(data.constData(), int(data.size()));
        out << PngCrc(QByteArray(type, 4) + data);
    };
    QByteArray header;
    QDataStream fields(&header, QIODevice::WriteOnly);
    fields << quint32(30000) << quint32(30000) << quint8(8) << quint8(6) << quint8(0) << quint8(0)
           << quint8(0);
    chunk("IHDR", header);
    chunk("IDAT", QByteArray());
    chunk("IEND", QByteArray());
    return png;
}

} // namespace arap::test

#include "attachments/Clt_PicFile1Model.h"
#include "attachments/Clt_PicFile3Model.h"
#include "data/Globals.h"
#include "platform/db/Database.h"
#include "tests/support/ProgramFolderFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QWidget>

namespace arap::test {

/// Saves a picture of `window` as NAME.png into the folder $ARAP_SHOT_DIR, when it is set.
inline void SaveShot(QWidget& window, const char* name) {
    const QString dir = qEnvironmentVariable("ARAP_SHOT_DIR");
    if (!dir.isEmpty())
        window.grab().save(dir + '/' + QLatin1String(name) + QStringLiteral(".png"));
}

/// A program folder with source files and attachments stored through the editor's save.
class AttachmentTest : public ProgramFolderTest {
protected:
    /// A file under src/ with `bytes`.
    QString sourceFile(const QString& name, const QByteArray& bytes = "document") {
        const QString full = path(QStringLiteral("src/") + name);
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile f(full);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return full;
    }
    /// A real picture under src/.
    QString sourcePicture(const QString& name, int side = 300) {
        QImage picture(side, side, QImage::Format_RGB32);
        picture.fill(QColor(40, 120, 200));
        const QString full = path(QStringLiteral("src/") + name);
        QDir().mkpath(QFileInfo(full).absolutePath());
        EXPECT_TRUE(picture.save(full));
        return full;
    }
    /// Stores the files as attachments of `link` (add mode); returns the rows as listed.
    MemTable storeAttachments(const AttachmentLink& link, const QStringList& files) {
        MemTable rows = EmptyAttachmentList();
        for (const QString& f : files)
            AddFileRow(rows, f, link.referBillType, QString());
        const PicFileSaveResult result =
            SavePicFileRows(rows, {.editMode = 0, .link = link, .operatorId = 1});
        EXPECT_TRUE(result.saved);
        return LoadGalleryRows(link);
    }
    /// One value of the business data file.
    QVariant scalar(const QString& sql, const QVariantList& params = {}) {
        db::Connection c(PoolDataDef);
        return c.scalar(sql, params);
    }
    void execute(const QString& sql) {
        db::Connection c(PoolDataDef);
        c.executeScript(sql);
    }
    QStringList myFiles() const {
        QStringList names = QDir(path("MyFile")).entryList(QDir::Files);
        names.sort();
        return names;
    }
};

} // namespace arap::test

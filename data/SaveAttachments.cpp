#include "app/KeyAllocator.h"
#include "data/AttachmentStore.h"
#include "data/ImageVariants.h"
#include "data/SaveRun.h"
#include "platform/sys/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace arap::save {

namespace {

QByteArray readWholeFile(const QString& path) {
    QFile file(path);
    // Only a plain file is read: a folder or a device is no attachment.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw std::runtime_error((QStringLiteral("附件文件无法读取：") + path).toStdString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error((QStringLiteral("附件文件无法读取：") + path).toStdString());
    return bytes;
}

bool isSameFile(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

/// Writes a new file; never replaces one. The path is recorded first, so that a file left half
/// written is removed with the others.
void writeNewFile(const QString& path, const QByteArray& bytes, StoredFiles& files) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw std::runtime_error((QStringLiteral("附件文件无法写入：") + path).toStdString());
    files.add(path);
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw std::runtime_error((QStringLiteral("附件文件无法写入：") + path).toStdString());
}

} // namespace

void SaveAttachmentRows(SaveRun& run, StoredFiles& files) {
    if (run.modalflag != 1 || run.billflag < 0 || run.billflag > 2 || run.picfilecnt <= 0)
        return;
    const QMap<qint64, QJsonValue> rows = NumberedRows(run.package, QStringLiteral("picfiledata"));
    const QString folder = AttachmentFolder();
    const QString table = run.names.tableName(QStringLiteral("aa_picfile"));

    ForRows(rows, 0, run.picfilecnt, [&](qint64 j, const QJsonValue& row) {
        const QString what = "picfiledata" + QString::number(j);
        const QJsonArray pieces = row.toArray();
        if (pieces.size() < 7)
            throw PackageFormError(what + QStringLiteral("的内容不全"));
        const std::optional<qint64> pictureFlag = PackageInteger(pieces.at(1));
        if (!pictureFlag)
            throw PackageFormError(what + QStringLiteral("的图片标志无效"));
        QString name = PieceText(pieces, 3, what);
        // The stored name is a bare name inside the attachment folder, never a path.
        if (!paths::isSafeFileName(name))
            throw PackageFormError(QStringLiteral("附件文件名无效：") + name);
        ColumnValues values = ColumnsFromLists(PieceText(pieces, 4, what), pieces.at(5), what);
        const QString source = PieceText(pieces, 6, what);

        paths::makeOwnerOnlyFolder(folder);
        QString target = folder + '/' + name;
        const QByteArray bytes = source.isEmpty() ? QByteArray() : readWholeFile(source);
        const bool sameFile = !source.isEmpty() && isSameFile(source, target);
        const bool writes = !bytes.isEmpty() && !sameFile;
        if (writes && AttachmentNameTaken(folder, name)) {
            name = MakeStoredFileName(name);
            target = folder + '/' + name;
        }

        // The record names the file as it is stored and belongs to the saved bill.
        values.setOwned(QStringLiteral("filename"), name);
        values.setOwned(QStringLiteral("refermasterid"), run.masterKey);
        values.setOwned(QStringLiteral("referdetailid"), run.masterKey);
        values.setOwned(QStringLiteral("picfileid"), GetNextKey(run.connection, table));
        run.insertRow(table, values);

        if (bytes.isEmpty())
            return;
        if (writes)
            writeNewFile(target, bytes, files);
        if (*pictureFlag == 1) {
            const QStringList variants = MakeImageVariants(folder, name);
            // Copies of a file this save wrote go with it when the save fails; those of a file
            // that was already stored stay with that file.
            if (writes)
                files.add(variants);
        }
    });
}

} // namespace arap::save

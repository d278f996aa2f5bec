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

/// The size of a source that may be stored: only a plain file is an attachment (a folder or a
/// device is none), and it must open for reading.
qint64 readableSourceSize(const QString& path) {
    const QFileInfo info(path);
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        throw std::runtime_error((QStringLiteral("附件文件无法读取：") + path).toStdString());
    return info.size();
}

bool isSameFile(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

/// Copies `source` into a new owner-only file block by block (a file of gigabytes never sits in
/// memory); never replaces a file. The path is recorded first, so that a file left half written
/// is removed with the others.
void copyIntoNewFile(const QString& source, const QString& path, StoredFiles& files) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error((QStringLiteral("附件文件无法读取：") + source).toStdString());
    QFile out(path);
    if (!paths::openOwnerOnly(out, QIODevice::WriteOnly | QIODevice::NewOnly))
        throw std::runtime_error((QStringLiteral("附件文件无法写入：") + path).toStdString());
    files.add(path);
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(block.data(), block.size());
        if (n < 0)
            throw std::runtime_error((QStringLiteral("附件文件无法读取：") + source).toStdString());
        if (n == 0)
            break;
        if (out.write(block.constData(), n) != n)
            throw std::runtime_error((QStringLiteral("附件文件无法写入：") + path).toStdString());
    }
    if (!out.flush())
        throw std::runtime_error((QStringLiteral("附件文件无法写入：") + path).toStdString());
}

} // namespace

void SaveAttachmentRows(SaveRun& run, StoredFiles& files) {
    if (run.modalflag != 1 || run.billflag < 0 || run.billflag > 2 ||
        run.request.picfiledata.isEmpty())
        return;
    const QString folder = AttachmentFolder();
    const QString table = run.names.tableName(QStringLiteral("aa_picfile"));

    for (const AttachmentRow& row : run.request.picfiledata) {
        QString name = row.filename;
        // The stored name is a bare name inside the attachment folder, never a path.
        if (!paths::isSafeFileName(name))
            throw RequestFormError(QStringLiteral("附件文件名无效：") + name);
        ColumnValues values = ColumnsOf(row.values, GivenColumns::Insert);
        const QString& source = row.filepath;

        paths::makeOwnerOnlyFolder(folder);
        QString target = folder + '/' + name;
        const bool hasContent = !source.isEmpty() && readableSourceSize(source) > 0;
        const bool sameFile = !source.isEmpty() && isSameFile(source, target);
        const bool writes = hasContent && !sameFile;
        if (writes && (!FitsAttachmentFolder(name) || AttachmentNameTaken(folder, name))) {
            name = MakeStoredFileName(name);
            target = folder + '/' + name;
        }

        // The record names the file as it is stored and belongs to the saved bill.
        values.setOwned(QStringLiteral("filename"), name);
        values.setOwned(QStringLiteral("refermasterid"), run.masterKey);
        values.setOwned(QStringLiteral("referdetailid"), run.masterKey);
        values.setOwned(QStringLiteral("picfileid"), GetNextKey(run.connection, table));
        run.insertRow(table, values);

        if (!hasContent)
            continue;
        if (writes)
            copyIntoNewFile(source, target, files);
        if (row.showflag == 1) {
            const QStringList variants = MakeImageVariants(folder, name);
            // Copies of a file this save wrote go with it when the save fails; those of a file
            // that was already stored stay with that file.
            if (writes)
                files.add(variants);
        }
    }
}

} // namespace arap::save

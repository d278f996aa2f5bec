#include "data/AttachmentStore.h"
#include "data/ImageVariants.h"
#include "data/KeyAllocator.h"
#include "data/Refusal.h"
#include "data/SaveRun.h"
#include "platform/sys/FileBytes.h"
#include "platform/sys/LiveDataFiles.h"
#include "platform/sys/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace arap::save {

namespace {

/// The failure of a source that cannot be read, with the system's reason when there is one.
[[noreturn]] void failUnreadable(const QString& source, const QString& reason) {
    throw std::runtime_error((QStringLiteral("附件文件无法读取：") + source +
                              (reason.isEmpty() ? QString() : " (" + reason + ')'))
                                 .toStdString());
}

/// The size of a source that may be stored: only a plain file is an attachment (a folder or a
/// device is none), and it must open for reading.
qint64 readableSourceSize(const QString& path) {
    const QFileInfo info(path);
    if (const std::optional<FileReadError> why = NotAPlainFile(path))
        failUnreadable(path, QString::fromStdString(why->what()));
    QFile file(path);
    QString reason;
    if (!OpenForReading(file, &reason))
        failUnreadable(path, reason);
    return info.size();
}

bool isSameFile(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

/// Copies `source` into a new owner-only file (never replacing one) and records it as written.
void copyIntoNewFile(const QString& source, const QString& path, StoredFiles& files) {
    QString unreadable;
    if (!paths::copyToNewOwnerOnlyFile(source, path, &unreadable)) {
        if (!unreadable.isEmpty())
            failUnreadable(source, unreadable);
        throw std::runtime_error((QStringLiteral("附件文件无法写入：") + path).toStdString());
    }
    files.add(path);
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

        // A file that went after it was attached (another program's start, the operator) is
        // never passed over: the bill would be saved without it and nobody told.
        if (!source.isEmpty() && !QFileInfo::exists(source) && !QFileInfo(source).isSymLink())
            throw Refusal(MissingAttachmentText(source));
        if (const QString refusal = paths::LiveDataFileRefusal(source); !refusal.isEmpty())
            throw Refusal(refusal);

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

/*
 * Turns the data of an attachment row (stored name, type, mark, size) into what the windows need:
 * a size text, a path, an icon, a viewer kind or an exported copy. Names taken from data pass
 * paths::isSafeFileName before they are joined to a folder, and a refused name gives an empty path
 * that callers must test. Apart from writing pictures and exporting, the functions only compute or
 * look whether a file exists.
 */
#include "attachments/AttachmentFiles.h"

#include "data/AttachmentStore.h"
#include "data/ErrorLog.h"
#include "data/FolderHelpers.h"
#include "data/Globals.h"
#include "platform/sys/FileBytes.h"
#include "platform/sys/LiveDataFiles.h"
#include "platform/sys/Paths.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace arap {

namespace {

/// "1234567" → "1,234,567".
QString groupThousands(QString digits) {
    // Works from the right so that earlier insertions do not shift later ones: "1234567" gets a
    // comma at 4, then at 1. Stopping at 0 keeps a leading comma off "123". The digits must carry
    // no sign; negative sizes have already returned as plain bytes.
    for (int at = int(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return digits;
}

} // namespace

QString FormatFileSize(qint64 bytes) {
    static constexpr qint64 K = 1024, M = K * 1024, G = M * 1024;
    if (bytes < K)
        return QString::number(bytes) + QStringLiteral(" B");
    // Chosen from the unrounded count, so 1048575 bytes stay in K and come out as "1,024.00 K",
    // not "1.00 M".
    const qint64 divisor = bytes < M ? K : bytes < G ? M : G;
    const QString unit = bytes < M   ? QStringLiteral(" K")
                         : bytes < G ? QStringLiteral(" M")
                                     : QStringLiteral(" G");
    // Hundredths in integers: no binary fraction can turn a half into a little less.
    const __int128 scaled = __int128(bytes) * 100;
    // The product is 128 bits wide because bytes * 100 would overflow a qint64 from about 92 PB
    // on. The division drops the rest, which the next step rounds: 1152 bytes give 115200 / 1024 =
    // 112 with 512 left, exactly half, so 113 and "1.13 K".
    qint64 hundredths = qint64(scaled / divisor);
    if ((scaled % divisor) * 2 >= divisor)
        ++hundredths;
    // Padded to two digits, so 105 hundredths read "1.05" and not "1.5".
    const QString decimals = QStringLiteral("%1").arg(hundredths % 100, 2, 10, QLatin1Char('0'));
    return groupThousands(QString::number(hundredths / 100)) + QLatin1Char('.') + decimals + unit;
}

bool IsPictureExtension(const QString& extension) {
    static const QString list =
        QStringLiteral("*.png_old;*.gif;*.png;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf;*.tif;*.tiff");
    // The empty text needs its own test, since every string contains it.
    return !extension.isEmpty() && list.contains(extension.toLower());
}

QString BareNameOf(const QString& path) {
    // Without a separator both searches give -1, so mid(0) keeps the whole text; a path ending in
    // a separator gives an empty name.
    return path.mid(qMax(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
}

QString ExtensionOf(const QString& path) {
    const QString name = BareNameOf(path);
    // Searched in the bare name only, so a dot in a folder name, as in "a.b/c", is not taken for
    // an extension.
    const int dot = name.lastIndexOf('.');
    return dot < 0 ? QString() : name.mid(dot);
}

QString StoredAttachmentPath(const QString& storedName, const QString& prefix) {
    const QString name = prefix + storedName;
    // The stored name is tested apart from the joined one: an empty name with the prefix "l_"
    // would otherwise become the file name "l_".
    if (storedName.isEmpty() || !paths::isSafeFileName(name))
        return QString();
    return AttachmentFolder() + QLatin1Char('/') + name;
}

QString FileTypeIconFolder() {
    return ProgramFolder + QStringLiteral("/Filetype");
}

bool SavePictureOwnerOnly(const QImage& picture, const QString& path, const char* format) {
    QFile file(path);
    if (!paths::makeOwnerOnlyFolder(QFileInfo(path).absolutePath()) ||
        !paths::openOwnerOnly(file, QIODevice::WriteOnly))
        return false;
    // The flush brings out write errors still held in the buffer, such as a full disk, before
    // success is reported. On failure the partly written file is removed.
    if (picture.save(&file, format) && file.flush())
        return true;
    file.remove();
    return false;
}

QString GalleryPictureFile(int showflag, const QString& filetype, const QString& storedName) {
    const QString icons = FileTypeIconFolder() + QLatin1Char('/');
    QString first;
    if (showflag == 1) {
        first = StoredAttachmentPath(storedName, QStringLiteral("l_"));
    } else {
        const QString type = filetype.toLower();
        const QString icon =
            type == QLatin1String(".ini") ? QStringLiteral(".txt.png") : type + ".png";
        // The type comes from the row, so the name built from it is checked like a stored name;
        // ".PDF" becomes ".pdf.png". A refused name leaves `first` empty and the generic icon is
        // tried.
        if (paths::isSafeFileName(icon))
            first = icons + icon;
    }
    if (!first.isEmpty() && QFileInfo(first).isFile())
        return first;
    const QString generic = icons + QStringLiteral(".new.png");
    return QFileInfo(generic).isFile() ? generic : QString();
}

const QStringList& MediaFileTypes() {
    static const QStringList types{".MP4", ".AVI", ".OGG", ".WEBM", ".SWF", ".MP3", ".AAC", ".WAV"};
    return types;
}

bool IsMediaType(const QString& filetype) {
    return MediaFileTypes().contains(filetype.toUpper());
}

AttachmentViewerKind ViewerKindOf(int showflag, const QString& filetype) {
    // The mark is tested before the type, so a row marked as a picture opens as one even when its
    // type is ".PDF".
    if (showflag == 1)
        return AttachmentViewerKind::Picture;
    if (filetype.toUpper() == QLatin1String(".PDF"))
        return AttachmentViewerKind::Pdf;
    if (IsMediaType(filetype))
        return AttachmentViewerKind::Media;
    return AttachmentViewerKind::ExportOnly;
}

QString ExportFileCopy(const QString& source, const QString& target, const QString& logCode) {
    // Checked before anything touches the target, because the copy replaces a file already there.
    if (const QString refusal = paths::LiveDataFileRefusal(target); !refusal.isEmpty())
        return QStringLiteral("导出失败！\n") + refusal;
    QString why;
    QString unreadable;
    // An empty source skips the file check and is reported as missing below. A source that exists
    // but is not a plain file goes on to CopyReplacing, whose failure then supplies the reason.
    const std::optional<FileReadError> notAFile =
        source.isEmpty() ? std::nullopt : NotAPlainFile(source);
    if (source.isEmpty() || (notAFile && notAFile->missing()))
        why = QStringLiteral("导出的文件不存在：") + source;
    else if (!CopyReplacing(source, target, &unreadable))
        why = unreadable.isEmpty()
                  ? QStringLiteral("文件无法复制到：") + target
                  : QStringLiteral("导出的文件无法读取：") + source + " (" + unreadable + ')';
    if (why.isEmpty())
        return QString();
    // The paths and the cause go to the log alone; the operator gets the short text.
    WriteErrorLog(logCode, why);
    return QStringLiteral("导出失败！");
}

} // namespace arap

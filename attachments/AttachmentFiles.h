#pragma once
#include <QImage>
#include <QString>
#include <QStringList>

// What every attachment window knows about attachment files: names, sizes, kinds, where the
// stored copy and the icons lie, and how a picture is read without trusting its header.

namespace arap {

/// The size text an attachment row keeps: up to 1023 (negatives included) "N B", then the
/// count in K, M or G with "#,##0.00" (comma grouping, point decimals, halves away from zero,
/// whatever the locale) and the unit after one blank. The unit is chosen before rounding.
QString FormatFileSize(qint64 bytes);

/// True when the extension (with its dot, any case) occurs anywhere in
/// "*.png_old;*.gif;*.png;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf;*.tif;*.tiff"; so ".jpe" passes
/// and the empty text never does.
bool IsPictureExtension(const QString& extension);

/// The extension of the last name of `path`, from its last "." on, in its own case; empty when
/// the name has no ".".
QString ExtensionOf(const QString& path);

/// The last name of `path` (after its last "/" or "\").
QString BareNameOf(const QString& path);

/// The stored copy `storedName` with `prefix` ("", "l_", "s_", "m_", "u_") in the attachment
/// folder; empty when the name taken from data is no bare name, so nothing outside the folder is
/// ever read, written or deleted.
QString StoredAttachmentPath(const QString& storedName, const QString& prefix = QString());

/// Writes `picture` as a new owner-only file `path` in `format` ("PNG", "JPG"), its folder made
/// owner-only first; false (and no file left) when anything fails.
bool SavePictureOwnerOnly(const QImage& picture, const QString& path, const char* format);

/// The file-type icon folder "Filetype" under the program folder.
QString FileTypeIconFolder();

/// The picture a gallery item shows, the first of its candidates that exists: for a picture
/// (`showflag` 1) its "l_" copy, else the icon named by the lower-cased type (".ini" takes
/// ".txt.png"); then ".new.png". Empty when none exists.
QString GalleryPictureFile(int showflag, const QString& filetype, const QString& storedName);

/// The window an attachment opens in.
enum class AttachmentViewerKind { Picture, Pdf, Media, ExportOnly };

/// The viewer for an attachment: a picture by its mark, ".PDF" and the media types by the
/// upper-cased type compared whole, everything else only by export.
AttachmentViewerKind ViewerKindOf(int showflag, const QString& filetype);

/// The media types the player lists, upper case: ".MP4", ".AVI", ".OGG", ".WEBM", ".SWF",
/// ".MP3", ".AAC", ".WAV".
const QStringList& MediaFileTypes();
bool IsMediaType(const QString& filetype);

/// The export of an attachment file: copies `source` to `target` (CopyReplacing of
/// data/FolderHelpers.h). Returns the
/// empty text, or "导出失败！" when the source is missing or the copy failed, which is logged
/// under `logCode`; a `target` that is a live data file of the process gets "导出失败！" with
/// its refusal below (platform/sys/LiveDataFiles.h), unlogged. Any thread.
QString ExportFileCopy(const QString& source, const QString& target, const QString& logCode);

} // namespace arap

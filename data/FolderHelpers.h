#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace arap {
class MemTable;
namespace db {
class Connection;
}

/// Copies a folder with its files and subfolders into `target` (created when missing),
/// replacing files of the same name; files only in the target stay. Folders it makes and the
/// files it writes are owner-only. A missing source does nothing. A link of the source is copied
/// as what it points to (a file or a folder, wherever it lies), under the link's name; a link of
/// the target is replaced, never written through. An entry that fails is passed over and the
/// walk goes on; returns one text for each: "无法读取文件：<path> (<reason>)" for a file or
/// folder of the source it could not read, with the system's reason (FileReadFailureReason of
/// platform/sys/FileBytes.h: a link to nothing is "文件不存在", a device or pipe is not read; a
/// link to a folder being copied, or into the copy, is "链接指向正在复制的文件夹"), or
/// "无法写入文件：<path>" for a copy it could not write. Empty when everything was copied.
QStringList CopyFolder(const QString& source, const QString& target);

/// Deletes the contents of a folder, which itself stays. The empty text and a missing folder do
/// nothing. Hidden subfolders (names starting with ".") and read-only files stay, and so do the
/// entries directly in the folder whose names `keep` accepts; a link is removed as a link
/// without touching what it points to. Failures of single entries are skipped.
void EmptyFolder(const QString& folder, const std::function<bool(const QString& name)>& keep = {});

/// This run's own folder inside the work folder `workFolder` ("T_Paste", "T_Camera",
/// "T_Video") of the program folder: a held folder (platform/sys/HeldFolder.h) made on first
/// use and held until the program ends, so another program's start, which empties the work
/// folders of all but held folders, leaves the files this run put there. Made again when it
/// was taken away meanwhile. Any thread. Throws std::runtime_error when it cannot be made.
QString RunWorkFolder(const QString& workFolder);

/// Copies `source` to `target`, replacing a file there only once the copy is complete (the
/// copy is written beside it first, a paths::OwnerOnlyScratch). The new file is owner-only from
/// its first byte whatever the umask or the source's mode. False when anything failed; `target`
/// is then as it was. When `source` could not be read, `readFailure` (when given) says why
/// (FileReadFailureReason of platform/sys/FileBytes.h).
bool CopyReplacing(const QString& source, const QString& target, QString* readFailure = nullptr);

/// Runs one statement that returns no rows on the caller's connection; errors propagate.
void ExecSqlText(db::Connection& connection, const QString& sql, const QVariantList& params = {});

/// Runs one select on the caller's connection into `target`; errors propagate.
void OpenSqlText(db::Connection& connection, MemTable& target, const QString& sql,
                 const QVariantList& params = {});

} // namespace arap

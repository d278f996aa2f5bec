#pragma once
#include <QString>
#include <QStringList>

namespace arap {

/// The attachment folder "MyFile" under the program folder (no trailing separator).
QString AttachmentFolder();

/// The refusal of a save whose attachment source `source` (its path) no longer exists.
QString MissingAttachmentText(const QString& source);

/// A new unique stem for a stored file: one clock reading as "yyyymmdd", "_" and "hhmmsszzz",
/// then "_" and the first 19 hexadecimal digits (upper case) of a new GUID; 38 characters.
QString MakeFileStamp();

/// The longest extension a stored name keeps, its dot included.
constexpr qsizetype kStoredExtensionLength = 16;

/// A new stored name for an attachment: MakeFileStamp followed by the extension of `sourceName`
/// in lower case with its dot (nothing when it has none), cut to kStoredExtensionLength
/// characters. Always a bare name.
QString MakeStoredFileName(const QString& sourceName);

/// False when `name` or the names of its reduced copies are too long for the file system.
bool FitsAttachmentFolder(const QString& name);

/// True when `name` or one of its reduced copies ("u_", "l_", "s_", "m_" in front) is already in
/// `folder`: writing there would replace another attachment's file.
bool AttachmentNameTaken(const QString& folder, const QString& name);

/// The files one save has written into the attachment folder (stored files and their reduced
/// copies). A save that fails removes them again; one that commits keeps them.
class StoredFiles {
public:
    void add(const QString& path) { paths_ << path; }
    void add(const QStringList& paths) { paths_ << paths; }
    const QStringList& paths() const { return paths_; }
    /// Removes every recorded file that exists; never throws.
    void removeAll() noexcept;
    /// Forgets the recorded files, which stay (after a commit).
    void keep() { paths_.clear(); }

private:
    QStringList paths_;
};

} // namespace arap

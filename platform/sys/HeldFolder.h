#pragma once
#include <QString>

namespace arap {

/// A folder of its own inside a folder that several users share (runs of this process, other
/// programs on the same program folder), held for as long as the object lives. Its lock file
/// beside it ("<name>.lock") carries a lock between processes that RemoveUnheld tests, so
/// nobody empties what a live run has put there, while what a run that never cleaned up (a
/// killed program) left goes with the next RemoveUnheld.
class HeldFolder {
public:
    /// Makes `parent` when missing and in it a new folder "<use>-<32 hex digits>" with its
    /// lock file, both owner-only whatever the umask, and holds it. `use` is lower-case
    /// letters. Throws std::runtime_error when the folder cannot be made.
    HeldFolder(const QString& parent, const QString& use);
    /// Removes the folder with everything in it (links as links), then its lock file.
    ~HeldFolder();
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    /// The folder, without a trailing separator.
    QString path() const { return path_; }

    /// Whether `fileName` names a held folder or its lock file.
    static bool IsHeldFolderName(const QString& fileName);

    /// Removes from `parent` every held folder that nobody holds any more, with its lock file:
    /// each lock is taken first, so a holder can neither be running nor come back to it. Held
    /// folders stay, and so do entries of other names. A missing parent does nothing; failures
    /// of single entries are skipped.
    static void RemoveUnheld(const QString& parent);

private:
    QString path_;
    int lockFile_ = -1;
};

} // namespace arap

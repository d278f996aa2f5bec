#pragma once
#include <QString>

namespace arap::paths {

enum class LockKind { Shared, Exclusive };

/// How taking a lock ended.
enum class LockResult {
    Taken,
    /// Another opening of the file holds it (another program, or another holder in this one).
    HeldElsewhere,
    /// The file system takes no locks: a network share that does not pass them on.
    NotWorking,
};

/// Locks the whole open file `fd` for this opening of it: an open-file-description lock, so two
/// openings exclude each other in one process as in two, and the lock goes when the opening is
/// closed or its process ends, however it ends. Waits while another holds it when `wait`.
LockResult LockWholeFile(int fd, LockKind kind, bool wait);

/// The text a folder whose file system takes no locks is refused with: several computers could
/// otherwise write its data files at once.
QString LocksNotWorkingText(const QString& folder);

/// The text a folder on a file system whose locks stay on this computer is refused with: the
/// file system by name, and why several computers must not use the folder through it.
QString LocksStayLocalText(const QString& folder, const QString& fileSystem);

/// The refusal of `folder` before any lock is taken there: LocksStayLocalText when the mount
/// table (paths::MountTableFile) puts it on one of the FUSE file systems that keep their locks
/// on this computer (paths::LocalLocksFuseKinds: sshfs and the like), where taking a lock
/// succeeds but binds no program on another computer; empty otherwise, and when the table
/// cannot be read. Any thread.
QString LocksStayLocalRefusal(const QString& folder);

/// Tests of a share whose locks do not work: while set, every lock answers NotWorking.
void SetLocksNotWorkingForTests(bool notWorking);

} // namespace arap::paths

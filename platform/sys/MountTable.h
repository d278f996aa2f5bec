#pragma once
#include <QByteArray>
#include <QString>
#include <QVector>

#include <optional>

namespace arap::paths {

/// One line of the kernel's mount table (/proc/self/mountinfo): what is mounted (its source),
/// the folder it is mounted on, the file system's kind as the kernel names it ("ext4", "nfs4",
/// "fuse.sshfs", "fuse") and its options (the mount's, then the file system's), the kernel's
/// octal escapes (a blank is "\040") decoded.
struct MountEntry {
    QString source;
    QString mountPoint;
    QString kind;
    QString options;
};

/// The entries of a mount table's text in the kernel's mountinfo form, in its order; lines
/// that are not entries are skipped.
QVector<MountEntry> ParseMountTable(const QByteArray& text);

/// The entry that `path` (a file or folder; for one not made yet, the nearest folder there is)
/// lies on: of the entries whose folder holds the path, resolved through its links, the one of
/// the longest folder, and of those the one mounted last, which hides the others. Nothing when
/// no entry holds it.
std::optional<MountEntry> MountOf(const QString& path, const QVector<MountEntry>& table);

/// The FUSE file systems known to keep the locks taken through them on this computer alone:
/// they pass no lock on to the server, so a lock taken through one computer's mount is granted
/// again through another's, and two programs write one data file unlocked. The kernel keeps the
/// locks of every FUSE file system that does not handle them itself; sshfs (SFTP has no
/// locks), rclone, s3fs, gcsfuse, goofys, curlftpfs, httpdirfs, davfs2 and the desktop's gvfs
/// mounts (gvfsd-fuse, before it gvfs-fuse-daemon) do not.
const QStringList& LocalLocksFuseKinds();

/// The name of the file system of `entry` when it is one of LocalLocksFuseKinds, as the kernel
/// lists its mounts: "fuse.<name>" ("sshfs" for "fuse.sshfs"); a plain "fuse" mount of the
/// source "<name>#…" (sshfs and curlftpfs of older FUSE); "davfs2" for a plain "fuse" mount of
/// an http or https source, as davfs2 mounts. Empty for every other, a FUSE file system of this
/// computer with a plain "fuse" mount (ntfs-3g on an image file) among them.
QString LocalLocksFileSystem(const MountEntry& entry);

/// The mount table the program reads: "/proc/self/mountinfo", unless a test set another file.
QString MountTableFile();

/// Tests of a folder on a file system of another kind: makes MountTableFile answer `file` (a
/// text in the mountinfo form); the empty text gives the kernel's table back. Second
/// programs started by the test inherit it through the environment (ARAP_MOUNT_TABLE).
void SetMountTableForTests(const QString& file);

} // namespace arap::paths

#pragma once
#include <QString>

#include <optional>

namespace arap::paths {

/// Whether `path` (a file, or a folder; for one not made yet, the nearest folder there is) lies
/// on a file system through which programs on other computers may open the same files: NFS,
/// SMB/CIFS, FUSE (sshfs and the other shares it carries) or 9p, as statfs reports it, unless a
/// test set the answer.
bool OnNetworkFileSystem(const QString& path);

/// Tests of a program folder on a share: makes OnNetworkFileSystem answer `network` for every
/// path; std::nullopt gives the file system's own answer back.
void SetNetworkFileSystemForTests(std::optional<bool> network);

} // namespace arap::paths

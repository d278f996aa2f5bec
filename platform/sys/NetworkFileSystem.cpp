#include "platform/sys/NetworkFileSystem.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>

#include <sys/vfs.h>

namespace arap::paths {

namespace {

/// 0 as statfs says, 1 local, 2 network.
std::atomic_int testAnswer{0};

/// The file system kinds (statfs's f_type) of shares.
constexpr unsigned long kNetworkKinds[] = {
    0x6969,     // NFS
    0x517B,     // SMB
    0xFF534D42, // CIFS
    0xFE534D42, // SMB2
    0x65735546, // FUSE
    0x01021997, // 9p
};

} // namespace

bool OnNetworkFileSystem(const QString& path) {
    if (const int answer = testAnswer; answer != 0)
        return answer == 2;
    QFileInfo at(path);
    // A file not made yet is made in its folder.
    while (!at.exists() && at.absolutePath() != at.absoluteFilePath())
        at = QFileInfo(at.absolutePath());
    struct statfs fs {};
    if (::statfs(QFile::encodeName(at.absoluteFilePath()).constData(), &fs) != 0)
        return false;
    for (const unsigned long kind : kNetworkKinds)
        if ((static_cast<unsigned long>(fs.f_type) & 0xFFFFFFFFUL) == kind)
            return true;
    return false;
}

void SetNetworkFileSystemForTests(std::optional<bool> network) {
    testAnswer = !network ? 0 : *network ? 2 : 1;
}

} // namespace arap::paths

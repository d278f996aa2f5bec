/*
 * Asks statvfs for the space left on a folder's file system, unless a test has set a function that
 * answers instead.
 */
#include "platform/sys/FreeSpace.h"

#include <QFile>

#include <mutex>

#include <sys/statvfs.h>

namespace arap::paths {

namespace {
std::mutex freeBytesMutex;
std::function<std::optional<qint64>(const QString&)>& freeBytesAnswer() {
    static std::function<std::optional<qint64>(const QString&)> answer;
    return answer;
}
} // namespace

std::optional<qint64> FreeBytes(const QString& folder) {
    {
        const std::lock_guard lock(freeBytesMutex);
        // The function runs with the mutex held, so it must not itself call FreeBytes or
        // SetFreeBytesForTests.
        if (freeBytesAnswer())
            return freeBytesAnswer()(folder);
    }
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return std::nullopt;
    // Blocks times block size: 1000 blocks of 4096 give 4096000 bytes.
    return qint64(fs.f_bavail) * qint64(fs.f_frsize);
}

void SetFreeBytesForTests(std::function<std::optional<qint64>(const QString& folder)> freeBytes) {
    const std::lock_guard lock(freeBytesMutex);
    freeBytesAnswer() = std::move(freeBytes);
}

} // namespace arap::paths

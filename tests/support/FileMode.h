#pragma once
#include <QFile>
#include <QString>
#include <sys/stat.h>

namespace arap::test {

/// The permission bits of `path` (0777 mask); -1 when it cannot be read.
inline int FileMode(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

/// Runs a scope under the common umask 022, with which new files are readable by everyone, and
/// puts the process's own back afterwards.
class CommonUmask {
public:
    CommonUmask() : old_(::umask(022)) {}
    ~CommonUmask() { ::umask(old_); }
    CommonUmask(const CommonUmask&) = delete;
    CommonUmask& operator=(const CommonUmask&) = delete;

private:
    mode_t old_;
};

} // namespace arap::test

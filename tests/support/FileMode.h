#pragma once
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>
#include <sys/stat.h>

namespace arap::test {

/// The permission bits of `path` (0777 mask); -1 when it cannot be read.
inline int FileMode(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

/// Every file and folder in and below `folders` (hidden ones included, links not followed) that
/// group or others may read, write or enter, each as "<path> <octal mode>"; empty when none.
inline QStringList OpenToOthers(const QStringList& folders) {
    QStringList open;
    auto check = [&](const QString& path) {
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISLNK(st.st_mode) &&
            (st.st_mode & 077))
            open << path + ' ' + QString::number(st.st_mode & 0777, 8);
    };
    for (const QString& folder : folders) {
        check(folder);
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            check(it.next());
    }
    return open;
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

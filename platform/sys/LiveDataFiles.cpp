#include "platform/sys/LiveDataFiles.h"

#include "platform/sys/FileBytes.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace arap::paths {

namespace {

struct Noted {
    dev_t device = 0;
    ino_t inode = 0;
    QByteArray name;
};

std::mutex notedMutex;
quint64 lastId = 0;
// Never destroyed: a connection may close late in the process's exit.
std::map<quint64, Noted>& noted() {
    static auto* files = new std::map<quint64, Noted>;
    return *files;
}

bool sameFile(const QByteArray& name, const struct stat& file) {
    struct stat st {};
    return ::stat(name.constData(), &st) == 0 && st.st_dev == file.st_dev &&
           st.st_ino == file.st_ino;
}

} // namespace

LiveDataFile::LiveDataFile(const QString& sqliteName) {
    Noted file;
    file.name = QFile::encodeName(sqliteName);
    struct stat st {};
    // A database in memory, or a temporary one, has no file of its own.
    if (file.name.isEmpty() || ::stat(file.name.constData(), &st) != 0)
        return;
    file.device = st.st_dev;
    file.inode = st.st_ino;
    std::lock_guard lock(notedMutex);
    id_ = ++lastId;
    noted().emplace(id_, std::move(file));
}

LiveDataFile::~LiveDataFile() {
    if (id_ == 0)
        return;
    std::lock_guard lock(notedMutex);
    noted().erase(id_);
}

bool IsLiveDataFile(const QString& path) {
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    // Looked at outside the lock, which SQLite's close of a connection waits for (the note goes
    // with the connection): a stat of a file on a share that has gone away may take minutes.
    std::vector<Noted> files;
    {
        std::lock_guard lock(notedMutex);
        files.reserve(noted().size());
        for (const auto& [id, file] : noted())
            files.push_back(file);
    }
    // The pool keeps several connections to one file.
    std::vector<QByteArray> looked;
    for (const Noted& file : files) {
        // A file's logs lie beside it, on its device.
        if (file.device != st.st_dev)
            continue;
        if (file.inode == st.st_ino)
            return true;
        if (std::find(looked.begin(), looked.end(), file.name) != looked.end())
            continue;
        looked.push_back(file.name);
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            if (sameFile(file.name + suffix, st))
                return true;
    }
    return false;
}

QString LiveDataFileText(const QString& path) {
    return FileReadFailureReason(LiveDataFileError, false) + QStringLiteral("：") +
           QDir::toNativeSeparators(path);
}

QString LiveDataFileRefusal(const QString& path) {
    return IsLiveDataFile(path) ? LiveDataFileText(path) : QString();
}

LiveDataFileRefused::LiveDataFileRefused(const QString& path)
    : std::runtime_error(LiveDataFileText(path).toStdString()) {}

void RefuseLiveDataFile(const QString& path) {
    if (IsLiveDataFile(path))
        throw LiveDataFileRefused(path);
}

} // namespace arap::paths

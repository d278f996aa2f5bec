#include "tests/support/ModeWatch.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace arap::test {

struct ModeWatch::State {
    struct File {
        /// Made while watched: its mode is the one it was made with, never set later.
        bool made = false;
        /// Bytes written into it while watched, or there before.
        bool written = false;
    };

    int fd = -1;
    std::map<int, QString> folders;
    std::thread reader;
    std::atomic_bool stop{false};
    std::mutex mutex;
    bool ended = false;
    /// The files touched while watched, by path.
    std::map<QString, File> files;
    /// Files on their way from one name to another, by the event's cookie.
    std::map<uint32_t, File> moving;
    /// Every name that stands in a watched folder.
    std::set<QString> present;
    /// The name a rename just put a file over: the replaced file's own change may follow.
    QString justReplaced;
    QStringList faults;
    QStringList appeared;
    std::set<QString> openSeen;

    /// Notes a mode of `path` that others may use, once per file.
    void checkNow(const QString& path, const char* when) {
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
            !(st.st_mode & 077) || openSeen.count(path))
            return;
        openSeen.insert(path);
        faults << path + QStringLiteral(": ") + QString::number(st.st_mode & 0777, 8) + ' ' +
                      QLatin1String(when);
    }

    void handle(const inotify_event& e) {
        if (e.mask & IN_Q_OVERFLOW) {
            faults << QStringLiteral("events lost: the watch cannot tell");
            return;
        }
        const auto folder = folders.find(e.wd);
        if (folder == folders.end() || e.len == 0 || (e.mask & IN_ISDIR))
            return;
        const QString path = folder->second + '/' + QFile::decodeName(e.name);
        const QString replaced = justReplaced;
        justReplaced.clear();
        if (e.mask & IN_CREATE) {
            files[path] = {.made = true};
            present.insert(path);
            appeared << path;
            checkNow(path, "as it appeared");
        } else if (e.mask & IN_MODIFY) {
            files[path].written = true;
        } else if (e.mask & IN_MOVED_FROM) {
            const auto it = files.find(path);
            // A file that was there before the watch holds what it held.
            moving[e.cookie] = it != files.end() ? it->second : File{.written = true};
            if (it != files.end())
                files.erase(it);
            present.erase(path);
        } else if (e.mask & IN_MOVED_TO) {
            const auto it = moving.find(e.cookie);
            files[path] = it != moving.end() ? it->second : File{.written = true};
            if (it != moving.end())
                moving.erase(it);
            if (present.count(path))
                justReplaced = path;
            present.insert(path);
            appeared << path;
            checkNow(path, "as it took its name");
        } else if (e.mask & IN_ATTRIB) {
            const auto it = files.find(path);
            if (replaced != path && it != files.end() && (it->second.made || it->second.written))
                faults << path + QStringLiteral(": mode set after it was ") +
                              (it->second.written ? "written" : "made");
            checkNow(path, "when its mode was set");
        } else if (e.mask & IN_DELETE) {
            files.erase(path);
            present.erase(path);
        }
    }

    /// Reads the events that are there; false when there were none.
    bool readEvents() {
        alignas(inotify_event) char buffer[64 * 1024];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        std::lock_guard lock(mutex);
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            handle(*e);
            at += ssize_t(sizeof(inotify_event) + e->len);
        }
        return true;
    }
};

ModeWatch::ModeWatch(const QStringList& folders) : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    for (const QString& folder : folders) {
        const QString clean = QDir::cleanPath(folder);
        const int wd = ::inotify_add_watch(s.fd, QFile::encodeName(clean).constData(),
                                           IN_CREATE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM |
                                               IN_MOVED_TO | IN_DELETE | IN_ONLYDIR);
        if (wd < 0)
            continue;
        s.folders[wd] = clean;
        for (const QString& name : QDir(clean).entryList(QDir::AllEntries | QDir::Hidden |
                                                         QDir::System | QDir::NoDotAndDotDot))
            s.present.insert(clean + '/' + name);
    }
    // Read as the events come, so that a file is looked at while it is new.
    s.reader = std::thread([&s] {
        while (!s.stop) {
            pollfd p{s.fd, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0)
                s.readEvents();
        }
    });
}

ModeWatch::~ModeWatch() {
    faults();
    ::close(state_->fd);
}

QStringList ModeWatch::faults() {
    State& s = *state_;
    if (!s.ended) {
        s.ended = true;
        s.stop = true;
        s.reader.join();
        // The writer's events are all queued by the time it returned.
        while (s.readEvents()) {
        }
        for (const auto& [path, file] : s.files)
            s.checkNow(path, "at the end");
    }
    return s.faults;
}

QStringList ModeWatch::appeared() const {
    return state_->appeared;
}

} // namespace arap::test

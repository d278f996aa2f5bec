#include "platform/ini/IniFile.h"
#include "platform/sys/OwnerOnlyScratch.h"
#include "platform/sys/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

namespace arap {

namespace {
bool isSectionLine(const QString& trimmed, QString* name) {
    if (trimmed.startsWith('[') && trimmed.contains(']')) {
        *name = trimmed.mid(1, trimmed.indexOf(']') - 1).trimmed();
        return true;
    }
    return false;
}

bool keyOf(const QString& line, QString* key, QString* value) {
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(';') || t.startsWith('#'))
        return false;
    const qsizetype eq = t.indexOf('=');
    if (eq <= 0)
        return false;
    *key = t.left(eq).trimmed();
    if (value) {
        QString v = t.mid(eq + 1).trimmed();
        if (v.size() >= 2 &&
            ((v.startsWith('"') && v.endsWith('"')) || (v.startsWith('\'') && v.endsWith('\''))))
            v = v.mid(1, v.size() - 2);
        *value = v;
    }
    return true;
}
QString lookupKey(const QString& section, const QString& key) {
    return section.toCaseFolded() + QChar('\n') + key.toCaseFolded();
}

/// What tells one state of a file from another: a rewrite through a new file changes the inode,
/// one in place the size or the modification time (nanoseconds).
struct IniFileStamp {
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modified = 0;
    bool operator==(const IniFileStamp&) const = default;
};

std::optional<IniFileStamp> stampOfIniFile(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return IniFileStamp{quint64(st.st_ino), qint64(st.st_size),
                        qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

/// The refusal of a file past the bound, naming the bound and the file.
QString tooLarge(const QString& path) {
    return QStringLiteral("设置文件超过%1 MB，不能读取：%2").arg(IniFile::kMaxFileBytes >> 20).arg(path);
}

std::atomic<int> iniParses{0};
std::atomic<int> iniWrites{0};

/// One writer's turn at a file: an exclusive lock on "<file>.lock" for as long as the object
/// lives. The lock belongs to this open file, not to the process, so threads of this program
/// wait for each other as other programs do; a writer that dies gives its turn up with it.
class WriteTurn {
public:
    explicit WriteTurn(const QString& path) : lockFile_(path + QStringLiteral(".lock")) {
        // The lock file sits with the settings in the program folder: nobody else's either.
        if (!paths::openOwnerOnly(lockFile_, QIODevice::ReadWrite))
            throw std::runtime_error("cannot open " + lockFile_.fileName().toStdString());
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        while (::fcntl(lockFile_.handle(), F_OFD_SETLKW, &lock) != 0)
            if (errno != EINTR)
                throw std::runtime_error("cannot lock " + lockFile_.fileName().toStdString());
    }

private:
    QFile lockFile_; ///< closing it ends the turn
};

/// Sets `key` of `section` in `lines`: the first line of that key in the section, else a new
/// line after the section's last key, else a new section at the end.
void setKey(QStringList& lines, const QString& section, const QString& key, const QString& value) {
    int sectionStart = -1;
    int sectionEnd = int(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        QString name;
        if (isSectionLine(lines[i].trimmed(), &name)) {
            if (sectionStart >= 0) {
                sectionEnd = i;
                break;
            }
            if (name.compare(section, Qt::CaseInsensitive) == 0)
                sectionStart = i;
        }
    }
    const QString newLine = key + '=' + value;
    if (sectionStart < 0) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QString();
        lines << '[' + section + ']' << newLine;
        return;
    }
    int lastKey = sectionStart;
    for (int i = sectionStart + 1; i < sectionEnd; ++i) {
        QString k;
        if (keyOf(lines[i], &k, nullptr)) {
            lastKey = i;
            if (k.compare(key, Qt::CaseInsensitive) == 0) {
                lines[i] = newLine;
                return;
            }
        }
    }
    lines.insert(lastKey + 1, newLine);
}

/// Removes the first line of `key` in `section`; false when there is none.
bool removeKey(QStringList& lines, const QString& section, const QString& key) {
    bool inSection = false;
    for (int i = 0; i < lines.size(); ++i) {
        QString name;
        if (isSectionLine(lines[i].trimmed(), &name)) {
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        QString k;
        if (inSection && keyOf(lines[i], &k, nullptr) && k.compare(key, Qt::CaseInsensitive) == 0) {
            lines.removeAt(i);
            return true;
        }
    }
    return false;
}
} // namespace

/// The lines of a file and what they say: the first value of every key, and the keys of every
/// section in file order (both by case-folded names).
struct IniFile::Parsed {
    QStringList lines;
    QHash<QString, QString> values;
    QHash<QString, QStringList> keys;
    QString refusal; ///< why a file that is there gave no lines

    explicit Parsed(QStringList fileLines, QString why = QString())
        : lines(std::move(fileLines)), refusal(std::move(why)) {
        QString section; // case-folded; keys before the first section belong to none
        bool inSection = false;
        for (const QString& line : lines) {
            QString name;
            if (isSectionLine(line.trimmed(), &name)) {
                section = name.toCaseFolded();
                inSection = true;
                continue;
            }
            QString k, v;
            if (!inSection || !keyOf(line, &k, &v))
                continue;
            const QString id = section + QChar('\n') + k.toCaseFolded();
            if (!values.contains(id)) // the first of repeated keys counts
                values.insert(id, v);
            keys[section] << k;
        }
    }
};

/// The last parse of each file the process read, with the state of the file it was made from: a
/// file read again unchanged (the start-up reads the configuration in many places) is not parsed
/// again.
struct IniFile::ParseCache {
    std::mutex lock;
    QHash<QString, std::pair<IniFileStamp, std::shared_ptr<const Parsed>>> files;

    static ParseCache& instance() {
        static ParseCache cache;
        return cache;
    }
    std::shared_ptr<const Parsed> find(const QString& path, const IniFileStamp& stamp) {
        const std::lock_guard<std::mutex> hold(lock);
        const auto found = files.constFind(path);
        return found != files.constEnd() && found->first == stamp ? found->second : nullptr;
    }
    void keep(const QString& path, const IniFileStamp& stamp, std::shared_ptr<const Parsed> p) {
        const std::lock_guard<std::mutex> hold(lock);
        files.insert(path, {stamp, std::move(p)});
    }
};

IniFile IniFile::Load(const QString& path) {
    IniFile file(path);
    file.loaded_ = file.parsed();
    return file;
}

std::shared_ptr<const IniFile::Parsed> IniFile::parsed() const {
    if (loaded_)
        return loaded_;
    const std::optional<IniFileStamp> before = stampOfIniFile(path_);
    if (!before)
        return std::make_shared<const Parsed>(QStringList());
    if (auto cached = ParseCache::instance().find(path_, *before))
        return cached;
    QString refusal;
    QStringList lines = readFileLines(&refusal);
    auto fresh = std::make_shared<const Parsed>(std::move(lines), std::move(refusal));
    ++iniParses;
    // A file that changed while it was read is parsed again next time.
    if (stampOfIniFile(path_) == before)
        ParseCache::instance().keep(path_, *before, fresh);
    return fresh;
}

int IniFile::parseCount() {
    return iniParses.load();
}

int IniFile::writeCount() {
    return iniWrites.load();
}

bool IniFile::exists() const {
    return QFileInfo::exists(path_);
}

QString IniFile::refusal() const {
    return parsed()->refusal;
}

QString IniFile::writeFailure() const {
    const QString why = refusal();
    return why.isEmpty() ? QStringLiteral("Unable to write to ") + path_ : why;
}

QStringList IniFile::readFileLines(QString* refusal) const {
    const QString unreadable = QStringLiteral("设置文件不能读取：") + path_;
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly)) {
        if (refusal && f.exists())
            *refusal = unreadable;
        return {};
    }
    // Read no further than one byte past the bound, whatever the file says its size is (a
    // file still growing, a device).
    const QByteArray bytes = f.read(kMaxFileBytes + 1);
    if (f.error() != QFileDevice::NoError) {
        if (refusal)
            *refusal = unreadable;
        return {};
    }
    if (bytes.size() > kMaxFileBytes) {
        if (refusal)
            *refusal = tooLarge(path_);
        return {};
    }
    QString text;
    if (bytes.startsWith("\xFF\xFE")) {
        auto dec = QStringDecoder(QStringDecoder::Utf16LE);
        text = dec(bytes.mid(2));
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.mid(3));
    } else {
        text = QString::fromUtf8(bytes);
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool IniFile::writeLines(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines)
        out += l.toUtf8() + "\r\n";
    // A file past the bound would read as none next time: the write that makes it is refused.
    if (out.size() > kMaxFileBytes)
        return false;
    // The file holds the mail and transfer settings: it is written into a file that is the
    // owner's alone from its creation and only then takes the name, so neither a new file
    // nor one that was left readable by others is ever open to them with the new contents.
    try {
        paths::OwnerOnlyScratch scratch(path_);
        QFile f;
        if (!f.open(scratch.fd(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle) ||
            f.write(out) != out.size() || !f.flush())
            return false;
        f.close();
        scratch.place(paths::Placing::Replacing);
        ++iniWrites;
    } catch (const std::runtime_error&) {
        return false;
    }
    auto now = std::make_shared<const Parsed>(lines);
    if (const std::optional<IniFileStamp> stamp = stampOfIniFile(path_))
        ParseCache::instance().keep(path_, *stamp, now);
    if (loaded_)
        loaded_ = std::move(now);
    return true;
}

QString IniFile::readString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
    const auto p = parsed();
    const auto found = p->values.constFind(lookupKey(section, key));
    return found == p->values.constEnd() ? defaultValue : *found;
}

bool IniFile::hasKey(const QString& section, const QString& key) const {
    return parsed()->values.contains(lookupKey(section, key));
}

QStringList IniFile::sectionKeys(const QString& section) const {
    return parsed()->keys.value(section.toCaseFolded());
}

bool IniFile::parseInteger(const QString& textIn, int* out) {
    const QString text = textIn.trimmed();
    if (text.isEmpty())
        return false;
    bool ok = false;
    qlonglong v = 0;
    QString body = text;
    bool negative = false;
    if (body.startsWith('-') || body.startsWith('+')) {
        negative = body.startsWith('-');
        body = body.mid(1);
    }
    if (body.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
        v = body.mid(2).toLongLong(&ok, 16);
    else if (body.startsWith('$'))
        v = body.mid(1).toLongLong(&ok, 16);
    else
        v = body.toLongLong(&ok, 10);
    if (!ok || body.isEmpty())
        return false;
    if (negative)
        v = -v;
    if (v < INT_MIN || v > INT_MAX)
        return false;
    *out = int(v);
    return true;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    int v = 0;
    return parseInteger(readString(section, key), &v) ? v : defaultValue;
}

bool IniFile::rewrite(const std::function<bool(QStringList&)>& change) {
    try {
        const WriteTurn turn(path_);
        // What the file holds now, not what this object or the cache read before the turn:
        // another writer may have put its keys there since.
        QString refusal;
        QStringList lines = readFileLines(&refusal);
        // A file that is there but cannot be read (or is past the bound) is not replaced by the
        // new keys alone: that would lose every other setting it holds.
        if (!refusal.isEmpty())
            return false;
        return !change(lines) || writeLines(lines);
    } catch (const std::runtime_error&) {
        return false;
    }
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    return writeStrings({{section, key, value}});
}

bool IniFile::writeStrings(const QList<IniEntry>& entries) {
    return rewrite([&entries](QStringList& lines) {
        for (const IniEntry& e : entries)
            setKey(lines, e.section, e.key, e.value);
        return true;
    });
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value) {
    return writeString(section, key, QString::number(value));
}

bool IniFile::deleteKey(const QString& section, const QString& key) {
    return rewrite([&section, &key](QStringList& lines) { return removeKey(lines, section, key); });
}

} // namespace arap

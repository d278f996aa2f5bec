#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace arap {

/// One key of a write and the value it takes.
struct IniEntry {
    QString section;
    QString key;
    QString value;
};

/// A Windows-style INI file: sections and keys found regardless of case. Every read looks at the
/// file anew (unless the object was made by Load) but parses it only when it changed since the
/// process last parsed it. Several programs (and threads) write one file: every write takes its
/// turn under a lock beside the file ("<file>.lock", owner-only), reads the file afresh under it,
/// changes only its own keys, keeping all other lines as they were, and puts the file back before
/// the next writer reads it; so no write is lost to another, and a write that answered true is
/// what the file holds until a later write changes those keys. Files are read and written as
/// UTF-8 (a UTF-16 file with a byte-order mark is read too).
class IniFile {
public:
    /// The most a settings file may hold. The program's own are a few KB (config.ini's longest
    /// values, the cloud-disk tokens and the publisher key, under 1 KB each; dialogs.ini one
    /// folder), so no real file comes near; a larger one is not read at all (its keys read as
    /// their defaults, as for a file that cannot be read, and no write replaces it), which
    /// keeps a read within some tens of MB and a fraction of a second.
    static constexpr qint64 kMaxFileBytes = qint64(1) << 20;

    explicit IniFile(const QString& path) : path_(path) {}

    /// Reads and parses the file once: the reads of the returned object answer from that parse
    /// (for loading many keys at once). Its writes, like every write, start from the file as it
    /// is then, never from that parse; afterwards its reads answer from the file as written.
    static IniFile Load(const QString& path);

    QString path() const { return path_; }
    bool exists() const;
    /// Why the file, which is there, reads as no keys, in the operator's words naming it
    /// ("设置文件超过1 MB，不能读取：…"); empty when it reads or is missing. Writes to such a file
    /// answer false and leave it as it is.
    QString refusal() const;
    /// What a write that answered false says: the refusal, else that the file cannot be
    /// written ("Unable to write to <path>").
    QString writeFailure() const;

    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue = QString()) const;
    /// Reads a whole number: decimal, or hexadecimal with "0x" or "$"; anything else (a trailing
    /// letter, an empty value) gives the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    bool hasKey(const QString& section, const QString& key) const;
    QStringList sectionKeys(const QString& section) const;

    /// Writes one key, creating the file and the section when missing. Returns false when the
    /// file cannot be written.
    bool writeString(const QString& section, const QString& key, const QString& value);
    /// Writes the keys of `entries` in one turn and one replacement of the file: all of them or,
    /// when it answers false, none.
    bool writeStrings(const QList<IniEntry>& entries);
    bool writeInteger(const QString& section, const QString& key, int value);
    bool deleteKey(const QString& section, const QString& key);

    /// The number parsing of readInteger, exposed for its tests.
    static bool parseInteger(const QString& text, int* out);
    /// How many times the process has read and parsed a file, for tests.
    static int parseCount();
    /// How many times the process has put a written file in place (one per write that
    /// answered true), for tests.
    static int writeCount();

    struct Parsed;
    struct ParseCache;

private:
    /// The file's lines; `refusal`, when given, says why a file that is there could not be
    /// read whole (empty for a missing one; both give no lines).
    QStringList readFileLines(QString* refusal = nullptr) const;
    /// The one road of every write: in the file's turn, `change` edits the lines as the file
    /// holds them now and answers whether anything is to be written.
    bool rewrite(const std::function<bool(QStringList&)>& change);
    bool writeLines(const QStringList& lines);
    std::shared_ptr<const Parsed> parsed() const;
    QString path_;
    std::shared_ptr<const Parsed> loaded_; ///< set by Load
};

} // namespace arap

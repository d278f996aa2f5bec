#pragma once
#include <QString>
#include <QStringList>
#include <memory>

namespace arap {

/// A Windows-style INI file: sections and keys found regardless of case. Every read looks at the
/// file anew (unless the object was made by Load) but parses it only when it changed since the
/// process last parsed it; every write rewrites one key, keeping all other lines of the file as
/// they were. Files are read and written as UTF-8 (a UTF-16 file
/// with a byte-order mark is read too).
class IniFile {
public:
    explicit IniFile(const QString& path) : path_(path) {}

    /// Reads and parses the file once: the reads of the returned object answer from that parse
    /// (for loading many keys at once), and its writes update the parse with the file.
    static IniFile Load(const QString& path);

    QString path() const { return path_; }
    bool exists() const;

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
    bool writeInteger(const QString& section, const QString& key, int value);
    bool deleteKey(const QString& section, const QString& key);

    /// The number parsing of readInteger, exposed for its tests.
    static bool parseInteger(const QString& text, int* out);
    /// How many times the process has read and parsed a file, for tests.
    static int parseCount();

    struct Parsed;
    struct ParseCache;

private:
    QStringList readLines() const;
    QStringList readFileLines() const;
    bool writeLines(const QStringList& lines);
    std::shared_ptr<const Parsed> parsed() const;
    QString path_;
    std::shared_ptr<const Parsed> loaded_; ///< set by Load
};

} // namespace arap

#include "platform/ini/IniFile.h"
#include "platform/sys/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>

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
} // namespace

/// The lines of a file and what they say: the first value of every key, and the keys of every
/// section in file order (both by case-folded names).
struct IniFile::Parsed {
    QStringList lines;
    QHash<QString, QString> values;
    QHash<QString, QStringList> keys;

    explicit Parsed(QStringList fileLines) : lines(std::move(fileLines)) {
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

IniFile IniFile::Load(const QString& path) {
    IniFile file(path);
    file.loaded_ = std::make_shared<const Parsed>(file.readLines());
    return file;
}

std::shared_ptr<const IniFile::Parsed> IniFile::parsed() const {
    return loaded_ ? loaded_ : std::make_shared<const Parsed>(readLines());
}

bool IniFile::exists() const {
    return QFileInfo::exists(path_);
}

QStringList IniFile::readLines() const {
    if (loaded_)
        return loaded_->lines;
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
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
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray out;
    for (const QString& l : lines)
        out += l.toUtf8() + "\r\n";
    if (f.write(out) != out.size() || !f.commit() || !paths::SetOwnerOnly(path_))
        return false;
    if (loaded_)
        loaded_ = std::make_shared<const Parsed>(lines);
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

bool IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    QStringList lines = readLines();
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
        return writeLines(lines);
    }
    int lastKey = sectionStart;
    for (int i = sectionStart + 1; i < sectionEnd; ++i) {
        QString k;
        if (keyOf(lines[i], &k, nullptr)) {
            lastKey = i;
            if (k.compare(key, Qt::CaseInsensitive) == 0) {
                lines[i] = newLine;
                return writeLines(lines);
            }
        }
    }
    lines.insert(lastKey + 1, newLine);
    return writeLines(lines);
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value) {
    return writeString(section, key, QString::number(value));
}

bool IniFile::deleteKey(const QString& section, const QString& key) {
    QStringList lines = readLines();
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
            return writeLines(lines);
        }
    }
    return true;
}

} // namespace arap

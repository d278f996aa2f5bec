#include "platform/sys/PdfTextFont.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QRawFont>
#include <QtEndian>
#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace arap {

namespace {

struct CodeGlyph {
    char32_t code;
    quint32 glyph;
};

/// Big-endian reads that answer nothing past the end of `bytes`: a damaged table gives no copy.
struct TableReader {
    const QByteArray& bytes;
    bool ok = true;
    quint32 at(qsizetype offset, int size) {
        if (offset < 0 || offset + size > bytes.size()) {
            ok = false;
            return 0;
        }
        const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + offset;
        return size == 2 ? qFromBigEndian<quint16>(p) : qFromBigEndian<quint32>(p);
    }
    quint32 u16(qsizetype offset) { return at(offset, 2); }
    quint32 u32(qsizetype offset) { return at(offset, 4); }
};

void put16(QByteArray& out, quint32 v) {
    out.append(char(v >> 8 & 0xff)).append(char(v & 0xff));
}

void put32(QByteArray& out, quint32 v) {
    put16(out, v >> 16);
    put16(out, v & 0xffff);
}

/// The Unicode map of a `cmap` table (its format 12 subtable, else its format 4 one), sorted by
/// character, and its format 14 subtable (variation sequences) as it is. Nothing when the table
/// has neither map or is damaged.
std::optional<std::vector<CodeGlyph>> unicodeMap(const QByteArray& cmap, QByteArray* variations) {
    TableReader r{cmap};
    const quint32 count = r.u16(2);
    qsizetype format4 = -1, format12 = -1;
    for (quint32 i = 0; i < count && r.ok; ++i) {
        const quint32 platform = r.u16(4 + 8 * i), encoding = r.u16(6 + 8 * i);
        const qsizetype offset = r.u32(8 + 8 * i);
        const quint32 format = r.u16(offset);
        const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        if (unicode && format == 12 && format12 < 0)
            format12 = offset;
        else if (unicode && format == 4 && format4 < 0)
            format4 = offset;
        else if (platform == 0 && format == 14)
            *variations = cmap.mid(offset, r.u32(offset + 2));
    }
    std::vector<CodeGlyph> map;
    if (format12 >= 0) {
        const quint32 groups = r.u32(format12 + 12);
        for (quint32 g = 0; g < groups && r.ok; ++g) {
            const qsizetype at = format12 + 16 + 12 * qsizetype(g);
            const quint32 first = r.u32(at), last = r.u32(at + 4), glyph = r.u32(at + 8);
            if (last < first || last > 0x10ffff || glyph + (last - first) > 0xffff)
                return std::nullopt;
            for (quint32 c = first; c <= last; ++c)
                map.push_back({char32_t(c), glyph + (c - first)});
        }
    } else if (format4 >= 0) {
        const qsizetype segments = r.u16(format4 + 6) / 2;
        const qsizetype ends = format4 + 14, starts = ends + 2 * segments + 2;
        const qsizetype deltas = starts + 2 * segments, ranges = deltas + 2 * segments;
        for (qsizetype s = 0; s < segments && r.ok; ++s) {
            const quint32 first = r.u16(starts + 2 * s), last = r.u16(ends + 2 * s);
            const quint32 delta = r.u16(deltas + 2 * s), range = r.u16(ranges + 2 * s);
            for (quint32 c = first; c <= last && c != 0xffff && r.ok; ++c) {
                quint32 glyph = c;
                if (range != 0) {
                    glyph = r.u16(ranges + 2 * s + range + 2 * (c - first));
                    if (glyph == 0)
                        continue;
                }
                glyph = (glyph + delta) & 0xffff;
                if (glyph != 0)
                    map.push_back({char32_t(c), glyph});
            }
        }
    } else {
        return std::nullopt;
    }
    if (!r.ok)
        return std::nullopt;
    std::sort(map.begin(), map.end(),
              [](const CodeGlyph& a, const CodeGlyph& b) { return a.code < b.code; });
    return map;
}

/// How much a character belongs to Chinese text: ideographs and full-width forms before CJK
/// punctuation before everything else. Of the characters that share a glyph, the text map
/// should name the one that ranks highest.
int chineseTextRank(char32_t c) {
    if ((c >= 0x3400 && c <= 0x4dbf) || (c >= 0x4e00 && c <= 0x9fff) ||
        (c >= 0xff01 && c <= 0xff5e) || (c >= 0x20000 && c <= 0x3ffff))
        return 2;
    if (c >= 0x3000 && c <= 0x303f)
        return 1;
    return 0;
}

/// `map` without the characters that would take a glyph's place in a PDF's text map from a
/// character Chinese text uses: for each glyph, every character below the highest-ranking one
/// that shares it (the lowest of that rank). Characters above it never reach the text map and
/// stay.
std::vector<CodeGlyph> withoutLowerSharers(const std::vector<CodeGlyph>& map) {
    quint32 glyphs = 0;
    for (const CodeGlyph& m : map)
        glyphs = std::max(glyphs, m.glyph + 1);
    // For each glyph, the character its text should be; the map runs by character, so the
    // first of a rank is its lowest.
    std::vector<char32_t> named(glyphs, char32_t(-1));
    for (const CodeGlyph& m : map) {
        char32_t& n = named[m.glyph];
        if (n == char32_t(-1) || chineseTextRank(m.code) > chineseTextRank(n))
            n = m.code;
    }
    std::vector<CodeGlyph> kept;
    kept.reserve(map.size());
    for (const CodeGlyph& m : map)
        if (m.code >= named[m.glyph])
            kept.push_back(m);
    return kept;
}

/// A `cmap` table of `map` (sorted by character) as one Windows UCS-4 subtable, with the
/// variation sequences of the original when it had them.
QByteArray cmapTable(const std::vector<CodeGlyph>& map, const QByteArray& variations) {
    QByteArray groups;
    quint32 count = 0;
    for (std::size_t i = 0; i < map.size();) {
        std::size_t j = i + 1;
        while (j < map.size() && map[j].code == map[j - 1].code + 1 &&
               map[j].glyph == map[j - 1].glyph + 1)
            ++j;
        put32(groups, map[i].code);
        put32(groups, map[j - 1].code);
        put32(groups, map[i].glyph);
        ++count;
        i = j;
    }
    QByteArray out;
    const quint32 subtables = variations.isEmpty() ? 1 : 2;
    put16(out, 0);
    put16(out, subtables);
    const quint32 first = 4 + 8 * subtables;
    if (!variations.isEmpty()) {
        put16(out, 0);
        put16(out, 5);
        put32(out, first + 16 + quint32(groups.size()));
    }
    put16(out, 3);
    put16(out, 10);
    put32(out, first);
    put16(out, 12);
    put16(out, 0);
    put32(out, 16 + quint32(groups.size()));
    put32(out, 0);
    put32(out, count);
    out += groups;
    out += variations;
    return out;
}

/// A `name` table naming the copy: family, style, full and PostScript names, with the original's
/// copyright, trademark and licence texts.
QByteArray nameTable(const QByteArray& original, const QString& family, const QString& style) {
    std::map<quint32, QString> names;
    TableReader r{original};
    const quint32 count = r.u16(2), strings = r.u16(4);
    for (quint32 i = 0; i < count && r.ok; ++i) {
        const qsizetype at = 6 + 12 * qsizetype(i);
        const quint32 id = r.u16(at + 6), length = r.u16(at + 8), offset = r.u16(at + 10);
        if (r.u16(at) == 3 && r.u16(at + 2) == 1 && r.u16(at + 4) == 0x409 &&
            (id == 0 || id == 7 || id == 13 || id == 14) &&
            strings + offset + length <= original.size()) {
            const QByteArray text = original.mid(strings + offset, length);
            QString s;
            for (qsizetype k = 0; k + 1 < text.size(); k += 2)
                s += QChar(char16_t(uchar(text[k]) << 8 | uchar(text[k + 1])));
            names[id] = s;
        }
    }
    QString postScript = family + '-' + style;
    postScript.removeIf(
        [](QChar c) { return !(c.isLetterOrNumber() && c.unicode() < 128) && c != '-'; });
    names[1] = family;
    names[2] = style;
    names[4] = family + ' ' + style;
    names[6] = postScript.left(63);
    QByteArray records, text;
    for (const auto& [id, s] : names) {
        QByteArray utf16;
        for (QChar c : s)
            put16(utf16, c.unicode());
        put16(records, 3);
        put16(records, 1);
        put16(records, 0x409);
        put16(records, id);
        put16(records, quint32(utf16.size()));
        put16(records, quint32(text.size()));
        text += utf16;
    }
    QByteArray out;
    put16(out, 0);
    put16(out, quint32(names.size()));
    put16(out, 6 + 12 * quint32(names.size()));
    return out + records + text;
}

quint32 checksum(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype whole = bytes.size() / 4 * 4;
    quint32 sum = 0;
    for (qsizetype i = 0; i < whole; i += 4)
        sum += qFromBigEndian<quint32>(p + i);
    quint32 last = 0;
    for (qsizetype i = whole; i < whole + 4; ++i)
        last = last << 8 | (i < bytes.size() ? p[i] : 0);
    return whole < bytes.size() ? sum + last : sum;
}

/// A font file of `tables` (by tag).
QByteArray fontFile(const std::map<QByteArray, QByteArray>& tables) {
    const quint32 count = quint32(tables.size());
    quint32 power = 1, selector = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++selector;
    }
    QByteArray head;
    put32(head, tables.count("CFF ") ? 0x4f54544f : 0x00010000); // "OTTO" for CFF outlines
    put16(head, count);
    put16(head, power * 16);
    put16(head, selector);
    put16(head, count * 16 - power * 16);
    const quint32 start = 12 + 16 * count;
    quint32 size = start;
    for (const auto& entry : tables)
        size += (quint32(entry.second.size()) + 3) / 4 * 4;
    QByteArray file = head;
    file.reserve(size);
    file.resize(start, '\0');
    qsizetype headAt = -1;
    qsizetype entry = 12;
    for (const auto& [tag, data] : tables) {
        if (tag == "head")
            headAt = file.size();
        auto* d = reinterpret_cast<uchar*>(file.data()) + entry;
        std::copy(tag.begin(), tag.end(), d);
        qToBigEndian(checksum(data), d + 4);
        qToBigEndian(quint32(file.size()), d + 8);
        qToBigEndian(quint32(data.size()), d + 12);
        entry += 16;
        file += data;
        file.resize((file.size() + 3) / 4 * 4, '\0');
    }
    if (headAt >= 0 && headAt + 12 <= file.size()) {
        const quint32 adjust = 0xb1b0afba - checksum(file);
        qToBigEndian(adjust, reinterpret_cast<uchar*>(file.data()) + headAt + 8);
    }
    return file;
}

/// The tables a face may carry (its digital signature stays out: the copy no longer matches it).
const char* const kTableTags[] = {
    "BASE", "CBDT", "CBLC", "CFF ", "CFF2", "COLR", "CPAL", "EBDT", "EBLC", "EBSC", "GDEF",
    "GPOS", "GSUB", "HVAR", "JSTF", "LTSH", "MATH", "MVAR", "OS/2", "STAT", "VDMX", "VORG",
    "VVAR", "avar", "cvar", "cvt ", "fpgm", "fvar", "gasp", "glyf", "gvar", "hdmx", "head",
    "hhea", "hmtx", "kern", "loca", "maxp", "meta", "post", "prep", "sbix", "vhea", "vmtx"};

/// The family of the registered copy of `face` when its text map needs one, else an empty text.
QString copyFamilyOf(const QRawFont& face) {
    if (!face.isValid())
        return QString();
    static std::mutex mutex;
    static std::map<QString, QString> families; // face -> family of its copy ("" for none)
    const QString key = face.familyName() + '\n' + face.styleName();
    std::lock_guard lock(mutex);
    if (const auto it = families.find(key); it != families.end())
        return it->second;
    QString& family = families[key];
    QByteArray variations;
    const auto map = unicodeMap(face.fontTable("cmap"), &variations);
    if (!map)
        return family;
    std::vector<CodeGlyph> kept = withoutLowerSharers(*map);
    if (kept.size() == map->size())
        return family;
    std::map<QByteArray, QByteArray> tables;
    for (const char* tag : kTableTags)
        if (QByteArray data = face.fontTable(tag); !data.isEmpty())
            tables[QByteArray(tag)] = data;
    if (!tables.count("head") || tables["head"].size() < 12)
        return family;
    // The whole file's checksum is made again for the copy.
    qToBigEndian<quint32>(0, reinterpret_cast<uchar*>(tables["head"].data()) + 8);
    const QString copy = face.familyName() + QStringLiteral(" PDF");
    tables["cmap"] = cmapTable(kept, variations);
    tables["name"] = nameTable(face.fontTable("name"), copy, face.styleName());
    const int id = QFontDatabase::addApplicationFontFromData(fontFile(tables));
    if (id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(copy))
        family = copy;
    else
        qWarning("PdfTextFont: the copy of %s was not taken", qPrintable(key));
    return family;
}

} // namespace

QFont PdfTextFont(const QFont& font) {
    if (!qGuiApp)
        return font;
    const QString own = copyFamilyOf(QRawFont::fromFont(font));
    const QString chinese =
        copyFamilyOf(QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese));
    if (own.isEmpty() && chinese.isEmpty())
        return font;
    QStringList families = font.families();
    if (families.isEmpty())
        families << font.family();
    if (!own.isEmpty())
        families.front() = own;
    if (!chinese.isEmpty() && !families.contains(chinese))
        families.insert(1, chinese);
    QFont result = font;
    result.setFamilies(families);
    return result;
}

} // namespace arap

#include "platform/sys/PdfTextFont.h"
#include "platform/sys/ProgramFont.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QRawFont>
#include <QtEndian>
#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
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

/// For each glyph, the character a PDF's text map names it by: the lowest one that the character
/// map `map` sends to it, 0 for none.
std::vector<char32_t> glyphNames(const std::vector<CodeGlyph>& map) {
    std::vector<char32_t> names;
    for (const CodeGlyph& m : map) {
        if (m.glyph >= names.size())
            names.resize(m.glyph + 1);
        if (names[m.glyph] == 0 || m.code < names[m.glyph])
            names[m.glyph] = m.code;
    }
    return names;
}

/// The glyphs of an OpenType coverage table at `at`, each with its coverage index; nothing when
/// the table is damaged.
std::vector<std::pair<quint32, quint32>> coveredGlyphs(TableReader& r, qsizetype at) {
    std::vector<std::pair<quint32, quint32>> glyphs;
    const quint32 format = r.u16(at), count = r.u16(at + 2);
    for (quint32 i = 0; i < count && r.ok && glyphs.size() <= 0xffff; ++i) {
        if (format == 1) {
            glyphs.emplace_back(r.u16(at + 4 + 2 * qsizetype(i)), i);
        } else if (format == 2) {
            const qsizetype range = at + 4 + 6 * qsizetype(i);
            const quint32 first = r.u16(range), last = r.u16(range + 2), index = r.u16(range + 4);
            for (quint32 g = first; g <= last && glyphs.size() <= 0xffff; ++g)
                glyphs.emplace_back(g, index + (g - first));
        } else {
            r.ok = false;
        }
    }
    if (!r.ok)
        glyphs.clear();
    return glyphs;
}

/// A `GSUB` table read and changed in place: its lookups by index, the lookups a language's
/// feature holds, and writes that stay inside the table.
struct SubstitutionTable {
    QByteArray& gsub;
    TableReader r{gsub};

    void write16(qsizetype at, quint32 value) {
        r.u16(at); // the place lies inside the table
        if (r.ok)
            qToBigEndian<quint16>(quint16(value), reinterpret_cast<uchar*>(gsub.data()) + at);
    }

    quint32 lookupCount() { return r.u16(r.u16(8)); }

    /// Calls `visit(type, subtable)` for each subtable of lookup `index`, behind extension
    /// lookups too.
    template <typename Visit> void forEachSubtable(quint32 index, Visit&& visit) {
        const qsizetype lookups = r.u16(8);
        if (index >= r.u16(lookups) || !r.ok)
            return;
        const qsizetype lookup = lookups + r.u16(lookups + 2 + 2 * qsizetype(index));
        const quint32 type = r.u16(lookup), subtables = r.u16(lookup + 4);
        for (quint32 s = 0; s < subtables && r.ok; ++s) {
            qsizetype table = lookup + r.u16(lookup + 6 + 2 * qsizetype(s));
            quint32 tableType = type;
            if (type == 7) { // extension: the real subtable lies further on
                tableType = r.u16(table + 2);
                table += r.u32(table + 4);
            }
            visit(tableType, table);
        }
    }

    /// The lookups of the `feature` features of the language systems tagged `language`, in
    /// every script, sorted.
    std::vector<quint32> featureLookups(const QByteArray& feature, const QByteArray& language) {
        const qsizetype scripts = r.u16(4), features = r.u16(6);
        std::vector<quint32> found;
        const quint32 scriptCount = r.u16(scripts);
        for (quint32 i = 0; i < scriptCount && r.ok; ++i) {
            const qsizetype script = scripts + r.u16(scripts + 2 + 6 * qsizetype(i) + 4);
            const quint32 languageCount = r.u16(script + 2);
            for (quint32 k = 0; k < languageCount && r.ok; ++k) {
                const qsizetype record = script + 4 + 6 * qsizetype(k);
                if (gsub.mid(record, 4) != language)
                    continue;
                const qsizetype system = script + r.u16(record + 4);
                const quint32 count = r.u16(system + 4);
                for (quint32 f = 0; f < count && r.ok; ++f) {
                    const qsizetype at =
                        features + 2 + 6 * qsizetype(r.u16(system + 6 + 2 * qsizetype(f)));
                    r.u16(at + 4); // the record lies inside the table
                    if (!r.ok || gsub.mid(at, 4) != feature)
                        continue;
                    const qsizetype table = features + r.u16(at + 4);
                    const quint32 lookups = r.u16(table + 2);
                    for (quint32 l = 0; l < lookups && r.ok; ++l)
                        found.push_back(r.u16(table + 4 + 2 * qsizetype(l)));
                }
            }
        }
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        return found;
    }

    /// Calls `visit(glyph, substitute)` for each single substitution of the subtable at
    /// `table`; `visit` answers the substitute to keep. A subtable that adds one number to every
    /// glyph keeps that number only when `visit` keeps every substitute.
    template <typename Visit> void forEachSingle(qsizetype table, Visit&& visit) {
        const quint32 format = r.u16(table);
        const auto covered = coveredGlyphs(r, table + r.u16(table + 2));
        if (format == 1) {
            const quint32 delta = r.u16(table + 4);
            bool keep = true;
            for (const auto& c : covered) {
                const quint32 substitute = (c.first + delta) & 0xffff;
                keep = visit(c.first, substitute) == substitute && keep;
            }
            if (!keep)
                write16(table + 4, 0);
        } else if (format == 2) {
            const quint32 count = r.u16(table + 4);
            for (const auto& [glyph, index] : covered) {
                const qsizetype at = table + 6 + 2 * qsizetype(index);
                if (index >= count || !r.ok)
                    continue;
                const quint32 substitute = r.u16(at);
                if (const quint32 kept = visit(glyph, substitute); kept != substitute)
                    write16(at, kept);
            }
        }
    }
};

/// Puts in the character map the forms that Simplified Chinese text takes (the `locl`
/// substitutions of the ZHS language system) where the face draws them with glyphs no character
/// names: under a Chinese locale Noto CJK draws the straight quotes and "⸺" so, and a PDF's
/// text map, which knows only the character map, reads them back as nothing. With the forms in
/// the map, every locale draws what zh_CN does and the text reads back. A form that another
/// character names (Noto's em dash takes U+2015's glyph) stays out, and so does a glyph those
/// substitutions send to two different forms.
void withSimplifiedChineseForms(QByteArray& gsub, std::vector<CodeGlyph>& map) {
    SubstitutionTable table{gsub};
    const std::vector<char32_t> names = glyphNames(map);
    const auto named = [&](quint32 g) { return g < names.size() && names[g] != 0; };
    std::map<quint32, quint32> forms; // glyph -> form, 0 where two forms disagree
    for (const quint32 lookup : table.featureLookups("locl", "ZHS ")) {
        table.forEachSubtable(lookup, [&](quint32 type, qsizetype subtable) {
            if (type != 1)
                return;
            table.forEachSingle(subtable, [&](quint32 glyph, quint32 form) {
                if (named(glyph) && !named(form)) {
                    const auto [it, added] = forms.emplace(glyph, form);
                    if (!added && it->second != form)
                        it->second = 0;
                }
                return form;
            });
        });
    }
    if (!table.r.ok)
        return;
    for (CodeGlyph& m : map)
        if (const auto it = forms.find(m.glyph); it != forms.end() && it->second != 0)
            m.glyph = it->second;
}

/// `gsub` without the substitutions that change the text a PDF's text map reads back for the
/// glyphs of `map`, in every lookup: a single substitution that puts a glyph in place of one a
/// different character (or none) names, and a ligature whose glyph does not name just the
/// characters it stands for ("——" drawn as "⸺", "ff" as "ﬀ", a glyph no character names). The
/// glyphs drawn are then the ones the character map gives, whatever language HarfBuzz shapes for
/// (it takes it from the process's locale): a C or English locale would otherwise swap in Noto's
/// Latin forms of the digits and the ellipsis, so "YS001" read back as "YS". A damaged table is
/// left as it is.
void withoutRenamingSubstitutions(QByteArray& gsub, const std::vector<CodeGlyph>& map) {
    QByteArray changedTable = gsub;
    SubstitutionTable table{changedTable};
    const std::vector<char32_t> names = glyphNames(map);
    const auto name = [&](quint32 g) { return g < names.size() ? names[g] : char32_t(0); };
    TableReader& r = table.r;
    const quint32 lookups = table.lookupCount();
    for (quint32 index = 0; index < lookups && r.ok; ++index) {
        table.forEachSubtable(index, [&](quint32 type, qsizetype subtable) {
            if (type == 1) {
                table.forEachSingle(subtable, [&](quint32 glyph, quint32 substitute) {
                    return name(glyph) == name(substitute) ? substitute : glyph;
                });
            } else if (type == 4 && r.u16(subtable) == 1) {
                const auto covered = coveredGlyphs(r, subtable + r.u16(subtable + 2));
                const quint32 setCount = r.u16(subtable + 4);
                for (const auto& [first, index] : covered) {
                    if (index >= setCount || !r.ok)
                        continue;
                    const qsizetype set = subtable + r.u16(subtable + 6 + 2 * qsizetype(index));
                    const quint32 ligatures = r.u16(set);
                    for (quint32 l = 0; l < ligatures && r.ok; ++l) {
                        const qsizetype ligature = set + r.u16(set + 2 + 2 * qsizetype(l));
                        const quint32 glyph = r.u16(ligature), components = r.u16(ligature + 2);
                        // The characters the glyphs stand for, then what the ligature reads as.
                        std::u32string text;
                        if (name(first))
                            text += name(first);
                        for (quint32 c = 1; c < components && r.ok; ++c)
                            if (const char32_t n = name(r.u16(ligature + 2 + 2 * qsizetype(c))))
                                text += n;
                        const std::u32string read =
                            name(glyph) ? std::u32string(1, name(glyph)) : std::u32string();
                        if (text == read)
                            continue;
                        if (components < 2)
                            table.write16(ligature, first); // the glyph stays itself
                        else // no glyph follows as the glyph 0xffff, which no face has
                            table.write16(ligature + 4, 0xffff);
                    }
                }
            }
        });
    }
    if (r.ok)
        gsub = changedTable;
}

/// A `cmap` table of `map` (sorted by character) as one UCS-4 subtable, with the variation
/// sequences of the original when it had them.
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
    // The map is named both as Unicode's and as Windows' full repertoire.
    const quint32 subtables = variations.isEmpty() ? 2 : 3;
    put16(out, 0);
    put16(out, subtables);
    const quint32 first = 4 + 8 * subtables;
    put16(out, 0);
    put16(out, 4);
    put32(out, first);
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

/// A font collection file of `faces`, each its tables by tag: a table that several faces hold
/// as one shared array (the outlines, the metrics) is written once, so the copies of a face that
/// differ only in their character maps and names take little more room than one.
QByteArray fontCollection(const std::vector<std::map<QByteArray, QByteArray>>& faces) {
    const quint32 fonts = quint32(faces.size());
    QByteArray file;
    put32(file, 0x74746366); // "ttcf"
    put32(file, 0x00010000);
    put32(file, fonts);
    const qsizetype directories = file.size();
    file.resize(directories + 4 * fonts, '\0');
    std::vector<qsizetype> directoryAt;
    for (const auto& tables : faces) {
        const quint32 count = quint32(tables.size());
        quint32 power = 1, selector = 0;
        while (power * 2 <= count) {
            power *= 2;
            ++selector;
        }
        directoryAt.push_back(file.size());
        put32(file, tables.count("CFF ") ? 0x4f54544f : 0x00010000); // "OTTO" for CFF outlines
        put16(file, count);
        put16(file, power * 16);
        put16(file, selector);
        put16(file, count * 16 - power * 16);
        file.resize(file.size() + 16 * count, '\0');
    }
    std::map<const char*, quint32> placed; // a table's data -> where it stands in the file
    qsizetype headAt = -1;
    for (quint32 f = 0; f < fonts; ++f) {
        qToBigEndian(quint32(directoryAt[f]),
                     reinterpret_cast<uchar*>(file.data()) + directories + 4 * f);
        qsizetype entry = directoryAt[f] + 12;
        for (const auto& [tag, data] : faces[f]) {
            auto [it, added] = placed.emplace(data.constData(), quint32(file.size()));
            if (added) {
                if (tag == "head")
                    headAt = file.size();
                file += data;
                file.resize((file.size() + 3) / 4 * 4, '\0');
            }
            auto* d = reinterpret_cast<uchar*>(file.data()) + entry;
            std::copy(tag.begin(), tag.end(), d);
            qToBigEndian(checksum(data), d + 4);
            qToBigEndian(it->second, d + 8);
            qToBigEndian(quint32(data.size()), d + 12);
            entry += 16;
        }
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

/// For each character of `map` (sorted by character) that shares its glyph with a lower one of
/// the Basic Multilingual Plane, the only plane a PDF's text map is made from, how many lower
/// ones share it: 0 for the character that names the glyph.
std::vector<int> sharerLevels(const std::vector<CodeGlyph>& map) {
    std::map<quint32, int> seen; // glyph -> characters that drew it so far
    std::vector<int> levels(map.size(), 0);
    for (std::size_t i = 0; i < map.size(); ++i)
        if (map[i].code <= 0xffff)
            levels[i] = seen[map[i].glyph]++;
    return levels;
}

/// Registers `faces` as one font collection and answers whether the application took each as
/// the family of `families` at its place.
bool registered(const std::vector<std::map<QByteArray, QByteArray>>& faces,
                const QStringList& families, const QString& key) {
    const int id = QFontDatabase::addApplicationFontFromData(fontCollection(faces));
    const QStringList taken = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    for (const QString& family : families)
        if (!taken.contains(family)) {
            qWarning("PdfTextFont: the copy %s of %s was not taken", qPrintable(family),
                     qPrintable(key));
            return false;
        }
    return true;
}

/// The families of the registered copies of `face` when its text map needs them, else nothing:
/// the copy that draws the face's text, then, when characters share a glyph, one copy for each
/// further sharer (the second character of a glyph in the first of them, the third in the next),
/// whose character map holds only those characters. A PDF embeds each face with a text map of
/// its own, so in its copy the glyph is named by the character printed with it ("–" and "‒", "・"
/// and "·" draw one glyph in Noto CJK).
QStringList copyFamiliesOf(const QRawFont& face) {
    if (!face.isValid())
        return {};
    static std::mutex mutex;
    static std::map<QString, QStringList> families; // face -> families of its copies
    const QString key = face.familyName() + '\n' + face.styleName();
    std::lock_guard lock(mutex);
    if (const auto it = families.find(key); it != families.end())
        return it->second;
    QStringList& copies = families[key];
    QByteArray variations;
    const auto map = unicodeMap(face.fontTable("cmap"), &variations);
    if (!map)
        return copies;
    std::vector<CodeGlyph> kept = withoutLowerSharers(*map);
    std::map<QByteArray, QByteArray> tables;
    for (const char* tag : kTableTags)
        if (QByteArray data = face.fontTable(tag); !data.isEmpty())
            tables[QByteArray(tag)] = data;
    if (!tables.count("head") || tables["head"].size() < 12)
        return copies;
    bool changed = kept.size() != map->size();
    if (tables.count("GSUB")) {
        const QByteArray original = tables["GSUB"];
        withSimplifiedChineseForms(tables["GSUB"], kept);
        withoutRenamingSubstitutions(tables["GSUB"], kept);
        changed = changed || tables["GSUB"] != original;
    }
    // The sharers of a glyph leave the first copy for copies of their own.
    const std::vector<int> levels = sharerLevels(kept);
    std::vector<std::vector<CodeGlyph>> maps(1);
    for (const int level : levels)
        maps.resize(std::max(maps.size(), std::size_t(level) + 1));
    for (std::size_t i = 0; i < kept.size(); ++i)
        maps[std::size_t(levels[i])].push_back(kept[i]);
    if (!changed && maps.size() == 1)
        return copies;
    // The whole file's checksum is made again for the copy.
    qToBigEndian<quint32>(0, reinterpret_cast<uchar*>(tables["head"].data()) + 8);
    const QByteArray name = face.fontTable("name");
    std::vector<std::map<QByteArray, QByteArray>> faces;
    QStringList names;
    for (std::size_t level = 0; level < maps.size(); ++level) {
        const QString copy = face.familyName() + QStringLiteral(" PDF") +
                             (level == 0 ? QString() : QStringLiteral(" %1").arg(level + 1));
        std::map<QByteArray, QByteArray> own = tables; // the other tables stay shared
        own["cmap"] = cmapTable(maps[level], level == 0 ? variations : QByteArray());
        own["name"] = nameTable(name, copy, face.styleName());
        faces.push_back(std::move(own));
        names << copy;
    }
    // Without every copy a character would read back as another: then none is used.
    if (registered(faces, names, key))
        copies = names;
    return copies;
}

} // namespace

QFont PdfTextFont(const QFont& font) {
    if (!qGuiApp)
        return font;
    const QStringList own = copyFamiliesOf(QRawFont::fromFont(font));
    const QStringList chinese =
        copyFamiliesOf(QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese));
    if (own.isEmpty() && chinese.isEmpty())
        return font;
    QStringList families = font.families();
    if (families.isEmpty())
        families << font.family();
    if (!own.isEmpty()) {
        families.removeFirst();
        families = own + families;
    }
    qsizetype at = own.isEmpty() ? 1 : own.size();
    for (const QString& copy : chinese)
        if (!families.contains(copy))
            families.insert(at++, copy);
    QFont result = font;
    result.setFamilies(families);
    return result;
}

QFont PrintFont(const QStringList& faces, int pixelSize, bool bold, bool italic) {
    const auto styled = [&](const QStringList& families) {
        QFont font;
        font.setFamilies(families);
        font.setPixelSize(std::max(1, pixelSize));
        font.setBold(bold);
        font.setItalic(italic);
        return PdfTextFont(font);
    };
    // The fallback comes first in its copy, so that a face's own Chinese text (or its lack)
    // never leaves a character to the desktop's choice.
    QFont font = styled({ProgramFontFamily()});
    for (auto face = faces.crbegin(); face != faces.crend(); ++face)
        font = styled(QStringList{*face} + font.families());
    QStringList families = font.families();
    families.removeDuplicates();
    font.setFamilies(families);
    return font;
}

} // namespace arap

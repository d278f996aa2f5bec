/*
 * Builds workbook files for the reader tests piece by piece, so that a test decides the records,
 * links and sizes a reader meets. An .xlsx starts as the member map of XlsxMembers, which a case
 * may alter before WriteZip packs it. An .xls stream is joined from BiffRecord pieces by
 * Biff5Workbook, while CompoundFileBytes lays out a container from a list of entries such as
 * ChainedCompoundEntries returns. BadWorkbooks returns makers that write nothing until they are
 * called with a path. The functions share no state.
 */
#include "WorkbookFixtures.h"

#include <QFile>
#include <QtEndian>
#include <cstring>
#include <stdexcept>
#include <vector>
#include <zip.h>

namespace arap::test {

void WriteZip(const QString& path, const QMap<QString, QByteArray>& members) {
    int error = 0;
    // ZIP_TRUNCATE empties a file already at the path, so a test can write the same name twice, as
    // the date system test does, without keeping members of the first run.
    zip_t* archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("cannot create the zip fixture");
    for (auto it = members.begin(); it != members.end(); ++it) {
        // The archive reads the bytes when it is closed; the map outlives that.
        zip_source_t* source =
            zip_source_buffer(archive, it.value().constData(), it.value().size(), 0);
        zip_file_add(archive, it.key().toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    }
    // libzip reads the sources and writes the file only here, so a full disk or a bad path may
    // first show as a failure of this call.
    if (zip_close(archive) != 0)
        throw std::runtime_error("cannot write the zip fixture");
}

QMap<QString, QByteArray> XlsxMembers(const QByteArray& sheetData, const QByteArray& sharedStrings,
                                      bool dates1904) {
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    QMap<QString, QByteArray> members;
    members["[Content_Types].xml"] =
        "<?xml version=\"1.0\"?><Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";
    members["_rels/.rels"] =
        "<?xml version=\"1.0\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" +
        rel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    members["xl/workbook.xml"] =
        "<?xml version=\"1.0\"?><workbook "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" +
        rel + "\">" + (dates1904 ? QByteArray("<workbookPr date1904=\"1\"/>") : QByteArray()) +
        "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    // The targets take both forms a relationship may have: the sheet and the styles are relative
    // to xl/, the shared strings start at the archive's root. A reader has to resolve both to find
    // every member.
    members["xl/_rels/workbook.xml.rels"] =
        "<?xml version=\"1.0\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" +
        rel +
        "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"" +
        rel +
        "/styles\" Target=\"styles.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"" +
        rel + "/sharedStrings\" Target=\"/xl/sharedStrings.xml\"/></Relationships>";
    // A cell's s attribute counts the xf elements of cellXfs from 0, so s="4" picks numFmtId 164,
    // the custom format. The one xf in cellStyleXfs is a date on purpose of the count: a reader
    // that numbered both lists together would shift every style by one. New formats go at the end
    // of cellXfs, or the tests' style numbers change meaning.
    members["xl/styles.xml"] =
        "<?xml version=\"1.0\"?><styleSheet "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"yyyy/m/d\"/></numFmts>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
        "<cellXfs count=\"5\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"22\"/>"
        "<xf numFmtId=\"21\"/><xf numFmtId=\"164\"/></cellXfs></styleSheet>";
    members["xl/sharedStrings.xml"] =
        "<?xml version=\"1.0\"?><sst "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
        sharedStrings + "</sst>";
    members["xl/worksheets/sheet1.xml"] =
        "<?xml version=\"1.0\"?><worksheet "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
        sheetData + "</sheetData></worksheet>";
    return members;
}

QVector<BadWorkbook> BadWorkbooks() {
    const QByteArray header =
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>名称</t></is></c></row>";
    // The makers run after this function has returned, so those that need the header row capture
    // it by value.
    return {
        {"truncated zip",
         [=](const QString& p) {
             WriteZip(p, XlsxMembers(header));
             QFile f(p);
             f.open(QIODevice::ReadWrite);
             // A zip keeps its central directory at the end, so half the file lacks it.
             f.resize(f.size() / 2);
         }},
        {"zip bomb",
         [=](const QString& p) {
             auto members = XlsxMembers(header);
             // The spaces follow the closing worksheet tag, where XML allows them. They pack to a
             // tiny fraction of their 40 MB, so the size and the ratio are out of bounds, not the
             // markup.
             members["xl/worksheets/sheet1.xml"] += QByteArray(40 * 1024 * 1024, ' ');
             WriteZip(p, members);
         }},
        {"too many rows",
         [=](const QString& p) {
             // A sheet has 1,048,576 rows (2^20), and this is the first row past them.
             WriteZip(p, XlsxMembers(header +
                                     "<row r=\"1048577\"><c r=\"A1048577\"><v>1</v></c></row>"));
         }},
        {"too many columns",
         [=](const QString& p) {
             // XFE is column 24*676 + 6*26 + 5 = 16,385, one past XFD, the last.
             WriteZip(p, XlsxMembers(header + "<row r=\"2\"><c r=\"XFE2\"><v>1</v></c></row>"));
         }},
        {"entity bomb",
         [=](const QString& p) {
             auto members = XlsxMembers(header);
             // The entity b would expand to 8 * 10 = 80 characters, but no cell refers to it, so
             // the declaration alone must bring the refusal.
             members["xl/worksheets/sheet1.xml"].replace(
                 "<?xml version=\"1.0\"?>",
                 "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
                 "\"&a;&a;&a;&a;&a;&a;&a;&a;\">]>");
             WriteZip(p, members);
         }},
        {"member outside the archive",
         [=](const QString& p) {
             auto members = XlsxMembers(header);
             // The target is relative to xl/: the first ".." reaches the archive's root and the
             // second leaves it.
             members["xl/_rels/workbook.xml.rels"].replace("worksheets/sheet1.xml",
                                                           "../../outside/sheet1.xml");
             WriteZip(p, members);
         }},
        {"member no relationship names",
         [=](const QString& p) {
             auto members = XlsxMembers(header);
             // The sheet is still in the archive, but the relationship names sheet1.xml, which is
             // now absent.
             members["xl/worksheets/other.xml"] = members.take("xl/worksheets/sheet1.xml");
             WriteZip(p, members);
         }},
        {"cell past the last column",
         [=](const QString& p) {
             // The letters BQMKIGOH count as column 21,474,836,482, which is 5 * 2^32 + 2. A
             // 32-bit counter would wrap to 2 and take the cell for B2, so the range has to be
             // checked while the letters are read.
             WriteZip(p, XlsxMembers(header + "<row r=\"2\"><c r=\"BQMKIGOH2\" t=\"inlineStr\">"
                                              "<is><t>远处</t></is></c></row>"));
         }},
        {"date no date can hold",
         [=](const QString& p) {
             // Style 1 makes the number a date. In seconds 1e17 days are 8.64e21, past a 64-bit
             // integer, so the range must be checked before any conversion.
             WriteZip(p, XlsxMembers(header + "<row r=\"2\"><c r=\"A2\" s=\"1\"><v>1e17</v></c></row>"));
         }},
        {"text named .xlsx",
         [](const QString& p) {
             QFile f(p);
             f.open(QIODevice::WriteOnly);
             f.write("编号,名称\n1,甲\n");
         }},
        {"damaged xls",
         [](const QString& p) {
             QFile f(p);
             f.open(QIODevice::WriteOnly);
             // The compound file signature is right, so the file is taken for an .xls; the header
             // fields after it are all zero.
             f.write(QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(600, '\0'));
         }},
    };
}

// Four bytes of header, type then body length, both little-endian. The length has 16 bits, so a
// body may hold at most 65,535 bytes; nothing here splits a longer one.
QByteArray BiffRecord(quint16 type, const QByteArray& body) {
    QByteArray r(4, '\0');
    qToLittleEndian<quint16>(type, r.data());
    qToLittleEndian<quint16>(quint16(body.size()), r.data() + 2);
    return r + body;
}

QByteArray BiffU16(quint16 value) {
    QByteArray b(2, '\0');
    qToLittleEndian<quint16>(value, b.data());
    return b;
}

QByteArray Biff5Workbook(const QByteArray& sheetName, const QVector<Biff5Cell>& cells,
                         quint16 codePage, bool dates1904) {
    const auto bof = [](quint16 kind) {
        return BiffRecord(0x0809, BiffU16(0x0500) + BiffU16(kind) + BiffU16(0x0DBB) + BiffU16(0x07CC));
    };
    // The length counts bytes, not characters: 货品 in CP936 counts 4. The narrow form has one byte
    // for it, so sheet names and format codes must stay within 255 bytes.
    const auto counted = [](const QByteArray& bytes, bool wide) {
        return (wide ? BiffU16(quint16(bytes.size())) : QByteArray(1, char(bytes.size()))) + bytes;
    };
    QByteArray sheet = bof(0x0010);
    int rows = 0, columns = 0;
    for (const Biff5Cell& c : cells) {
        rows = std::max(rows, c.row + 1);
        columns = std::max(columns, c.column + 1);
    }
    // The bounds are exclusive, hence the + 1 above: a last cell in row 1, column 2 gives 2 rows
    // and 3 columns.
    sheet += BiffRecord(0x0200, BiffU16(0) + BiffU16(quint16(rows)) + BiffU16(0) +
                                    BiffU16(quint16(columns)) + BiffU16(0));
    for (const Biff5Cell& c : cells) {
        const QByteArray place = BiffU16(quint16(c.row)) + BiffU16(quint16(c.column));
        QByteArray number(8, '\0');
        // Copies the double in the host's byte order, which matches the file's on a little-endian
        // machine.
        std::memcpy(number.data(), &c.number, 8);
        // The formula flag wins over the rest: number and date are ignored. The ffff at the end of
        // the result field says the result is no number, and the zero first byte that it is a
        // text, held by the STRING record that must follow at once. Otherwise a null text means a
        // number, while an empty but non-null text still writes a label.
        if (c.formula)
            sheet += BiffRecord(0x0006, place + BiffU16(15) + QByteArray(6, '\0') +
                                            QByteArray::fromHex("ffff") + QByteArray(8, '\0')) +
                     BiffRecord(0x0207, counted(c.text, true));
        else if (!c.text.isNull())
            sheet += BiffRecord(0x0204, place + BiffU16(15) + counted(c.text, true));
        else
            sheet += BiffRecord(0x0203, place + BiffU16(c.date ? 16 : 15) + number);
    }
    sheet += BiffRecord(0x000A, {});
    // An XF of BIFF5: font, format, type and the rest of its 16 bytes.
    const auto xf = [](quint16 format, bool style) {
        return BiffRecord(0x00E0, BiffU16(0) + BiffU16(format) + BiffU16(style ? 0xFFF5 : 0x0001) +
                                      QByteArray(10, '\0'));
    };
    QByteArray globals = bof(0x0005) + BiffRecord(0x0042, BiffU16(codePage)) +
                         BiffRecord(0x0022, BiffU16(dates1904 ? 1 : 0)) +
                         BiffRecord(0x041E, BiffU16(164) + counted("yyyy-mm-dd", false));
    // Cells name an XF by its position, so these 15 style records fill places 0 to 14 and put the
    // two cell formats at 15 and 16, the numbers used above.
    for (int i = 0; i < 15; ++i)
        globals += xf(0, true);
    globals += xf(0, false) + xf(164, false);
    const qsizetype boundSize = 4 + 6 + 1 + sheetName.size();
    // BOUNDSHEET holds the stream position of the sheet's BOF, so it is worked out before that
    // record is added. A name of 6 bytes makes the record 17 bytes; with the 4 of the EOF the
    // sheet starts 21 bytes after the globals so far. A record added in between must be counted
    // here.
    const qsizetype sheetAt = globals.size() + boundSize + 4; // after the globals' EOF
    QByteArray offset(4, '\0');
    qToLittleEndian<quint32>(quint32(sheetAt), offset.data());
    globals += BiffRecord(0x0085, offset + QByteArray(2, '\0') + counted(sheetName, false)) +
               BiffRecord(0x000A, {});
    return globals + sheet;
}

QByteArray CompoundFileBytes(const QVector<CompoundEntry>& entries) {
    constexpr qint64 kSector = 4096, kPerFatSector = kSector / 4;
    constexpr quint32 kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSector = 0xFFFFFFFD;
    const auto sectorsOf = [&](qint64 bytes) { return (bytes + kSector - 1) / kSector; };
    const qint64 dirSectors = sectorsOf(qint64(entries.size()) * 128);
    qint64 dataSectors = 0;
    for (const CompoundEntry& e : entries)
        dataSectors += sectorsOf(e.bytes.size());
    // The table also lists its own sectors, so its size is searched for: with 1,023 other sectors
    // one table sector is enough, with 1,024 it takes two.
    qint64 fatSectors = 1;
    while (fatSectors * kPerFatSector < fatSectors + dirSectors + dataSectors)
        ++fatSectors;
    // The header has 109 places for the numbers of table sectors.
    if (fatSectors > 109)
        throw std::runtime_error("the compound file fixture needs no DIFAT");
    const qint64 total = fatSectors + dirSectors + dataSectors;
    QByteArray file((total + 1) * kSector, '\0');
    const auto put32 = [&](qint64 at, quint32 v) { qToLittleEndian<quint32>(v, file.data() + at); };
    const auto put16 = [&](qint64 at, quint16 v) { qToLittleEndian<quint16>(v, file.data() + at); };
    // The header fills a whole sector, so sector 0 starts at byte 4,096.
    const auto sectorAt = [&](qint64 s) { return (s + 1) * kSector; };
    std::memcpy(file.data(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    put16(24, 0x3E);
    put16(26, 4);
    put16(28, 0xFFFE);
    // The sector size is stored as a power of two: 2^12 = 4,096, which must agree with kSector.
    put16(30, 12);
    put16(32, 6);
    put32(40, quint32(dirSectors));
    put32(44, quint32(fatSectors));
    put32(48, quint32(fatSectors));
    put32(56, 0);
    put32(60, kEnd);
    put32(68, kEnd);
    for (int i = 0; i < 109; ++i)
        put32(76 + 4 * i, i < fatSectors ? quint32(i) : kFree);
    std::vector<quint32> fat(size_t(fatSectors * kPerFatSector), kFree);
    for (qint64 s = 0; s < fatSectors; ++s)
        fat[s] = kFatSector;
    // Links a run of adjacent sectors, each to the next and the last to the end mark; a count of 0
    // changes nothing.
    const auto chain = [&](qint64 first, qint64 count) {
        for (qint64 s = first; s < first + count; ++s)
            fat[s] = s + 1 < first + count ? quint32(s + 1) : kEnd;
    };
    chain(fatSectors, dirSectors);
    qint64 next = fatSectors + dirSectors;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const CompoundEntry& e = entries.at(i);
        const qint64 at = sectorAt(fatSectors) + i * 128;
        // The name field has 64 bytes, so 31 UTF-16 units and a terminator, which the zeroed
        // buffer supplies. The stored length is in bytes with the terminator: "Workbook" gives 18.
        const QString name = e.name.left(31);
        std::memcpy(file.data() + at, name.utf16(), size_t(name.size()) * 2);
        put16(at + 0x40, quint16((name.size() + 1) * 2));
        file[at + 0x42] = char(e.type);
        file[at + 0x43] = 1;
        put32(at + 0x44, e.left < 0 ? kFree : quint32(e.left));
        put32(at + 0x48, e.right < 0 ? kFree : quint32(e.right));
        put32(at + 0x4C, e.child < 0 ? kFree : quint32(e.child));
        const qint64 sectors = sectorsOf(e.bytes.size());
        // An empty stream owns no sector, so it starts at the end mark and leaves next as it was.
        put32(at + 0x74, sectors > 0 ? quint32(next) : kEnd);
        put32(at + 0x78, quint32(e.bytes.size()));
        if (sectors > 0) {
            std::memcpy(file.data() + sectorAt(next), e.bytes.constData(), size_t(e.bytes.size()));
            chain(next, sectors);
            next += sectors;
        }
    }
    // Written last, once the chains are complete. Entry 1,025 lands in table sector 1 at byte 4;
    // entries past the file's last sector stay free.
    for (qint64 i = 0; i < qint64(fat.size()); ++i)
        put32(sectorAt(i / kPerFatSector) + 4 * (i % kPerFatSector), fat[i]);
    return file;
}

// With a count of 3 the root's child is 1, S1 links left to 2, S2 to 3, and entry 3 is "Workbook".
// With 0 there is only the root, without a child, and the workbook's bytes are not used.
QVector<CompoundEntry> ChainedCompoundEntries(int count, const QByteArray& workbook) {
    QVector<CompoundEntry> entries{
        {QStringLiteral("Root Entry"), 5, -1, -1, count > 0 ? 1 : -1, {}}};
    for (int i = 1; i <= count; ++i)
        entries.append({i == count ? QStringLiteral("Workbook") : QStringLiteral("S%1").arg(i), 2,
                        i < count ? i + 1 : -1, -1, -1, i == count ? workbook : QByteArray()});
    return entries;
}

} // namespace arap::test

// Excel 97-2003 workbooks: a BIFF8 "Workbook" stream with one sheet, inside a compound file.
#include "platform/export/GridSheet.h"

#include <QMap>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace arap {

namespace {

constexpr int MaxRecordData = 8224;
constexpr int MaxRows = 65536;
constexpr int MaxColumns = 256;
constexpr int StyleXfCount = 15;
constexpr int DefaultCellXf = 15;
constexpr int FirstCustomFormat = 164;
constexpr quint16 CodePageUtf16 = 1200;

/// Little-endian byte building.
class Bytes {
public:
    Bytes& u8(int v) {
        data_.append(static_cast<char>(v & 0xFF));
        return *this;
    }
    Bytes& u16(int v) {
        char b[2];
        qToLittleEndian<quint16>(static_cast<quint16>(v), b);
        data_.append(b, 2);
        return *this;
    }
    Bytes& u32(quint32 v) {
        char b[4];
        qToLittleEndian<quint32>(v, b);
        data_.append(b, 4);
        return *this;
    }
    Bytes& f64(double v) {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        char b[8];
        qToLittleEndian<quint64>(bits, b);
        data_.append(b, 8);
        return *this;
    }
    Bytes& utf16(const QString& text) {
        for (QChar c : text)
            u16(c.unicode());
        return *this;
    }
    Bytes& raw(const QByteArray& bytes) {
        data_.append(bytes);
        return *this;
    }
    /// A string with an 8-bit length and UTF-16 characters (sheet and font names).
    Bytes& shortString(const QString& text) { return u8(text.size()).u8(1).utf16(text); }
    /// A string with a 16-bit length and UTF-16 characters.
    Bytes& longString(const QString& text) { return u16(text.size()).u8(1).utf16(text); }
    const QByteArray& data() const { return data_; }
    qsizetype size() const { return data_.size(); }

private:
    QByteArray data_;
};

/// A BIFF stream: records of a type, a 16-bit length and their data.
class BiffStream : public Bytes {
public:
    void record(int type, const Bytes& body) {
        if (body.size() > MaxRecordData)
            throw std::runtime_error("BIFF record too long");
        u16(type).u16(static_cast<int>(body.size())).raw(body.data());
    }
};

Bytes bof(int kind) {
    return Bytes().u16(0x0600).u16(kind).u16(0x0DBB).u16(0x07CC).u32(0).u32(6);
}

Bytes font(bool bold) {
    return Bytes()
        .u16(220)              // height in twips: 11 points
        .u16(bold ? 1 : 0)     // older readers take bold from here, Excel from the weight
        .u16(0x7FFF)           // automatic colour
        .u16(bold ? 700 : 400) // weight
        .u16(0)                // no super- or subscript
        .u8(0)                 // no underline
        .u8(0)                 // family
        .u8(134)               // GB2312 character set
        .u8(0)
        .shortString(QStringLiteral("宋体"));
}

Bytes xf(int fontIndex, int formatIndex, bool style) {
    Bytes b;
    b.u16(fontIndex).u16(formatIndex);
    b.u16(style ? 0xFFF5 : 0x0001); // locked; a style has no parent, a cell has style 0
    b.u8(0x20);                     // bottom aligned
    b.u8(0).u8(0);
    b.u8(style ? 0xF4 : 0xF8); // which attributes the record sets
    b.u32(0).u32(0);           // no borders, no fill
    b.u16(0x40 | (0x41 << 7)); // system window colours for the pattern
    return b;
}

/// Shared string table with its CONTINUE records and the EXTSST index that Excel reads.
void writeSharedStrings(BiffStream& stream, const QStringList& strings, int totalUses) {
    const int perBucket = std::max(8, static_cast<int>(strings.size()) / 127 + 1);
    Bytes index;
    index.u16(perBucket);

    Bytes body;
    body.u32(static_cast<quint32>(totalUses)).u32(static_cast<quint32>(strings.size()));
    bool first = true;
    qsizetype recordStart = stream.size(); // where the current record's header begins
    auto flush = [&] {
        stream.record(first ? 0x00FC : 0x003C, body);
        first = false;
        body = Bytes();
        recordStart = stream.size();
    };
    for (int i = 0; i < strings.size(); ++i) {
        const QString& s = strings[i];
        // The length and the flags of a string never stand apart from its first character.
        if (body.size() + 5 > MaxRecordData)
            flush();
        if (i % perBucket == 0)
            index.u32(static_cast<quint32>(recordStart + 4 + body.size()))
                .u16(static_cast<int>(4 + body.size()))
                .u16(0);
        body.u16(s.size()).u8(1);
        for (QChar c : s) {
            if (body.size() + 2 > MaxRecordData) {
                flush();
                body.u8(1); // the rest of the string continues as UTF-16
            }
            body.u16(c.unicode());
        }
    }
    flush();
    stream.record(0x00FF, index);
}

struct CellStyle {
    bool bold = false;
    QString format;
    bool operator<(const CellStyle& o) const {
        return bold != o.bold ? bold < o.bold : format < o.format;
    }
};

QByteArray workbookStream(const GridSheet& sheet) {
    const int rowCount = static_cast<int>(sheet.headerRows().size()) +
                         static_cast<int>(sheet.rows.size()) + (sheet.footers.empty() ? 0 : 1);
    if (rowCount > MaxRows || sheet.columnCount() > MaxColumns)
        throw std::runtime_error(QStringLiteral("Excel2003 文件最多 %1 行、%2 列")
                                     .arg(MaxRows)
                                     .arg(MaxColumns)
                                     .toStdString());

    // Number formats, cell styles and shared strings, in order of first use.
    QMap<QString, int> formatIds;
    QMap<CellStyle, int> styleXf;
    QList<CellStyle> styles;
    auto xfOf = [&](bool bold, const QString& format) {
        const CellStyle key{bold, format};
        if (!styleXf.contains(key)) {
            if (!format.isEmpty() && !formatIds.contains(format))
                formatIds.insert(format, FirstCustomFormat + static_cast<int>(formatIds.size()));
            styleXf.insert(key, DefaultCellXf + 1 + static_cast<int>(styles.size()));
            styles.append(key);
        }
        return styleXf.value(key);
    };
    QMap<QString, int> stringIds;
    QStringList strings;
    int stringUses = 0;
    auto sst = [&](const QString& s) {
        ++stringUses;
        if (!stringIds.contains(s)) {
            stringIds.insert(s, static_cast<int>(strings.size()));
            strings.append(s);
        }
        return stringIds.value(s);
    };

    BiffStream cells;
    auto label = [&](int r, int c, int xfIndex, const QString& text) {
        cells.record(0x00FD, Bytes().u16(r).u16(c).u16(xfIndex).u32(sst(text)));
    };
    const int boldXf = xfOf(true, QString());
    int r = 0;
    for (const QStringList& header : sheet.headerRows()) {
        for (int c = 0; c < header.size(); ++c)
            label(r, c, boldXf, header[c]);
        ++r;
    }
    // Numbers and dates take their column's format, in the total row in bold as well.
    auto row = [&](const std::vector<GridSheetCell>& cellsOfRow, bool bold) {
        for (int c = 0; c < static_cast<int>(cellsOfRow.size()); ++c) {
            const GridSheetCell& cell = cellsOfRow[c];
            if (cell.kind == GridSheetCell::Kind::Text)
                label(r, c, bold ? boldXf : DefaultCellXf, WorkbookCellText(cell.text));
            else if (cell.kind == GridSheetCell::Kind::Number ||
                     cell.kind == GridSheetCell::Kind::Date)
                cells.record(0x0203, Bytes()
                                         .u16(r)
                                         .u16(c)
                                         .u16(sheet.numberFormats[c].isEmpty() && !bold
                                                  ? DefaultCellXf
                                                  : xfOf(bold, sheet.numberFormats[c]))
                                         .f64(cell.number));
        }
        ++r;
    };
    for (const auto& cellsOfRow : sheet.rows)
        row(cellsOfRow, false);
    row(sheet.footers, true);

    // Workbook globals; the sheet's position is known once they are complete.
    BiffStream globals;
    globals.record(0x0809, bof(0x0005));
    globals.record(0x0042, Bytes().u16(CodePageUtf16));
    globals.record(
        0x003D,
        Bytes().u16(0).u16(0).u16(0x3000).u16(0x1E00).u16(0x0038).u16(0).u16(0).u16(1).u16(0x0258));
    for (int i = 0; i < 4; ++i) // fonts 0 to 3; there is no font 4
        globals.record(0x0031, font(i == 1));
    for (auto it = formatIds.cbegin(); it != formatIds.cend(); ++it)
        globals.record(0x041E, Bytes().u16(it.value()).longString(it.key()));
    for (int i = 0; i < StyleXfCount; ++i)
        globals.record(0x00E0, xf(0, 0, true));
    globals.record(0x00E0, xf(0, 0, false));
    for (const CellStyle& s : styles)
        globals.record(
            0x00E0, xf(s.bold ? 1 : 0, s.format.isEmpty() ? 0 : formatIds.value(s.format), false));
    globals.record(0x0293, Bytes().u16(0x8000).u8(0).u8(0xFF)); // the Normal style
    const QString sheetName = QStringLiteral("Sheet1");
    const qsizetype boundSheetAt = globals.size();
    globals.record(0x0085, Bytes().u32(0).u8(0).u8(0).shortString(sheetName));
    writeSharedStrings(globals, strings, stringUses);
    globals.record(0x000A, Bytes());

    QByteArray stream = globals.data();
    qToLittleEndian<quint32>(static_cast<quint32>(stream.size()), stream.data() + boundSheetAt + 4);

    BiffStream sheetStream;
    sheetStream.record(0x0809, bof(0x0010));
    sheetStream.record(
        0x0200,
        Bytes().u32(0).u32(static_cast<quint32>(rowCount)).u16(0).u16(sheet.columnCount()).u16(0));
    sheetStream.raw(cells.data());
    sheetStream.record(
        0x023E, Bytes().u16(0x06B6).u16(0).u16(0).u16(0x40).u16(0).u16(0).u16(0).u16(0).u16(0));
    sheetStream.record(0x000A, Bytes());
    return stream + sheetStream.data();
}

// Compound file (version 3, 512-byte sectors) holding one stream.
constexpr int SectorSize = 512;
constexpr quint32 FreeSector = 0xFFFFFFFF;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FatSector = 0xFFFFFFFD;
constexpr quint32 DifatSector = 0xFFFFFFFC;
constexpr quint32 NoStream = 0xFFFFFFFF;
constexpr int HeaderDifatSlots = 109;
constexpr int EntriesPerSector = SectorSize / 4;

Bytes directoryEntry(const QString& name, int type, quint32 child, quint32 start, quint32 size) {
    Bytes e;
    QString padded = name.left(31);
    e.utf16(padded);
    for (int i = static_cast<int>(padded.size()); i < 32; ++i)
        e.u16(0);
    e.u16(name.isEmpty() ? 0 : static_cast<int>((padded.size() + 1) * 2));
    e.u8(type).u8(1); // black in the red-black tree
    e.u32(NoStream).u32(NoStream).u32(child);
    for (int i = 0; i < 4; ++i) // class id
        e.u32(0);
    e.u32(0);                      // state bits
    e.u32(0).u32(0).u32(0).u32(0); // creation and modification times
    e.u32(start).u32(size).u32(0);
    return e;
}

QByteArray compoundFile(QByteArray stream) {
    // Streams below 4096 bytes would belong in the mini stream; padding keeps this one in
    // regular sectors, as Excel's own writers do.
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));
    const quint32 streamSectors =
        static_cast<quint32>((stream.size() + SectorSize - 1) / SectorSize);
    const quint32 dirSectors = 1;
    quint32 fatSectors = 0;
    quint32 difatSectors = 0;
    for (;;) {
        const quint32 total = streamSectors + dirSectors + fatSectors + difatSectors;
        const quint32 neededFat = (total + EntriesPerSector - 1) / EntriesPerSector;
        const quint32 neededDifat =
            neededFat > HeaderDifatSlots
                ? (neededFat - HeaderDifatSlots + EntriesPerSector - 2) / (EntriesPerSector - 1)
                : 0;
        if (neededFat == fatSectors && neededDifat == difatSectors)
            break;
        fatSectors = neededFat;
        difatSectors = neededDifat;
    }
    // Layout: DIFAT sectors, FAT sectors, the directory, the stream.
    const quint32 firstFat = difatSectors;
    const quint32 dirStart = firstFat + fatSectors;
    const quint32 streamStart = dirStart + dirSectors;

    std::vector<quint32> fat(static_cast<size_t>(fatSectors) * EntriesPerSector, FreeSector);
    for (quint32 i = 0; i < difatSectors; ++i)
        fat[i] = DifatSector;
    for (quint32 i = 0; i < fatSectors; ++i)
        fat[firstFat + i] = FatSector;
    fat[dirStart] = EndOfChain;
    for (quint32 i = 0; i < streamSectors; ++i)
        fat[streamStart + i] = i + 1 < streamSectors ? streamStart + i + 1 : EndOfChain;

    Bytes header;
    header.raw(QByteArray::fromHex("D0CF11E0A1B11AE1"));
    for (int i = 0; i < 4; ++i)
        header.u32(0);
    header.u16(0x003E).u16(0x0003).u16(0xFFFE).u16(9).u16(6);
    header.u16(0).u32(0).u32(0); // reserved, directory sectors (always 0 in version 3)
    header.u32(fatSectors).u32(dirStart).u32(0).u32(4096);
    header.u32(EndOfChain).u32(0); // no mini FAT
    header.u32(difatSectors ? 0 : EndOfChain).u32(difatSectors);
    std::vector<quint32> fatLocations;
    for (quint32 i = 0; i < fatSectors; ++i)
        fatLocations.push_back(firstFat + i);
    for (int i = 0; i < HeaderDifatSlots; ++i)
        header.u32(i < static_cast<int>(fatLocations.size()) ? fatLocations[i] : FreeSector);

    Bytes body;
    size_t nextLocation = HeaderDifatSlots;
    for (quint32 d = 0; d < difatSectors; ++d) {
        for (int i = 0; i < EntriesPerSector - 1; ++i)
            body.u32(nextLocation < fatLocations.size() ? fatLocations[nextLocation++]
                                                        : FreeSector);
        body.u32(d + 1 < difatSectors ? d + 1 : EndOfChain);
    }
    for (quint32 entry : fat)
        body.u32(entry);
    Bytes dir;
    dir.raw(directoryEntry(QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0).data());
    dir.raw(directoryEntry(QStringLiteral("Workbook"), 2, NoStream, streamStart,
                           static_cast<quint32>(stream.size()))
                .data());
    dir.raw(directoryEntry(QString(), 0, NoStream, 0, 0).data());
    dir.raw(directoryEntry(QString(), 0, NoStream, 0, 0).data());
    body.raw(dir.data());
    stream.append(
        QByteArray(static_cast<qsizetype>(streamSectors) * SectorSize - stream.size(), '\0'));
    body.raw(stream);
    return header.data() + body.data();
}

} // namespace

QByteArray MakeXlsFile(const GridSheet& sheet) {
    return compoundFile(workbookStream(sheet));
}

} // namespace arap

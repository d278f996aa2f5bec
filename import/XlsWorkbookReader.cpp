#include "import/XlsWorkbookReader.h"

#include "import/XlsxWorkbookReader.h"

#include <QFile>
#include <QStringDecoder>
#include <cstring>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-output.h>
#include <gsf/gsf-utils.h>
#include <optional>

namespace arap {
namespace {

/// Drops one reference of a libgsf object when it goes out of scope.
struct GsfReference {
    gpointer object = nullptr;
    GsfReference(gpointer o) : object(o) {}
    ~GsfReference() {
        if (object)
            g_object_unref(object);
    }
    GsfReference(const GsfReference&) = delete;
    GsfReference& operator=(const GsfReference&) = delete;
};

/// A failure of libgsf in the operator's words; its own message (English) only goes to the log.
QString gsfFailure(const char* step, GError* error) {
    if (error)
        g_error_free(error);
    static const QHash<QByteArray, QString> words{
        {"open", QStringLiteral("无法打开文件")},
        {"compound file", QStringLiteral("文件不是完整的Excel 97-2003工作簿（复合文档结构已损坏）")},
        {"workbook stream", QStringLiteral("工作簿中没有可以读取的工作簿数据")},
        {"write", QStringLiteral("无法写入工作簿的临时副本")}};
    return words.value(QByteArray(step), QStringLiteral("工作簿已损坏"));
}

void initGsfOnce() {
    static const bool done = [] {
        gsf_init();
        return true;
    }();
    (void)done;
}

constexpr quint16 BoundSheetRecord = 0x0085;
constexpr quint16 EofRecord = 0x000A;
constexpr quint16 BofRecord = 0x0809;
constexpr quint16 BoolErrRecord = 0x0205;
constexpr quint16 FormulaRecord = 0x0006;
constexpr quint16 StringRecord = 0x0207;
constexpr quint16 ContinueRecord = 0x003C;
constexpr quint16 FormatRecord = 0x041E;
constexpr quint16 XfRecord = 0x00E0;
constexpr quint16 DateModeRecord = 0x0022;
constexpr quint16 SharedStringsRecord = 0x00FC;
constexpr quint16 SharedStringCellRecord = 0x00FD;
constexpr quint16 LabelRecord = 0x0204;
constexpr quint16 BlankRecord = 0x0201;
constexpr quint16 DimensionRecord = 0x0200;
constexpr quint16 NumberRecord = 0x0203;
constexpr quint16 RkRecord = 0x027E;
constexpr quint16 MulRkRecord = 0x00BD;
constexpr quint16 MulBlankRecord = 0x00BE;
constexpr quint16 RichStringRecord = 0x00D6;
constexpr quint16 CodePageRecord = 0x0042;

/// The records of a BIFF stream from one offset, read without ever leaving the stream.
class RecordWalk {
public:
    RecordWalk(const QByteArray& stream, qsizetype at) : s_(stream), next_(at) {}
    /// Moves to the next record; false at the end of the stream.
    bool step() {
        if (next_ < 0 || next_ + 4 > s_.size())
            return false;
        type_ = u16(next_);
        const quint16 length = u16(next_ + 2);
        body_ = next_ + 4;
        if (body_ + length > s_.size())
            return false;
        size_ = length;
        next_ = body_ + length;
        return true;
    }
    /// The type of the record after this one, 0 at the end of the stream.
    quint16 nextType() const { return next_ >= 0 && next_ + 4 <= s_.size() ? u16(next_) : 0; }
    quint16 type() const { return type_; }
    qsizetype size() const { return size_; }
    /// Where the current record starts in the stream.
    qsizetype position() const { return body_ - 4; }
    quint8 byteAt(qsizetype offset) const { return quint8(s_[body_ + offset]); }
    quint16 u16At(qsizetype offset) const { return u16(body_ + offset); }
    quint32 u32At(qsizetype offset) const {
        return u16(body_ + offset) | quint32(u16(body_ + offset + 2)) << 16;
    }
    double doubleAt(qsizetype offset) const {
        const quint64 bits = u32At(offset) | quint64(u32At(offset + 4)) << 32;
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    QByteArray bytes(qsizetype offset, qsizetype count) const {
        return s_.mid(body_ + offset, count);
    }

private:
    quint16 u16(qsizetype at) const { return quint8(s_[at]) | quint16(quint8(s_[at + 1])) << 8; }

    const QByteArray& s_;
    qsizetype next_;
    qsizetype body_ = 0;
    qsizetype size_ = 0;
    quint16 type_ = 0;
};

/// A place in a record whose contents go on in the CONTINUE records after it; reading past the
/// last of them gives zeros and the empty text.
class ContinuedRead {
public:
    ContinuedRead(RecordWalk& r, qsizetype at) : r_(r), at_(at) {}
    /// False once the record and its continuations end before this place.
    bool more() {
        while (at_ >= r_.size()) {
            const qsizetype beyond = at_ - r_.size();
            if (r_.nextType() != ContinueRecord || !r_.step())
                return false;
            at_ = beyond;
        }
        return true;
    }
    quint8 u8() { return more() ? r_.byteAt(at_++) : 0; }
    quint16 u16() { return u8() | quint16(u8()) << 8; }
    quint32 u32() { return u16() | quint32(u16()) << 16; }
    void skip(qsizetype count) { at_ += count; }
    /// `count` characters of a BIFF8 string: UTF-16 (`wide`) or compressed (8-bit). A string the
    /// record cannot hold goes on in the next CONTINUE record after an option byte of its own.
    /// Fewer where the records end first or split a wide character: the string is not whole.
    QString characters(qsizetype count, bool wide) {
        QString text;
        while (text.size() < count) {
            if (at_ >= r_.size()) {
                if (r_.nextType() != ContinueRecord || !r_.step() || r_.size() < 1)
                    break;
                wide = r_.byteAt(0) & 1;
                at_ = 1;
                continue;
            }
            const qsizetype take =
                std::min(count - text.size(), (r_.size() - at_) / (wide ? 2 : 1));
            if (take == 0)
                break; // half a wide character
            // Wide characters are read by their bytes: the record's bytes have no alignment for
            // a char16_t, nor the machine's byte order.
            if (wide)
                for (qsizetype i = 0; i < take; ++i)
                    text += QChar(r_.u16At(at_ + 2 * i));
            else
                text += QString::fromLatin1(r_.bytes(at_, take));
            at_ += take * (wide ? 2 : 1);
        }
        return text;
    }

private:
    RecordWalk& r_;
    qsizetype at_;
};

/// `count` characters of a BIFF8 string from `offset` of the current record, its option byte
/// just before them (ContinuedRead::characters); the walk stands on the last record the string
/// reaches.
QString biff8Characters(RecordWalk& r, qsizetype offset, qsizetype count) {
    if (offset < 1 || offset > r.size())
        return {};
    return ContinuedRead(r, offset).characters(count, r.byteAt(offset - 1) & 1);
}

/// The strings of the shared string table whose SST record `r` stands at, read through its
/// CONTINUE records, each string's formatting runs and phonetic text passed over; none when the
/// table does not hold every string it counts whole.
std::optional<QStringList> sharedStringsOf(RecordWalk& r) {
    if (r.size() < 8)
        return std::nullopt;
    const quint32 unique = r.u32At(4);
    QStringList strings;
    ContinuedRead read(r, 8);
    for (quint32 i = 0; i < unique; ++i) {
        if (!read.more())
            return std::nullopt;
        const quint16 count = read.u16();
        const quint8 options = read.u8();
        const quint16 runs = options & 0x08 ? read.u16() : 0;
        const quint32 phonetic = options & 0x04 ? read.u32() : 0;
        QString text = read.characters(count, options & 0x01);
        if (text.size() != count)
            return std::nullopt;
        strings.append(std::move(text));
        read.skip(qsizetype(runs) * 4 + phonetic);
    }
    return strings;
}

QString errorText(quint8 code) {
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    default:
        return QStringLiteral("#N/A");
    }
}

QString boolOrErrorText(bool error, quint8 value) {
    return error ? errorText(value) : value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

/// What the workbook globals say about number cells: how each cell format (XF) shows numbers,
/// and the date system.
struct NumberLooks {
    QVector<CellDateKind> xfDateKinds;
    bool dates1904 = false;

    CellDateKind kind(quint16 xf) const { return xfDateKinds.value(xf, CellDateKind::None); }
};

/// The number of an RK value: a 30-bit integer or the high 30 bits of a double, either
/// perhaps a hundredth of what it says.
double rkNumber(quint32 rk) {
    double value = 0;
    if (rk & 2) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return rk & 1 ? value / 100 : value;
}

/// Texts of 8-bit characters (BIFF5) in a code page.
class CodePageTexts {
public:
    explicit CodePageTexts(const QByteArray& name) : decoder_(name.constData()) {}
    /// The name of the code page a CODEPAGE record names, as this system reads it; Windows
    /// Western, which Excel 5 and 95 wrote without the record, for one it cannot read.
    static QByteArray nameOf(quint16 codePage) {
        static const QHash<quint16, const char*> named{
            {367, "US-ASCII"}, {10000, "macintosh"}, {32768, "macintosh"}, {32769, "windows-1252"}};
        const QByteArray name = named.contains(codePage) ? QByteArray(named.value(codePage))
                                                         : "cp" + QByteArray::number(codePage);
        return QStringDecoder(name.constData()).isValid() ? name : QByteArray(kWestern);
    }
    QString text(const QByteArray& bytes) {
        decoder_.resetState();
        return decoder_.decode(bytes);
    }

    static constexpr const char* kWestern = "windows-1252";

private:
    QStringDecoder decoder_;
};

/// What the workbook globals give every sheet: its name and offset (of each BOUNDSHEET record
/// in order), how each cell format (XF) shows numbers, the date system, the shared strings and
/// the code page of BIFF5's texts.
struct SheetGlobals {
    bool biff8 = true;
    QVector<QPair<QString, qsizetype>> sheets;
    NumberLooks looks;
    QStringList sharedStrings;
    QByteArray codePage = CodePageTexts::kWestern;
};

/// `count` characters from `offset` of the current record: BIFF8's counted characters (their
/// option byte just before), BIFF5's bytes in the code page.
QString recordCharacters(RecordWalk& r, qsizetype offset, qsizetype count, bool biff8,
                         CodePageTexts& codePage) {
    return biff8 ? biff8Characters(r, offset, count) : codePage.text(r.bytes(offset - 1, count));
}

/// The records of a formula and its STRING record may have between them (shared formula,
/// array and data table records).
bool beforeFormulaText(quint16 type) {
    return type == 0x04BC || type == 0x0221 || type == 0x0236 || type == ContinueRecord;
}

/// The refusal of a damaged workbook: what is wrong, at which byte of the workbook stream.
QString damagedAt(const QString& what, qsizetype at) {
    return QStringLiteral("工作簿已损坏：%1（工作簿数据第%2字节处）").arg(what).arg(at);
}

/// The cells of one sheet's substream, starting at its BOF record, named `name` in refusals,
/// each record checked in the walk that reads it: texts (labels, shared strings), boolean and
/// error cells, number cells (as their formats show them, dates included), and formulas by
/// their cached results (numbers as number cells of the formula's format, texts, booleans,
/// errors, the empty text). Throws WorkbookError for a record whose counts lie about it, a cell
/// outside the sheet's declared range, a declared range past the limits' rows or columns, a text
/// formula whose text the sheet does not hold, and more cells than `limits` let a sheet hold.
XlsSheetRecords typedCellsOf(const QByteArray& stream, qsizetype bof, const SheetGlobals& globals,
                             const QString& name, const WorkbookLimits& limits) {
    XlsSheetRecords sheet;
    const bool biff8 = globals.biff8;
    CodePageTexts codePage(globals.codePage);
    const auto characters = [&](RecordWalk& r, qsizetype offset, qsizetype count) {
        return recordCharacters(r, offset, count, biff8, codePage);
    };
    QHash<QPair<int, int>, QString>& cells = sheet.texts;
    RecordWalk r(stream, bof);
    if (!r.step() || r.type() != BofRecord)
        return sheet;
    const auto damaged = [&](const QString& what) {
        throw WorkbookError(damagedAt(QStringLiteral("工作表“%1”中").arg(name) + what, r.position()));
    };
    const auto held = [&](QPair<int, int> cell) {
        if (cells.size() + sheet.numbers.size() > limits.maxCells)
            throw WorkbookError(TooManyCellsReason(limits, name, cell.first, cell.second));
    };
    const auto number = [&](QPair<int, int> cell, quint16 xf, double value) {
        cells.remove(cell);
        sheet.numbers.insert(cell, {value, globals.looks.kind(xf)});
        held(cell);
    };
    const auto text = [&](QPair<int, int> cell, const QString& value) {
        sheet.numbers.remove(cell);
        cells.insert(cell, value);
        held(cell);
    };
    // The range the sheet's DIMENSION record declares; a cell before it is outside it.
    std::optional<QPair<qint64, qint64>> range;
    const auto within = [&](quint32 row, quint32 column) {
        if (!range || row >= range->first || column >= range->second)
            damaged(QStringLiteral("单元格 %1 不在工作表声明的范围之内")
                        .arg(CellName(int(std::min<quint32>(row, INT_MAX - 1)),
                                      int(std::min<quint32>(column, INT_MAX - 1)))));
    };
    // The cell of a formula whose text result comes in the STRING record after it (after its
    // shared-formula or array record, where it has one).
    std::optional<QPair<int, int>> awaitingText;
    const auto textMissing = [&] {
        throw WorkbookError(SheetCellName(name, awaitingText->first, awaitingText->second) +
                            QStringLiteral("的公式结果是文字，工作簿中却没有这段文字"));
    };
    static const QHash<quint16, qsizetype> least{
        {NumberRecord, 14}, {RkRecord, 10},   {BlankRecord, 6},   {BoolErrRecord, 8},
        {SharedStringCellRecord, 10},        {LabelRecord, 8},   {RichStringRecord, 8},
        {FormulaRecord, 22}};
    // A chart's substream inside the sheet's (BOF to EOF) holds no cells of the sheet; the
    // sheet's own go on after it.
    for (int inner = 0; r.step() && (r.type() != EofRecord || inner > 0);) {
        const quint16 type = r.type();
        const qsizetype size = r.size();
        if (awaitingText && type != StringRecord && !beforeFormulaText(type))
            textMissing();
        if (type == BofRecord || type == EofRecord || inner > 0) {
            inner += type == BofRecord ? 1 : type == EofRecord ? -1 : 0;
            continue;
        }
        if (type == DimensionRecord) {
            if (size < (biff8 ? 14 : 10))
                damaged(QStringLiteral("工作表范围的记录过短"));
            const qint64 rows = biff8 ? r.u32At(4) : r.u16At(2);
            const qint64 columns = r.u16At(biff8 ? 10 : 6);
            if (rows > limits.maxRows)
                throw WorkbookError(QStringLiteral("工作表的行数超过%1行").arg(limits.maxRows));
            if (columns > limits.maxColumns)
                throw WorkbookError(QStringLiteral("工作表的列数超过%1列").arg(limits.maxColumns));
            range = {rows, columns};
            continue;
        }
        if (type == StringRecord) {
            const qsizetype count = size >= 2 ? r.u16At(0) : -1;
            if (count < 0 || (biff8 ? size < 3 : 2 + count > size))
                damaged(QStringLiteral("公式结果的文字长度有误"));
            const QString value = characters(r, 3, count);
            if (biff8 && value.size() != count)
                damaged(QStringLiteral("公式结果的文字长度有误"));
            if (awaitingText)
                text(*awaitingText, value);
            awaitingText.reset();
            continue;
        }
        if (type == MulRkRecord || type == MulBlankRecord) {
            const qsizetype each = type == MulRkRecord ? 6 : 2;
            if (size < 6 || (size - 6) % each != 0)
                damaged(QStringLiteral("多个单元格的记录长度有误"));
            const quint16 first = r.u16At(2);
            const quint16 last = r.u16At(size - 2);
            if (last < first || qsizetype(last - first + 1) != (size - 6) / each)
                damaged(QStringLiteral("多个单元格的记录的列数有误"));
            within(r.u16At(0), last);
            if (type == MulRkRecord)
                for (qsizetype at = 4, column = first; at + 6 <= size - 2; at += 6, ++column)
                    number({r.u16At(0), int(column)}, r.u16At(at), rkNumber(r.u32At(at + 2)));
            continue;
        }
        if (!least.contains(type))
            continue;
        if (size < least.value(type) + (biff8 && type == LabelRecord ? 1 : 0))
            damaged(QStringLiteral("单元格记录过短"));
        within(r.u16At(0), r.u16At(2));
        const QPair<int, int> cell{r.u16At(0), r.u16At(2)};
        switch (type) {
        case LabelRecord:
        case RichStringRecord: {
            const qsizetype count = r.u16At(6);
            if ((biff8 ? 9 + count * ((r.byteAt(8) & 1) ? 2 : 1) : 8 + count) > size)
                damaged(QStringLiteral("单元格 %1 的文字长度超出其记录")
                            .arg(CellName(cell.first, cell.second)));
            text(cell, characters(r, 9, count));
            break;
        }
        case SharedStringCellRecord:
            if (qsizetype(r.u32At(6)) >= globals.sharedStrings.size())
                damaged(QStringLiteral("单元格 %1 引用了不存在的共享文字")
                            .arg(CellName(cell.first, cell.second)));
            text(cell, globals.sharedStrings.at(qsizetype(r.u32At(6))));
            break;
        case BoolErrRecord:
            text(cell, boolOrErrorText(r.byteAt(7), r.byteAt(6)));
            break;
        case NumberRecord:
            number(cell, r.u16At(4), r.doubleAt(6));
            break;
        case RkRecord:
            number(cell, r.u16At(4), rkNumber(r.u32At(6)));
            break;
        case FormulaRecord:
            if (22 + qsizetype(r.u16At(20)) > size)
                damaged(QStringLiteral("单元格 %1 的公式长度超出其记录")
                            .arg(CellName(cell.first, cell.second)));
            if (r.u16At(12) != 0xFFFF) {
                number(cell, r.u16At(4), r.doubleAt(6));
                break;
            }
            sheet.numbers.remove(cell);
            cells.remove(cell);
            if (r.byteAt(6) == 0)
                awaitingText = cell;
            else if (r.byteAt(6) == 1 || r.byteAt(6) == 2)
                text(cell, boolOrErrorText(r.byteAt(6) == 2, r.byteAt(8)));
            else if (r.byteAt(6) == 3)
                text(cell, QString());
            break;
        default: // BLANK: a place, no text
            break;
        }
    }
    if (awaitingText)
        textMissing();
    return sheet;
}

/// The reason `stream` cannot be read, empty when it can: every record within the stream and
/// kXlsMaxRecordBytes, every substream ended, every count of characters in the workbook's
/// globals within its record (and its CONTINUE records), every sheet's offset at a BOF record.
/// The same walk reads the globals into `globals` as it checks them; each sheet's records are
/// checked as they are read (typedCellsOf).
QString xlsDamage(const QByteArray& stream, const WorkbookLimits& limits, SheetGlobals& globals) {
    const auto damaged = damagedAt;
    // Every record, whatever substream it is in.
    qsizetype at = 0;
    while (at + 4 <= stream.size()) {
        const qsizetype length = quint8(stream[at + 2]) | quint8(stream[at + 3]) << 8;
        if (length > kXlsMaxRecordBytes)
            return damaged(QStringLiteral("记录长度%1字节超过%2字节").arg(length).arg(kXlsMaxRecordBytes), at);
        if (at + 4 + length > stream.size())
            return damaged(QStringLiteral("记录超出工作簿数据的末尾"), at);
        at += 4 + length;
    }
    RecordWalk first(stream, 0);
    if (!first.step() || first.type() != BofRecord || first.size() < 4)
        return QStringLiteral("工作簿已损坏：开头不是工作簿的记录");
    const bool biff8 = globals.biff8 = first.u16At(0) == 0x0600;
    CodePageTexts codePage(globals.codePage);
    QHash<int, QString> formatCodes;
    QVector<int> xfFormats;
    // The substreams open at the current record, innermost last (a chart's inside its sheet's),
    // each whether it is a sheet's: the first is the workbook's own.
    QVector<bool> open;
    QVector<qsizetype> sheetOffsets;
    qsizetype offset = 0; // of the current record
    RecordWalk all(stream, 0);
    while (all.step()) {
        offset = all.position();
        const qsizetype size = all.size();
        // The workbook's own substream, before its EOF: what every sheet reads by.
        const bool inGlobals = open.size() == 1 && !open.last();
        switch (all.type()) {
        case BofRecord:
            open.append(offset > 0);
            break;
        case EofRecord:
            if (!open.isEmpty())
                open.removeLast();
            break;
        case BoundSheetRecord: {
            const qsizetype count = size >= 7 ? all.byteAt(6) : -1;
            if (count < 0 || (biff8 ? size < 8 || 8 + count * ((all.byteAt(7) & 1) ? 2 : 1) > size
                                    : 7 + count > size))
                return damaged(QStringLiteral("工作表名称的长度有误"), offset);
            sheetOffsets.append(qsizetype(all.u32At(0)));
            if (inGlobals)
                globals.sheets.append(
                    {recordCharacters(all, 8, count, biff8, codePage), qsizetype(all.u32At(0))});
            break;
        }
        case FormatRecord: {
            const qsizetype count = biff8 ? (size >= 5 ? all.u16At(2) : -1)
                                          : (size >= 3 ? all.byteAt(2) : -1);
            const qsizetype bytes =
                biff8 && count >= 0 ? 5 + count * ((all.byteAt(4) & 1) ? 2 : 1) : 3 + count;
            if (count <= 0 || bytes > size)
                return damaged(QStringLiteral("数字格式的长度有误"), offset);
            if (inGlobals)
                formatCodes.insert(all.u16At(0),
                                   recordCharacters(all, biff8 ? 5 : 4, count, biff8, codePage));
            break;
        }
        case XfRecord:
            if (inGlobals && size >= 4)
                xfFormats.append(all.u16At(2));
            break;
        case DateModeRecord:
            if (inGlobals && size >= 2)
                globals.looks.dates1904 = all.u16At(0) == 1;
            break;
        case CodePageRecord:
            if (inGlobals && size >= 2) {
                globals.codePage = CodePageTexts::nameOf(all.u16At(0));
                codePage = CodePageTexts(globals.codePage);
            }
            break;
        case SharedStringsRecord: {
            // Its strings are read as the cells take them (sharedStringsOf) and must be whole.
            RecordWalk sst(stream, offset);
            sst.step();
            std::optional<QStringList> strings = sharedStringsOf(sst);
            if (!strings)
                return damaged(QStringLiteral("共享文字表的文字长度有误"), offset);
            // Only the workbook's own table is the cells' (one inside a sheet is none).
            if (inGlobals)
                globals.sharedStrings = std::move(*strings);
            break;
        }
        default:
            break;
        }
    }
    if (!open.isEmpty())
        return damaged(open.last() ? QStringLiteral("工作表的记录不完整，缺少其结束记录")
                                   : QStringLiteral("工作簿的记录不完整，缺少其结束记录"),
                       offset);
    for (const qsizetype sheet : sheetOffsets) {
        RecordWalk bof(stream, sheet);
        if (sheet < 0 || !bof.step() || bof.type() != BofRecord)
            return damaged(QStringLiteral("工作表的位置不是工作表的开头"), sheet);
    }
    for (const int format : xfFormats)
        globals.looks.xfDateKinds.append(DateKindOfFormat(format, formatCodes.value(format)));
    return {};
}

} // namespace

QByteArray ReadXlsWorkbookStream(const QString& path, qint64 maxBytes) {
    initGsfOnce();
    GError* error = nullptr;
    GsfReference input(gsf_input_stdio_new(QFile::encodeName(path).constData(), &error));
    if (!input.object)
        throw WorkbookError(gsfFailure("open", error));
    GsfReference file(gsf_infile_msole_new(GSF_INPUT(input.object), &error));
    if (!file.object)
        throw WorkbookError(gsfFailure("compound file", error));
    GsfReference stream(gsf_infile_child_by_name(GSF_INFILE(file.object), "Workbook"));
    if (!stream.object)
        stream.object = gsf_infile_child_by_name(GSF_INFILE(file.object), "Book");
    if (!stream.object)
        throw WorkbookError(gsfFailure("workbook stream", nullptr));
    const gsf_off_t size = gsf_input_size(GSF_INPUT(stream.object));
    if (size < 0 || size > maxBytes)
        throw WorkbookError(QStringLiteral("工作簿超过%1字节").arg(maxBytes));
    QByteArray bytes(qsizetype(size), '\0');
    if (size > 0 && !gsf_input_read(GSF_INPUT(stream.object), size_t(size),
                                    reinterpret_cast<guint8*>(bytes.data())))
        throw WorkbookError(gsfFailure("workbook stream", nullptr));
    return bytes;
}

void WriteXlsCompoundFile(const QString& path, const QByteArray& workbook,
                          const QMap<QString, QByteArray>& streams) {
    initGsfOnce();
    GError* error = nullptr;
    GsfReference sink(gsf_output_stdio_new(QFile::encodeName(path).constData(), &error));
    if (!sink.object)
        throw WorkbookError(gsfFailure("write", error));
    // Closing the compound file closes the file it writes into.
    GsfReference file(gsf_outfile_msole_new(GSF_OUTPUT(sink.object)));
    QList<QPair<QByteArray, QByteArray>> all;
    for (auto s = streams.cbegin(); s != streams.cend(); ++s)
        all.append({s.key().toUtf8(), s.value()});
    all.append({QByteArrayLiteral("Workbook"), workbook});
    bool written = true;
    for (const auto& [name, bytes] : all) {
        GsfReference child(
            gsf_outfile_new_child(GSF_OUTFILE(file.object), name.constData(), FALSE));
        written = written && child.object &&
                  gsf_output_write(GSF_OUTPUT(child.object), size_t(bytes.size()),
                                   reinterpret_cast<const guint8*>(bytes.constData())) &&
                  gsf_output_close(GSF_OUTPUT(child.object));
    }
    if (!gsf_output_close(GSF_OUTPUT(file.object)) || !written)
        throw WorkbookError(gsfFailure("write", nullptr));
}

/// The workbook stream, checked, and its globals: each sheet is read from it when it is chosen.
struct XlsWorkbookReader::Workbook {
    QByteArray stream;
    SheetGlobals globals;
};

XlsWorkbookReader::XlsWorkbookReader(const QString& path, const WorkbookLimits& limits)
    : limits_(limits), workbook_(std::make_unique<Workbook>()) {
    workbook_->stream = ReadXlsWorkbookStream(path, limits.maxEntryBytes);
    if (const QString damage = xlsDamage(workbook_->stream, limits, workbook_->globals);
        !damage.isEmpty())
        throw WorkbookError(damage);
}

XlsWorkbookReader::~XlsWorkbookReader() = default;

QStringList XlsWorkbookReader::sheetNames() const {
    QStringList names;
    for (const auto& sheet : workbook_->globals.sheets)
        names.append(sheet.first);
    return names;
}

MemTable XlsWorkbookReader::readSheet(const QString& name) const {
    // Of a name given twice, the first sheet's.
    const auto& sheets = workbook_->globals.sheets;
    const auto sheet = std::find_if(sheets.cbegin(), sheets.cend(),
                                    [&](const auto& s) { return s.first == name; });
    if (sheet == sheets.cend())
        throw WorkbookError(QStringLiteral("工作簿中没有工作表：%1").arg(name));
    const XlsSheetRecords records =
        typedCellsOf(workbook_->stream, sheet->second, workbook_->globals, name, limits_);
    SheetCells cells(limits_, name);
    for (auto cell = records.texts.cbegin(); cell != records.texts.cend(); ++cell)
        cells.set(cell.key().first, cell.key().second, cell.value());
    for (auto cell = records.numbers.cbegin(); cell != records.numbers.cend(); ++cell)
        cells.setNumber(cell.key().first, cell.key().second, cell.value().first,
                        cell.value().second, workbook_->globals.looks.dates1904);
    return cells.table();
}

} // namespace arap

#include "import/XlsWorkbookReader.h"

#include "import/CompoundFile.h"
#include "import/XlsxWorkbookReader.h"
#include "platform/sys/FileBytes.h"

#include <QFile>
#include <QSet>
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

/// A failure of libgsf in the operator's words, naming what failed; libgsf's own (English)
/// follow as a detail where it gave any, since they name the sector or entry it failed on.
QString gsfFailure(const QString& words, GError* error) {
    QString detail;
    if (error) {
        detail = QString::fromUtf8(error->message);
        g_error_free(error);
    }
    return detail.isEmpty() ? words : words + QStringLiteral("（") + detail + QStringLiteral("）");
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

/// The refusal of a damaged workbook: what is wrong, at which byte of the workbook stream.
QString damagedAt(const QString& what, qsizetype at) {
    return QStringLiteral("工作簿已损坏：%1（工作簿数据第%2字节处）").arg(what).arg(at);
}

/// The records of a BIFF stream from one offset, each checked as the walk steps onto it: a
/// record longer than kXlsMaxRecordBytes or running past the stream's end is refused there,
/// named by the place the walk is in (a sheet, once it is in one) and its byte.
class RecordWalk {
public:
    RecordWalk(const QByteArray& stream, qsizetype at)
        : s_(stream), bytes_(reinterpret_cast<const quint8*>(stream.constData())), next_(at) {}
    /// Moves to the next record; false where the stream has no room for another record head.
    bool step() {
        if (next_ < 0 || next_ + 4 > s_.size())
            return false;
        const qsizetype at = next_;
        const quint16 length = u16(at + 2);
        if (length > kXlsMaxRecordBytes)
            refuse(QStringLiteral("记录长度%1字节超过%2字节").arg(length).arg(kXlsMaxRecordBytes), at);
        if (at + 4 + length > s_.size())
            refuse(QStringLiteral("记录超出工作簿数据的末尾"), at);
        type_ = u16(at);
        body_ = at + 4;
        size_ = length;
        next_ = body_ + length;
        if (type_ == BofRecord)
            recordDepth_ = ++depth_;
        else if (type_ == EofRecord && depth_ > 0)
            recordDepth_ = depth_--;
        else
            recordDepth_ = depth_;
        return true;
    }
    /// How deep in substreams the current record lies (a BOF and its EOF inside the substream
    /// they open and close): 1 in an outermost one, 2 in one inside it (a chart's inside its
    /// sheet's), 0 outside any.
    int recordDepth() const { return recordDepth_; }
    /// How many substreams are open after the current record.
    int openSubstreams() const { return depth_; }
    /// The type of the record after this one, 0 at the end of the stream.
    quint16 nextType() const { return next_ >= 0 && next_ + 4 <= s_.size() ? u16(next_) : 0; }
    quint16 type() const { return type_; }
    qsizetype size() const { return size_; }
    /// Where the current record starts in the stream.
    qsizetype position() const { return body_ - 4; }
    quint8 byteAt(qsizetype offset) const { return bytes_[body_ + offset]; }
    quint16 u16At(qsizetype offset) const { return u16(body_ + offset); }
    QByteArray bytes(qsizetype offset, qsizetype count) const {
        return s_.mid(body_ + offset, count);
    }
    /// The words that name where the walk is in its refusals ("工作表“…”中"), empty outside
    /// any sheet.
    void setPlace(const QString& place) { place_ = place; }
    /// Refuses the workbook for `what` at the current record.
    [[noreturn]] void refuse(const QString& what) const { refuse(what, position()); }

private:
    [[noreturn]] void refuse(const QString& what, qsizetype at) const {
        throw WorkbookError(damagedAt(place_ + what, at));
    }
    quint16 u16(qsizetype at) const { return bytes_[at] | quint16(bytes_[at + 1]) << 8; }

    const QByteArray& s_;
    /// The stream's bytes, read as they are: every record's every field is read through them.
    const quint8* bytes_;
    qsizetype next_;
    qsizetype body_ = 4;
    qsizetype size_ = 0;
    quint16 type_ = 0;
    int depth_ = 0;
    int recordDepth_ = 0;
    QString place_;
};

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

/// The fields of the walk's current record, read in order, each checked as it is read: one the
/// record does not hold (nor, where the record may go on, the CONTINUE records after it) is
/// refused with `what` at the record the walk stands on. The only reading of a record's
/// fields, so what is checked is what is read. Fields refused in other words (once a reader
/// knows the cell they belong to) are read by a FieldRead of their own from where they start.
class FieldRead {
public:
    /// From `at` of the current record; `continued` where the record's fields go on in the
    /// CONTINUE records after it (the walk then moves onto each as it is reached).
    FieldRead(RecordWalk& r, qsizetype at, bool continued, QString what)
        : r_(r), at_(at), continued_(continued), what_(std::move(what)) {}
    /// Whether a byte is left to read, moving on into the next CONTINUE record where the
    /// current one is read to its end.
    bool more() {
        while (at_ >= r_.size()) {
            if (!continued_ || r_.nextType() != ContinueRecord)
                return false;
            at_ -= r_.size();
            r_.step();
        }
        return true;
    }
    /// Refuses the workbook for the field being read, at the record the walk stands on.
    [[noreturn]] void refuse() const { r_.refuse(what_); }
    quint8 u8() {
        if (!more())
            refuse();
        return r_.byteAt(at_++);
    }
    // A field wholly inside the current record is read in one step: every cell record reads
    // its head this way. Otherwise each half is read before the next, since the operands of |
    // are in no order of their own.
    quint16 u16() {
        if (at_ + 2 <= r_.size()) {
            at_ += 2;
            return r_.u16At(at_ - 2);
        }
        const quint16 low = u8();
        return low | quint16(u8()) << 8;
    }
    quint32 u32() {
        if (at_ + 4 <= r_.size()) {
            at_ += 4;
            return r_.u16At(at_ - 4) | quint32(r_.u16At(at_ - 2)) << 16;
        }
        const quint32 low = u16();
        return low | quint32(u16()) << 16;
    }
    quint64 u64() {
        const quint64 low = u32();
        return low | quint64(u32()) << 32;
    }
    /// Passes over `count` bytes the record must hold.
    void skip(qsizetype count) {
        at_ += count;
        if (!more() && at_ > r_.size())
            refuse();
    }
    /// `count` characters: BIFF8's option byte and its characters (characters()), or
    /// BIFF5's bytes in `codePage`.
    QString text(qsizetype count, bool biff8, CodePageTexts& codePage) {
        if (biff8) {
            const bool wide = u8() & 1;
            return characters(count, wide);
        }
        if (count > 0 && (!more() || at_ + count > r_.size()))
            refuse();
        const QString text = codePage.text(r_.bytes(at_, count));
        at_ += count;
        return text;
    }
    /// `count` characters of a BIFF8 string: UTF-16 (`wide`) or compressed (8-bit). A string
    /// the record cannot hold goes on in the next CONTINUE record after an option byte of its
    /// own, where the record may go on.
    QString characters(qsizetype count, bool wide) {
        QString text;
        while (text.size() < count) {
            if (at_ >= r_.size()) {
                if (!continued_ || r_.nextType() != ContinueRecord)
                    refuse();
                r_.step();
                at_ = 0;
                wide = u8() & 1;
                continue;
            }
            const qsizetype take =
                std::min(count - text.size(), (r_.size() - at_) / (wide ? 2 : 1));
            if (take == 0)
                refuse(); // half a wide character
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
    const bool continued_;
    /// The refusal of a field the record does not hold.
    const QString what_;
};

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


/// What the workbook globals give every sheet: its name and offset (of each BOUNDSHEET record
/// in order), how each cell format (XF) shows numbers, the date system, the shared strings and
/// the code page of BIFF5's texts.
struct SheetGlobals {
    bool biff8 = true;
    QVector<QPair<QString, qsizetype>> sheets;
    NumberLooks looks;
    SharedStrings sharedStrings;
    QByteArray codePage = CodePageTexts::kWestern;
};

double doubleOf(quint64 bits) {
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

/// The words that name a sheet in the refusals of its records.
QString sheetPlace(const QString& name) {
    return QStringLiteral("工作表“%1”中").arg(name);
}

/// The records of a formula and its STRING record may have between them (shared formula,
/// array and data table records).
bool beforeFormulaText(quint16 type) {
    return type == 0x04BC || type == 0x0221 || type == 0x0236 || type == ContinueRecord;
}

/// The strings of the shared string table whose SST record the walk stands at, read through
/// its CONTINUE records (the walk is left on the last it reaches), each string's formatting
/// runs and phonetic text passed over; refused where the table does not hold every string it
/// counts whole, and past the strings `limits` let a workbook share, naming the byte of the
/// record the first string past them starts in.
SharedStrings sharedStringsOf(RecordWalk& r, const WorkbookLimits& limits) {
    FieldRead read(r, 0, true, QStringLiteral("共享文字表的文字长度有误"));
    read.u32(); // the cells that take them
    const quint32 unique = read.u32();
    SharedStrings strings(limits);
    for (quint32 i = 0; i < unique; ++i) {
        const qsizetype at = r.position();
        const quint16 count = read.u16();
        const quint8 options = read.u8();
        const quint16 runs = options & 0x08 ? read.u16() : 0;
        const quint32 phonetic = options & 0x04 ? read.u32() : 0;
        strings.append(read.characters(count, options & 0x01),
                       [&] { return QStringLiteral("工作簿数据第%1字节处的记录").arg(at); });
        read.skip(qsizetype(runs) * 4 + phonetic);
    }
    return strings;
}

/// The reading of one sheet's substream, starting at its BOF record (one the workbook's walk
/// found a substream at), named `name` in refusals, each record's fields checked as they are
/// read (FieldRead) by the reader its type has in kRecordReaders: texts (labels, shared
/// strings), boolean and error cells, number cells (as their formats show them, dates
/// included), and formulas by their cached results (numbers as number cells of the formula's
/// format, texts, booleans, errors, the empty text). Refuses a record whose counts lie about it,
/// a cell outside the sheet's declared range, a declared range past the limits' rows or columns,
/// a text formula whose text the sheet does not hold, and more cells than `limits` let a sheet
/// hold or give (empty ones included).
class SheetRead {
public:
    SheetRead(const QByteArray& stream, qsizetype bof, const SheetGlobals& globals,
              const QString& name, const WorkbookLimits& limits)
        : r_(stream, bof), globals_(globals), name_(name), limits_(limits),
          codePage_(globals.codePage) {
        r_.setPlace(sheetPlace(name));
    }
    /// Walks the substream to its EOF; throws WorkbookError for what it refuses.
    XlsSheetRecords cells();

private:
    /// What reads one kind of record, the walk standing on it.
    using Reader = void (SheetRead::*)();
    struct RecordReader {
        quint16 type;
        Reader read;
    };
    /// Each record of a sheet that the reading takes, with what reads it: the one list of them.
    static const RecordReader kRecordReaders[];
    /// The reader of a record of `type`; null for a record that holds no cell of the sheet.
    static Reader readerOf(quint16 type);

    void dimension();
    void formulaText();
    void multipleNumbers() { multipleCells(true); }
    void multipleBlanks() { multipleCells(false); }
    void multipleCells(bool numbers);
    void label();
    void sharedStringCell();
    void boolOrError();
    void number();
    void rk();
    void formula();
    void blank() { cellHead(); }

    /// Where a cell record's cell is and its format, read from the record's head, refused
    /// outside the declared range.
    struct Head {
        QPair<int, int> cell;
        quint16 xf;
    };
    Head cellHead();
    /// The words a refusal of `cell`'s record says `what` in.
    static QString cellWords(QPair<int, int> cell, const QString& what) {
        return QStringLiteral("单元格 %1 ").arg(CellName(cell.first, cell.second)) + what;
    }
    /// Counts `count` more cells the sheet gives, empty ones included, refusing the record that
    /// takes them past the limit.
    void given(qint64 count);
    void within(quint32 row, quint32 column) const;
    void held(QPair<int, int> cell) const;
    void putNumber(QPair<int, int> cell, quint16 xf, double value);
    void putText(QPair<int, int> cell, const QString& value);
    [[noreturn]] void refuseMissingText() const;

    RecordWalk r_;
    const SheetGlobals& globals_;
    const QString& name_;
    const WorkbookLimits& limits_;
    CodePageTexts codePage_;
    XlsSheetRecords sheet_;
    /// The range the sheet's DIMENSION record declares; a cell before it is outside it.
    std::optional<QPair<qint64, qint64>> range_;
    /// The cell of a formula whose text result comes in the STRING record after it (after its
    /// shared-formula or array record, where it has one).
    std::optional<QPair<int, int>> awaitingText_;
    qint64 cellsGiven_ = 0;
};

const SheetRead::RecordReader SheetRead::kRecordReaders[] = {
    {DimensionRecord, &SheetRead::dimension},
    {StringRecord, &SheetRead::formulaText},
    {MulRkRecord, &SheetRead::multipleNumbers},
    {MulBlankRecord, &SheetRead::multipleBlanks},
    {LabelRecord, &SheetRead::label},
    {RichStringRecord, &SheetRead::label},
    {SharedStringCellRecord, &SheetRead::sharedStringCell},
    {BoolErrRecord, &SheetRead::boolOrError},
    {NumberRecord, &SheetRead::number},
    {RkRecord, &SheetRead::rk},
    {FormulaRecord, &SheetRead::formula},
    {BlankRecord, &SheetRead::blank},
};

SheetRead::Reader SheetRead::readerOf(quint16 type) {
    for (const RecordReader& reader : kRecordReaders)
        if (reader.type == type)
            return reader.read;
    return nullptr;
}

XlsSheetRecords SheetRead::cells() {
    r_.step();
    for (;;) {
        if (!r_.step())
            r_.refuse(QStringLiteral("工作表的记录不完整，缺少其结束记录"));
        const quint16 type = r_.type();
        if (type == EofRecord && r_.recordDepth() == 1)
            break;
        if (awaitingText_ && type != StringRecord && !beforeFormulaText(type))
            refuseMissingText();
        // A chart's substream inside the sheet's (BOF to EOF) holds no cells of the sheet; the
        // sheet's own go on after it.
        if (r_.recordDepth() != 1)
            continue;
        if (const Reader read = readerOf(type))
            (this->*read)();
    }
    if (awaitingText_)
        refuseMissingText();
    return std::move(sheet_);
}

void SheetRead::dimension() {
    FieldRead f(r_, 0, false, QStringLiteral("工作表范围的记录过短"));
    qint64 rows = 0;
    if (globals_.biff8) {
        f.u32();
        rows = f.u32();
    } else {
        f.u16();
        rows = f.u16();
    }
    f.u16();
    const qint64 columns = f.u16();
    f.skip(2);
    if (rows > limits_.maxRows)
        throw WorkbookError(TooManyRowsReason(limits_, name_));
    if (columns > limits_.maxColumns)
        throw WorkbookError(TooManyColumnsReason(limits_, name_));
    range_ = {rows, columns};
}

void SheetRead::formulaText() {
    FieldRead f(r_, 0, true, QStringLiteral("公式结果的文字长度有误"));
    const quint16 count = f.u16();
    const QString value = f.text(count, globals_.biff8, codePage_);
    if (awaitingText_)
        putText(*awaitingText_, value);
    awaitingText_.reset();
}

void SheetRead::multipleCells(bool numbers) {
    const qsizetype size = r_.size();
    const qsizetype each = numbers ? 6 : 2;
    if (size < 6 || (size - 6) % each != 0)
        r_.refuse(QStringLiteral("多个单元格的记录长度有误"));
    const quint16 last = r_.u16At(size - 2);
    FieldRead f(r_, 0, false, QStringLiteral("多个单元格的记录长度有误"));
    const quint16 row = f.u16();
    const quint16 first = f.u16();
    if (last < first || qsizetype(last - first + 1) != (size - 6) / each)
        r_.refuse(QStringLiteral("多个单元格的记录的列数有误"));
    given(last - first + 1);
    within(row, last);
    if (numbers)
        for (int column = first; column <= last; ++column) {
            const quint16 xf = f.u16();
            putNumber({row, column}, xf, rkNumber(f.u32()));
        }
}

SheetRead::Head SheetRead::cellHead() {
    FieldRead f(r_, 0, false, QStringLiteral("单元格记录过短"));
    const quint16 row = f.u16();
    const quint16 column = f.u16();
    const quint16 xf = f.u16();
    given(1);
    within(row, column);
    return {{row, column}, xf};
}

/// Where the fields of a cell record after its head (row, column, format) start.
constexpr qsizetype kCellBody = 6;

void SheetRead::label() {
    const Head head = cellHead();
    const quint16 count = FieldRead(r_, kCellBody, false, QStringLiteral("单元格记录过短")).u16();
    FieldRead text(r_, kCellBody + 2, false,
                   cellWords(head.cell, QStringLiteral("的文字长度超出其记录")));
    putText(head.cell, text.text(count, globals_.biff8, codePage_));
}

void SheetRead::sharedStringCell() {
    const Head head = cellHead();
    const quint32 index = FieldRead(r_, kCellBody, false, QStringLiteral("单元格记录过短")).u32();
    if (qint64(index) >= qint64(globals_.sharedStrings.size()))
        r_.refuse(cellWords(head.cell, QStringLiteral("引用了不存在的共享文字")));
    putText(head.cell, globals_.sharedStrings.at(qsizetype(index)));
}

void SheetRead::boolOrError() {
    const Head head = cellHead();
    FieldRead f(r_, kCellBody, false, QStringLiteral("单元格记录过短"));
    const quint8 value = f.u8();
    putText(head.cell, boolOrErrorText(f.u8(), value));
}

void SheetRead::number() {
    const Head head = cellHead();
    putNumber(head.cell, head.xf,
              doubleOf(FieldRead(r_, kCellBody, false, QStringLiteral("单元格记录过短")).u64()));
}

void SheetRead::rk() {
    const Head head = cellHead();
    putNumber(head.cell, head.xf,
              rkNumber(FieldRead(r_, kCellBody, false, QStringLiteral("单元格记录过短")).u32()));
}

void SheetRead::formula() {
    const Head head = cellHead();
    // The cached result: a number, or (its last two bytes 0xFFFF) its kind in its first byte
    // and a boolean's or error's value in its third.
    FieldRead f(r_, kCellBody, false, QStringLiteral("单元格记录过短"));
    const quint64 result = f.u64();
    f.u16(); // when it is calculated
    f.u32(); // a cache of its own
    const quint16 tokens = f.u16();
    FieldRead(r_, kCellBody + 16, false,
              cellWords(head.cell, QStringLiteral("的公式长度超出其记录")))
        .skip(tokens);
    const QPair<int, int> cell = head.cell;
    if (result >> 48 != 0xFFFF) {
        putNumber(cell, head.xf, doubleOf(result));
        return;
    }
    sheet_.numbers.remove(cell);
    sheet_.texts.remove(cell);
    const quint8 kind = result & 0xFF;
    const quint8 value = (result >> 16) & 0xFF;
    if (kind == 0)
        awaitingText_ = cell;
    else if (kind == 1 || kind == 2)
        putText(cell, boolOrErrorText(kind == 2, value));
    else if (kind == 3)
        putText(cell, QString());
}

void SheetRead::given(qint64 count) {
    cellsGiven_ += count;
    if (cellsGiven_ > limits_.maxXlsCells)
        throw WorkbookError(TooManyCellElementsReason(
            limits_.maxXlsCells, name_, QStringLiteral("工作簿数据第%1字节处的记录").arg(r_.position())));
}

void SheetRead::within(quint32 row, quint32 column) const {
    if (!range_ || row >= range_->first || column >= range_->second)
        r_.refuse(QStringLiteral("单元格 %1 不在工作表声明的范围之内")
                      .arg(CellName(int(std::min<quint32>(row, INT_MAX - 1)),
                                    int(std::min<quint32>(column, INT_MAX - 1)))));
}

void SheetRead::held(QPair<int, int> cell) const {
    if (sheet_.texts.size() + sheet_.numbers.size() > limits_.maxCells)
        throw WorkbookError(TooManyCellsReason(limits_, name_, cell.first, cell.second));
}

// A cell is looked for among the other kind's only where they hold one: most sheets hold
// numbers alone or texts alone, and a sheet may give millions of cells.
void SheetRead::putNumber(QPair<int, int> cell, quint16 xf, double value) {
    if (!sheet_.texts.isEmpty())
        sheet_.texts.remove(cell);
    sheet_.numbers.insert(cell, {value, globals_.looks.kind(xf)});
    held(cell);
}

void SheetRead::putText(QPair<int, int> cell, const QString& value) {
    if (!sheet_.numbers.isEmpty())
        sheet_.numbers.remove(cell);
    sheet_.texts.insert(cell, value);
    held(cell);
}

void SheetRead::refuseMissingText() const {
    throw WorkbookError(SheetCellName(name_, awaitingText_->first, awaitingText_->second) +
                        QStringLiteral("的公式结果是文字，工作簿中却没有这段文字"));
}

/// The cells of the sheet `name` whose substream starts at `bof`: one walk of its records, each
/// read by the reader of its type (SheetRead).
XlsSheetRecords typedCellsOf(const QByteArray& stream, qsizetype bof, const SheetGlobals& globals,
                             const QString& name, const WorkbookLimits& limits) {
    return SheetRead(stream, bof, globals, name, limits).cells();
}

/// The one walk of the whole workbook stream at its opening: every record checked as the walk
/// steps onto it (RecordWalk), the workbook's globals (its own substream, before its EOF) read
/// into what every sheet reads by, each field checked as it is read (FieldRead); every
/// substream ended, and every sheet's offset the start of a substream of its own. A sheet's
/// cells are read, and their records' fields checked, by the walk of that sheet when it is
/// chosen (typedCellsOf). Throws WorkbookError for what it refuses.
SheetGlobals workbookGlobalsOf(const QByteArray& stream, const WorkbookLimits& limits) {
    SheetGlobals globals;
    RecordWalk all(stream, 0);
    if (!all.step() || all.type() != BofRecord || all.size() < 4)
        throw WorkbookError(QStringLiteral("工作簿已损坏：开头不是工作簿的记录"));
    const bool biff8 = globals.biff8 = all.u16At(0) == 0x0600;
    CodePageTexts codePage(globals.codePage);
    FormatDateKinds formats;
    QVector<int> xfFormats;
    // Whether the outermost substream the walk is in is the workbook's own.
    bool inWorkbooks = true;
    // Where each outermost substream after the workbook's starts, and the first name of each
    // sheet's offset.
    QSet<qsizetype> starts;
    QHash<qsizetype, QString> names;
    QString sheetName;
    while (all.step()) {
        const bool inGlobals = all.recordDepth() == 1 && inWorkbooks;
        switch (all.type()) {
        case BofRecord:
            if (all.recordDepth() == 1) {
                inWorkbooks = false;
                starts.insert(all.position());
                sheetName = names.value(all.position());
                all.setPlace(sheetName.isNull() ? QString() : sheetPlace(sheetName));
            }
            break;
        case EofRecord:
            if (all.recordDepth() == 1)
                all.setPlace({});
            break;
        case BoundSheetRecord:
            if (inGlobals) {
                FieldRead f(all, 0, false, QStringLiteral("工作表名称的长度有误"));
                const qsizetype offset = f.u32();
                f.u16(); // visible or not, and the kind of sheet
                const quint8 count = f.u8();
                const QString name = f.text(count, biff8, codePage);
                globals.sheets.append({name, offset});
                names.insert(offset, names.value(offset, name));
            }
            break;
        case FormatRecord:
            if (inGlobals) {
                FieldRead f(all, 0, false, QStringLiteral("数字格式的长度有误"));
                const quint16 index = f.u16();
                const quint16 count = biff8 ? f.u16() : f.u8();
                if (count == 0)
                    f.refuse();
                formats.define(index, f.text(count, biff8, codePage));
            }
            break;
        case XfRecord:
            if (inGlobals) {
                FieldRead f(all, 0, false, QStringLiteral("单元格格式的记录过短"));
                f.u16(); // its font
                xfFormats.append(f.u16());
            }
            break;
        case DateModeRecord:
            if (inGlobals)
                globals.looks.dates1904 =
                    FieldRead(all, 0, false, QStringLiteral("日期系统的记录过短")).u16() == 1;
            break;
        case CodePageRecord:
            if (inGlobals) {
                globals.codePage = CodePageTexts::nameOf(
                    FieldRead(all, 0, false, QStringLiteral("代码页的记录过短")).u16());
                codePage = CodePageTexts(globals.codePage);
            }
            break;
        case SharedStringsRecord:
            // Only the workbook's own table is the cells' (one inside a sheet is none).
            if (inGlobals)
                globals.sharedStrings = sharedStringsOf(all, limits);
            break;
        default:
            break;
        }
    }
    if (all.openSubstreams() > 0)
        throw WorkbookError(damagedAt(
            inWorkbooks ? QStringLiteral("工作簿的记录不完整，缺少其结束记录")
                        : (sheetName.isNull() ? QStringLiteral("工作表") : QStringLiteral("工作表“%1”").arg(sheetName)) +
                              QStringLiteral("的记录不完整，缺少其结束记录"),
            all.position()));
    for (const auto& sheet : std::as_const(globals.sheets))
        if (!starts.contains(sheet.second))
            throw WorkbookError(damagedAt(
                QStringLiteral("工作表“%1”的位置不是工作表的开头").arg(sheet.first), sheet.second));
    for (const int format : xfFormats)
        globals.looks.xfDateKinds.append(formats.of(format));
    return globals;
}

} // namespace

QByteArray ReadXlsWorkbookStream(const QString& path, qint64 maxBytes) {
    // libgsf walks the directory by recursion and trusts it: it gets only a directory checked.
    try {
        CheckCompoundFileDirectory(path);
    } catch (const FileReadError& e) {
        throw WorkbookError(WorkbookFileFailure(e, path));
    }
    initGsfOnce();
    GError* error = nullptr;
    GsfReference input(gsf_input_stdio_new(QFile::encodeName(path).constData(), &error));
    if (!input.object)
        throw WorkbookError(gsfFailure(QStringLiteral("无法打开文件"), error));
    GsfReference file(gsf_infile_msole_new(GSF_INPUT(input.object), &error));
    if (!file.object)
        throw WorkbookError(gsfFailure(
            QStringLiteral("文件不是完整的Excel 97-2003工作簿：复合文档的结构已损坏"), error));
    const char* name = "Workbook";
    GsfReference stream(gsf_infile_child_by_name(GSF_INFILE(file.object), name));
    if (!stream.object)
        stream.object = gsf_infile_child_by_name(GSF_INFILE(file.object), name = "Book");
    if (!stream.object)
        throw WorkbookError(
            QStringLiteral("复合文档中没有工作簿数据流（名为“Workbook”或“Book”的流）"));
    const gsf_off_t size = gsf_input_size(GSF_INPUT(stream.object));
    if (size < 0 || size > maxBytes)
        throw WorkbookError(QStringLiteral("复合文档中的工作簿数据流“%1”超过%2字节")
                                .arg(QLatin1String(name))
                                .arg(maxBytes));
    QByteArray bytes(qsizetype(size), '\0');
    if (size > 0 && !gsf_input_read(GSF_INPUT(stream.object), size_t(size),
                                    reinterpret_cast<guint8*>(bytes.data())))
        throw WorkbookError(
            QStringLiteral("工作簿已损坏：复合文档中的工作簿数据流“%1”（%2字节）无法读取")
                .arg(QLatin1String(name))
                .arg(size));
    return bytes;
}

void WriteXlsCompoundFile(const QString& path, const QByteArray& workbook,
                          const QMap<QString, QByteArray>& streams) {
    initGsfOnce();
    GError* error = nullptr;
    GsfReference sink(gsf_output_stdio_new(QFile::encodeName(path).constData(), &error));
    if (!sink.object)
        throw WorkbookError(gsfFailure(QStringLiteral("无法写入工作簿的临时副本"), error));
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
        throw WorkbookError(gsfFailure(QStringLiteral("无法写入工作簿的临时副本"), nullptr));
}

/// The workbook stream, checked, and its globals: each sheet is read from it when it is chosen.
struct XlsWorkbookReader::Workbook {
    QByteArray stream;
    SheetGlobals globals;
};

XlsWorkbookReader::XlsWorkbookReader(const QString& path, const WorkbookLimits& limits)
    : limits_(limits), workbook_(std::make_unique<Workbook>()) {
    workbook_->stream = ReadXlsWorkbookStream(path, limits.maxEntryBytes);
    workbook_->globals = workbookGlobalsOf(workbook_->stream, limits);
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

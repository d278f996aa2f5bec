#include "import/XlsWorkbookReader.h"

#include "import/XlsxWorkbookReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <freexl.h>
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

void check(int result, const char* step) {
    if (result != FREEXL_OK)
        throw WorkbookError(
            QStringLiteral("工作簿已损坏（%1，错误%2）").arg(QLatin1String(step)).arg(result));
}

/// Refuses a workbook libfreexl did not open: by its answer, or as damaged where it answered
/// that it opened the file and gave no handle.
[[noreturn]] void refuseOpen(int result) {
    check(result, "open");
    throw WorkbookError(QStringLiteral("工作簿已损坏（open）"));
}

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

QString gsfFailure(const char* step, GError* error) {
    const QString detail = error ? QString::fromUtf8(error->message) : QString();
    if (error)
        g_error_free(error);
    return QStringLiteral("工作簿已损坏（%1%2）")
        .arg(QLatin1String(step), detail.isEmpty() ? QString() : QStringLiteral("：") + detail);
}

void initGsfOnce() {
    static const bool done = [] {
        gsf_init();
        return true;
    }();
    (void)done;
}

// Regular sectors hold streams of this size and more.
constexpr qsizetype RegularStreamSize = 4096;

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
            // Wide characters are read by their bytes: the record's bytes have no alignment for
            // a char16_t, nor the machine's byte order.
            if (wide)
                for (qsizetype i = 0; i < take; ++i)
                    text += QChar(r_.u16At(at_ + 2 * i));
            else
                text += QString::fromLatin1(r_.bytes(at_, take));
            at_ = take > 0 ? at_ + take * (wide ? 2 : 1) : r_.size();
        }
        return text;
    }

private:
    RecordWalk& r_;
    qsizetype at_;
};

/// `count` characters of a BIFF8 string from `offset` of the current record, its option byte
/// just before them (ContinuedRead::characters).
QString biff8Characters(RecordWalk& r, qsizetype offset, qsizetype count) {
    return ContinuedRead(r, offset).characters(count, offset > 0 && (r.byteAt(offset - 1) & 1));
}

/// The strings of the shared string table whose SST record `r` stands at, read through its
/// CONTINUE records; each string's formatting runs and phonetic text are passed over.
QStringList sharedStringsOf(RecordWalk& r) {
    QStringList strings;
    if (r.size() < 8)
        return strings;
    const quint32 unique = r.u32At(4);
    ContinuedRead read(r, 8);
    for (quint32 i = 0; i < unique && read.more(); ++i) {
        const quint16 count = read.u16();
        const quint8 options = read.u8();
        const quint16 runs = options & 0x08 ? read.u16() : 0;
        const quint32 phonetic = options & 0x04 ? read.u32() : 0;
        strings.append(read.characters(count, options & 0x01));
        read.skip(qsizetype(runs) * 4 + phonetic);
    }
    return strings;
}

/// A sheet's name in its BOUNDSHEET record (BIFF8: counted UTF-16 or compressed characters;
/// older: counted 8-bit characters).
QString boundSheetName(RecordWalk& r, bool biff8) {
    if (r.size() < 7)
        return {};
    const int count = r.byteAt(6);
    if (!biff8)
        return QString::fromLatin1(r.bytes(7, count));
    if (r.size() < 8)
        return {};
    return biff8Characters(r, 8, count);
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

    QString text(double number, quint16 xf) const {
        const CellDateKind kind = xfDateKinds.value(xf, CellDateKind::None);
        return kind == CellDateKind::None ? WorkbookNumberText(number)
                                          : WorkbookDateText(number, dates1904, kind);
    }
};

/// The cells of one sheet's substream, starting at its BOF record, that libfreexl reads
/// otherwise or not at all: boolean and error cells, and formulas by their cached results
/// (numbers as number cells of the formula's format, texts, booleans, errors, the empty text);
/// with `sharedStrings`, the cells that take their text from it as well.
QHash<QPair<int, int>, QString> typedCellsOf(const QByteArray& stream, qsizetype bof, bool biff8,
                                             const NumberLooks& looks,
                                             const QStringList* sharedStrings) {
    QHash<QPair<int, int>, QString> cells;
    RecordWalk r(stream, bof);
    if (!r.step() || r.type() != BofRecord)
        return cells;
    // The cell of a formula whose text result comes in the STRING record after it (after its
    // shared-formula or array record, where it has one).
    std::optional<QPair<int, int>> awaitingText;
    while (r.step() && r.type() != EofRecord) {
        if (r.type() == StringRecord && awaitingText) {
            if (r.size() >= 2) {
                const int count = r.u16At(0);
                cells.insert(*awaitingText, !biff8          ? QString::fromLatin1(r.bytes(2, count))
                                            : r.size() >= 3 ? biff8Characters(r, 3, count)
                                                            : QString());
            }
            awaitingText.reset();
            continue;
        }
        if (r.size() < 4)
            continue;
        const QPair<int, int> cell{r.u16At(0), r.u16At(2)};
        if (r.type() == BoolErrRecord && r.size() >= 8) {
            cells.insert(cell, boolOrErrorText(r.byteAt(7), r.byteAt(6)));
        } else if (r.type() == SharedStringCellRecord && sharedStrings && r.size() >= 10) {
            cells.insert(cell, sharedStrings->value(qsizetype(r.u32At(6))));
        } else if (r.type() == FormulaRecord && r.size() >= 14) {
            awaitingText.reset();
            if (r.u16At(12) != 0xFFFF) {
                cells.insert(cell, looks.text(r.doubleAt(6), r.u16At(4)));
                continue;
            }
            switch (r.byteAt(6)) {
            case 0:
                awaitingText = cell;
                break;
            case 1:
            case 2:
                cells.insert(cell, boolOrErrorText(r.byteAt(6) == 2, r.byteAt(8)));
                break;
            case 3:
                cells.insert(cell, QString());
                break;
            default:
                break;
            }
        }
    }
    return cells;
}

/// The cells of typedCellsOf of every sheet, by the sheet names of the BOUNDSHEET records; with
/// `sharedStringCells`, those of the shared strings too.
QHash<QString, QHash<QPair<int, int>, QString>> typedCellsByName(const QByteArray& stream,
                                                                 bool sharedStringCells) {
    QHash<QString, QHash<QPair<int, int>, QString>> sheets;
    RecordWalk r(stream, 0);
    if (!r.step() || r.type() != BofRecord || r.size() < 2)
        return sheets;
    const bool biff8 = r.u16At(0) == 0x0600;
    QVector<QPair<QString, qsizetype>> bounds;
    NumberLooks looks;
    QHash<int, QString> formatCodes;
    QVector<int> xfFormats;
    QStringList sharedStrings;
    while (r.step() && r.type() != EofRecord) {
        if (r.type() == SharedStringsRecord && sharedStringCells)
            sharedStrings = sharedStringsOf(r);
        else if (r.type() == BoundSheetRecord && r.size() >= 6)
            bounds.append({boundSheetName(r, biff8), qsizetype(r.u32At(0))});
        else if (r.type() == XfRecord && r.size() >= 4)
            xfFormats.append(r.u16At(2));
        else if (r.type() == FormatRecord && biff8 && r.size() >= 5)
            formatCodes.insert(r.u16At(0), biff8Characters(r, 5, r.u16At(2)));
        else if (r.type() == DateModeRecord && r.size() >= 2)
            looks.dates1904 = r.u16At(0) == 1;
    }
    for (const int format : xfFormats)
        looks.xfDateKinds.append(DateKindOfFormat(format, formatCodes.value(format)));
    for (const auto& [name, offset] : bounds)
        sheets.insert(name, typedCellsOf(stream, offset, biff8, looks,
                                         sharedStringCells ? &sharedStrings : nullptr));
    return sheets;
}

/// `stream` as libfreexl reads it, for a copy that only libfreexl reads. It takes a cell of no
/// characters (a LABEL; a shared string, which valid writers store too) for a crafted file, and
/// answers that it opened the file while giving no handle. So every empty LABEL, the shared
/// string table and the cells citing it become BLANK records, which libfreexl passes over
/// whatever their length: every record keeps its place, and with it every sheet's offset. The
/// cells citing shared strings are then read from the stream itself (typedCellsByName).
QByteArray freexlReadable(QByteArray stream) {
    RecordWalk r(stream, 0);
    for (qsizetype at = 0; r.step(); at += 4 + r.size()) {
        const bool passedOver = r.type() == SharedStringsRecord ||
                                r.type() == SharedStringCellRecord ||
                                (r.type() == LabelRecord && r.size() >= 8 && r.u16At(6) == 0);
        if (passedOver) {
            stream[at] = char(BlankRecord & 0xFF);
            stream[at + 1] = char(BlankRecord >> 8);
        }
    }
    // Regular sectors: the zeros after the last record are no record to any BIFF reader.
    if (stream.size() < RegularStreamSize)
        stream.append(QByteArray(RegularStreamSize - stream.size(), '\0'));
    return stream;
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

XlsWorkbookReader::XlsWorkbookReader(const QString& path, const WorkbookLimits& limits)
    : limits_(limits) {
    const QByteArray stream = ReadXlsWorkbookStream(path, limits.maxEntryBytes);
    typedCells_ = typedCellsByName(stream, false);
    const void* handle = nullptr;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &handle);
    if (opened != FREEXL_OK || !handle) {
        // libfreexl refuses some valid workbooks (a small writer's layout of the mini stream or
        // of the directory, the records of freexlReadable): it reads a copy holding the
        // workbook stream alone, in regular sectors.
        copyFolder_ = std::make_unique<QTemporaryDir>();
        if (!copyFolder_->isValid())
            refuseOpen(opened);
        const QString copy = copyFolder_->filePath(QStringLiteral("workbook.xls"));
        WriteXlsCompoundFile(copy, freexlReadable(stream));
        typedCells_ = typedCellsByName(stream, true);
        handle = nullptr;
        const int copied = freexl_open(QFile::encodeName(copy).constData(), &handle);
        if (copied != FREEXL_OK || !handle)
            refuseOpen(opened != FREEXL_OK ? opened : copied);
    }
    handle_ = handle;
    try {
        unsigned int count = 0;
        check(freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &count), "sheets");
        for (unsigned short i = 0; i < count; ++i) {
            const char* name = nullptr;
            check(freexl_get_worksheet_name(handle_, i, &name), "sheet name");
            sheetNames_.append(QString::fromUtf8(name));
        }
    } catch (...) {
        freexl_close(handle_);
        throw;
    }
}

XlsWorkbookReader::~XlsWorkbookReader() {
    freexl_close(handle_);
}

QStringList XlsWorkbookReader::sheetNames() const {
    return sheetNames_;
}

MemTable XlsWorkbookReader::readSheet(const QString& name) const {
    const qsizetype index = sheetNames_.indexOf(name);
    if (index < 0)
        throw WorkbookError(QStringLiteral("工作簿中没有工作表：%1").arg(name));
    check(freexl_select_active_worksheet(handle_, static_cast<unsigned short>(index)), "sheet");
    unsigned int rows = 0;
    unsigned short columns = 0;
    check(freexl_worksheet_dimensions(handle_, &rows, &columns), "dimensions");
    SheetCells cells(limits_);
    if (rows > 0 && columns > 0)
        cells.set(int(std::min<unsigned int>(rows - 1, INT_MAX)), columns - 1, QString());
    const CellTexts typed = typedCells_.value(name);
    for (auto cell = typed.cbegin(); cell != typed.cend(); ++cell)
        cells.set(cell.key().first, cell.key().second, cell.value());
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            if (typed.contains({int(r), int(c)}))
                continue;
            FreeXL_CellValue cell;
            check(freexl_get_cell_value(handle_, r, c, &cell), "cell");
            switch (cell.type) {
            case FREEXL_CELL_INT:
                cells.set(int(r), c, QString::number(cell.value.int_value));
                break;
            case FREEXL_CELL_DOUBLE:
                cells.set(int(r), c, WorkbookNumberText(cell.value.double_value));
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                cells.set(int(r), c, QString::fromUtf8(cell.value.text_value));
                break;
            default:
                break;
            }
        }
    }
    return SheetTable(cells.rows());
}

} // namespace arap

#pragma once
#include "platform/memtable/MemTable.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace arap {

class FileReadError;

/// Bounds a workbook must keep: every reader checks its file against these, and no other limits,
/// before or while it reads, so that a damaged or hostile file cannot exhaust the program. A
/// breach refuses the whole workbook, and the refusal says the limit. The rows and columns are a
/// spreadsheet's own (Excel's since 2007); the cells bound what one sheet may cost (some 100
/// bytes each in the table the import reads), whatever places the cells give themselves, since a
/// sheet is kept sparse: its cost follows the cells it holds, never their row and column.
struct WorkbookLimits {
    qint64 maxEntryBytes = 256LL * 1024 * 1024; ///< unpacked size of one archive member or stream
    double maxCompressionRatio = 200;           ///< unpacked / packed size of a large member
    int maxRows = 1048576;
    int maxColumns = 16384;
    qint64 maxCells = 4000000;     ///< cells holding a text in one sheet
    /// cell elements of one .xlsx sheet, empty ones included: 1,048,576 rows of 11 formatted
    /// empty cells (`<c r="K1048576" s="1"/>`), more than a member of maxEntryBytes holds once
    /// a sheet is that large (its references take six characters or more, its cells some 22
    /// bytes), so that only a file made to cost is refused; each costs its XML reader an
    /// allocation or more, some 0.7 µs under AddressSanitizer
    qint64 maxCellElements = 11534336;
    /// cells of one .xls sheet's cell records, empty ones included (a MULBLANK's each): the
    /// most the format's sheet holds, 65,536 rows of 256 columns, each given once
    qint64 maxXlsCells = 16777216;
    /// strings of a workbook's shared string table, empty ones included: four sheets full of
    /// different texts
    qint64 maxSharedStrings = 16000000;
    int maxTextLength = 32767;     ///< characters of one cell
    int maxEntityExpansion = 4096; ///< characters an XML entity may expand to
    /// bytes of an .xlsx part between two marks "<" (a tag and one text, comment or value,
    /// which its XML reader keeps whole): many times what the longest text of a cell takes,
    /// each of its characters written as the longest reference
    qint64 maxRunBytes = 16 * 1024 * 1024;
    /// attributes of one tag of an .xlsx part, its namespace declarations included: Excel's and
    /// LibreOffice's most are some twenty (a sheet's root, a sheet view, a page setup); its XML
    /// reader checks each against those before it, so a tag costs the square of them (200,000
    /// in a tag of 2 MB took 35 s)
    int maxAttributes = 64;
    /// namespace declarations in effect at once in an .xlsx part (of the elements open): a
    /// workbook's root declares some ten, an extension a few more; its XML reader looks a
    /// prefix up among all of them, for every element and attribute that has one (14,400 made
    /// an element cost 7 µs)
    int maxNamespaces = 64;
    /// cell formats of a workbook (an .xlsx's cellXfs): Excel holds some 64,000 at the most,
    /// and each costs its reading, however its cells take it
    qint64 maxCellFormats = 1048576;
    /// elements of one .xlsx part: a real writer's take some 8 bytes each at the least, so a
    /// member of maxEntryBytes holds no more (a sheet's most cells with a text, each with a
    /// formula, its most empty ones and rows take fewer), and its XML reader takes some 100 ns
    /// for the shortest (`<a/>`), however little the program does with it
    qint64 maxElements = 33554432;
    /// elements of an .xlsx part open inside one another: a workbook's go some ten deep, and
    /// its XML reader keeps some 170 bytes for each open one (20 million took 3.3 GB)
    int maxDepth = 256;
};

/// A workbook that cannot be read, with the reason in the operator's words.
class WorkbookError : public std::runtime_error {
public:
    explicit WorkbookError(const QString& reason);
    const QString& reason() const { return reason_; }

private:
    QString reason_;
};

/// The text shown when a workbook is refused: the fixed lead-in, the reason and, when given,
/// the file.
QString WorkbookFailureText(const QString& reason, const QString& path = {});

/// A workbook opened for import. Sheets come in workbook order; a sheet is read as a table of
/// texts whose field names come from its first row.
class WorkbookReader {
public:
    virtual ~WorkbookReader() = default;
    /// The names of the sheets, in workbook order.
    virtual QStringList sheetNames() const = 0;
    /// Reads one sheet into a table of texts; throws WorkbookError on damage or a breach.
    virtual MemTable readSheet(const QString& name) const = 0;
};

/// The refusal of a workbook file that cannot be read: LiveDataFileText for a live data file of
/// the process, else the system's reason.
QString WorkbookFileFailure(const FileReadError& failure, const QString& path);

/// The stack of the threads that read workbooks: libgsf's walk of a directory kCompoundMaxDepth
/// deep (import/CompoundFile.h) and the readers' own frames, a sanitizer's included, many times
/// over, whatever stack the thread that asks for the reading has.
inline constexpr qsizetype kReaderStackBytes = 16 * 1024 * 1024;

/// Runs `read` on a thread of kReaderStackBytes of stack and waits for it; what it throws is
/// thrown here. Every reading of a workbook the operator names goes through it.
void RunWithReaderStack(const std::function<void()>& read);

/// Opens a workbook by its content (zip archive: xlsx; compound file: xls), never by its
/// extension; the only way to a reader. Throws WorkbookError when the file is neither or is
/// damaged, and with LiveDataFileText for a live data file of the process
/// (platform/sys/LiveDataFiles.h): the first bytes are read (ReadFileBytes) before a reader
/// hands the path to its library, and that reader's refusal covers both.
std::unique_ptr<WorkbookReader> OpenWorkbook(const QString& path,
                                             const WorkbookLimits& limits = {});

/// A number cell as the import reads it: the shortest text with at most 15 significant digits,
/// "." as the decimal point, no exponent for the numbers a sheet holds.
QString WorkbookNumberText(double value);

/// How a number cell's format shows it.
enum class CellDateKind { None, Date, DateTime, Time };

/// A date cell's text from its serial ("yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss" or "hh:mm:ss"); the
/// empty text for a serial that is no date the program holds (not finite, or once rounded to the
/// second before the date system's start or after the last second of kLastWorkbookDate).
QString WorkbookDateText(double serial, bool dates1904, CellDateKind kind);

/// The last date a date cell may hold: dates are kept as text of a four-digit year.
inline constexpr const char* kLastWorkbookDate = "9999-12-31";

/// A cell's name as a spreadsheet shows it ("B7", "AA1") from its row and column (from 0).
QString CellName(int row, int column);

/// A cell as a refusal names it: its sheet, its name, its row and its column
/// ("工作表“Sheet1”的单元格 B7（第7行第2列）").
QString SheetCellName(const QString& sheet, int row, int column);

/// The refusal of `sheet` reaching past the last row `limits` let it have.
QString TooManyRowsReason(const WorkbookLimits& limits, const QString& sheet);

/// The refusal of `sheet` reaching past the last column `limits` let it have, in its `row` (from
/// 0) where the file gave one, else in the whole sheet (row below 0).
QString TooManyColumnsReason(const WorkbookLimits& limits, const QString& sheet, int row = -1);

/// The refusal of `sheet` holding more cells than `limits` let it, naming the first cell past
/// the limit.
QString TooManyCellsReason(const WorkbookLimits& limits, const QString& sheet, int row, int column);

/// The refusal of `sheet` giving more than `most` cells, empty ones included, naming `where`
/// the first cell past them stands.
QString TooManyCellElementsReason(qint64 most, const QString& sheet, const QString& where);

/// The refusal of a number cell of `sheet` whose number the program cannot hold: not finite, or
/// for a `date` cell no date (WorkbookDateText).
QString UnheldNumberReason(const QString& sheet, int row, int column, double number, bool date);

/// The refusal of a shared string table holding more strings than `limits` let it, naming
/// `where` the first string past the limit stands.
QString TooManySharedStringsReason(const WorkbookLimits& limits, const QString& where);

/// A workbook's shared strings, in one buffer of their characters and the end of each in it, so
/// that a string costs its characters and four bytes, however many a table holds, an empty one
/// included, where a text object of each would cost several times that before its characters.
/// Each string is kept to one character more than `maxTextLength`: a text over the limit is
/// refused where a cell takes it, so the refusal can name the cell.
class SharedStrings {
public:
    explicit SharedStrings(const WorkbookLimits& limits = {}) : limits_(limits) {}
    /// Adds the next string; throws WorkbookError, naming `where` (called only then), for a
    /// string past `maxSharedStrings`.
    void append(QStringView text, const std::function<QString()>& where);
    qsizetype size() const { return qsizetype(ends_.size()); }
    /// The string at `index` (from 0, below size()).
    QString at(qsizetype index) const;

private:
    WorkbookLimits limits_;
    QString characters_;
    std::vector<quint32> ends_;
};

/// Collects a sheet's cells as they are read and refuses a sheet beyond the limits. Only cells
/// holding a text are kept, so a cell far out costs what a near one does.
class SheetCells {
public:
    /// The cells of the sheet `sheet`, which refusals of a cell name.
    SheetCells(const WorkbookLimits& limits, const QString& sheet)
        : limits_(limits), sheet_(sheet) {}
    /// Sets the text of a cell (row and column from 0; a later text of the same cell replaces
    /// the earlier); throws WorkbookError on a breach, naming the sheet, and the cell for a text
    /// longer than the limit. An empty text only checks the place.
    void set(int row, int column, const QString& text);
    /// Sets a number cell as its format shows it (WorkbookNumberText, WorkbookDateText); a number
    /// that is not finite, or a date cell's that is no date the program holds, is refused,
    /// naming the sheet and cell, never read as an empty cell.
    void setNumber(int row, int column, double number, CellDateKind kind, bool dates1904);
    /// The sheet as the import reads it (SheetTable's fields and rows), with only the columns
    /// that hold a text in some row.
    MemTable table() const;

private:
    struct Cell {
        int row;
        int column;
        QString text;
    };
    WorkbookLimits limits_;
    QString sheet_;
    std::vector<Cell> cells_;
};

/// Builds the table of a sheet from its rows of texts: fields named by the first row (an empty
/// name becomes "F" and the column number, a repeated one gets "_1", "_2" …), every field a
/// text, the other rows as loaded rows padded to the widest row.
MemTable SheetTable(const QVector<QStringList>& rows);

} // namespace arap

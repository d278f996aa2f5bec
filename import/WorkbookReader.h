#pragma once
#include "platform/memtable/MemTable.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

namespace arap {

/// Bounds a workbook must keep before any of it is read into memory. They keep a damaged or
/// hostile file from exhausting the program: a breach refuses the whole workbook.
struct WorkbookLimits {
    qint64 maxEntryBytes = 256LL * 1024 * 1024; ///< unpacked size of one archive member
    double maxCompressionRatio = 200;           ///< unpacked / packed size of a large member
    int maxRows = 1048576;
    int maxColumns = 16384;
    int maxTextLength = 32767;     ///< characters of one cell
    int maxEntityExpansion = 4096; ///< characters an XML entity may expand to
};

/// A workbook that cannot be read, with the reason in the operator's words.
class WorkbookError : public std::runtime_error {
public:
    explicit WorkbookError(const QString& reason);
    const QString& reason() const { return reason_; }

private:
    QString reason_;
};

/// The text shown when a workbook is refused: the fixed lead-in and the reason.
QString WorkbookFailureText(const QString& reason);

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

/// A date cell's text from its serial ("yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss" or "hh:mm:ss").
QString WorkbookDateText(double serial, bool dates1904, CellDateKind kind);

/// A cell's name as a spreadsheet shows it ("B7", "AA1") from its row and column (from 0).
QString CellName(int row, int column);

/// Collects a sheet's cells as they are read and refuses a sheet beyond the limits.
class SheetCells {
public:
    explicit SheetCells(const WorkbookLimits& limits) : limits_(limits) {}
    /// Sets the text of a cell (row and column from 0); throws WorkbookError on a breach, one
    /// that names the cell for a text longer than the limit.
    void set(int row, int column, const QString& text);
    /// The rows up to the last one holding a text.
    const QVector<QStringList>& rows() const { return rows_; }

private:
    WorkbookLimits limits_;
    QVector<QStringList> rows_;
};

/// Builds the table of a sheet from its rows of texts: fields named by the first row (an empty
/// name becomes "F" and the column number, a repeated one gets "_1", "_2" …), every field a
/// text, the other rows as loaded rows padded to the widest row.
MemTable SheetTable(const QVector<QStringList>& rows);

} // namespace arap

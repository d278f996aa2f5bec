#pragma once
#include "import/WorkbookReader.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QPair>
#include <memory>

class QTemporaryDir;

namespace arap {

/// The longest record a BIFF workbook stream may hold (BIFF8's own bound: 8,224 bytes of body);
/// a longer one is refused before libfreexl sees it. What else an .xls must keep is
/// WorkbookLimits (import/WorkbookReader.h), the bounds of every workbook reader.
inline constexpr qsizetype kXlsMaxRecordBytes = 8224;

/// The workbook stream ("Workbook", or "Book" of older writers) of an .xls compound file, read
/// through libgsf, at most `maxBytes` long, of a file OpenWorkbook let through (its reader
/// refuses a live data file of the process). Throws WorkbookError when the file holds none or is
/// damaged.
QByteArray ReadXlsWorkbookStream(const QString& path, qint64 maxBytes);

/// Writes a compound file at `path` holding `streams` (name → bytes, in name order) and then
/// `workbook` as its "Workbook" stream. Throws WorkbookError when it cannot be written.
void WriteXlsCompoundFile(const QString& path, const QByteArray& workbook,
                          const QMap<QString, QByteArray>& streams = {});

/// What the .xls reader takes from a sheet's records itself: texts by (row, column), and
/// number cells with how their formats show them.
struct XlsSheetRecords {
    QHash<QPair<int, int>, QString> texts;
    QHash<QPair<int, int>, QPair<double, CellDateKind>> numbers;
};

/// The records of XlsSheetRecords of every sheet by name, and the workbook's date system.
struct XlsWorkbookRecords {
    QHash<QString, XlsSheetRecords> sheets;
    bool dates1904 = false;
};

/// Reads .xls (BIFF) workbooks: texts through libfreexl, and from the workbook stream itself
/// what libfreexl does not tell apart or does not read: number cells (as their formats show
/// them, dates included, through SheetCells::setNumber), boolean and error cells (which it gives
/// as numbers) as "TRUE"/"FALSE" and "#DIV/0!" …, the shared strings, and a formula as its
/// cached result (a number or date as the cell's format shows it, a text, a boolean, an error,
/// the empty text), as in an .xlsx. libfreexl never reads the file itself: libgsf reads its
/// workbook stream, whose records are checked first (a count that lies about its record, a cell
/// outside its sheet's range, a range beyond the limits is refused), and libfreexl reads a copy
/// holding that stream alone, in regular sectors, in the records it reads safely.
class XlsWorkbookReader : public WorkbookReader {
public:
    ~XlsWorkbookReader() override;
    QStringList sheetNames() const override;
    MemTable readSheet(const QString& name) const override;

private:
    friend std::unique_ptr<WorkbookReader> OpenWorkbook(const QString&, const WorkbookLimits&);
    /// Opens the workbook and lists its sheets; throws WorkbookError when it cannot.
    XlsWorkbookReader(const QString& path, const WorkbookLimits& limits);

    WorkbookLimits limits_;
    const void* handle_ = nullptr;
    QStringList sheetNames_;
    /// The cells read from each sheet's records rather than through libfreexl.
    XlsWorkbookRecords records_;
    std::unique_ptr<QTemporaryDir> copyFolder_;
};

} // namespace arap

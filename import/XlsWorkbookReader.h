#pragma once
#include "import/WorkbookReader.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QPair>
#include <memory>

class QTemporaryDir;

namespace arap {

/// The workbook stream ("Workbook", or "Book" of older writers) of an .xls compound file, read
/// through libgsf, at most `maxBytes` long, of a file OpenWorkbook let through (its reader
/// refuses a live data file of the process). Throws WorkbookError when the file holds none or is
/// damaged.
QByteArray ReadXlsWorkbookStream(const QString& path, qint64 maxBytes);

/// Writes a compound file at `path` holding `streams` (name → bytes, in name order) and then
/// `workbook` as its "Workbook" stream. Throws WorkbookError when it cannot be written.
void WriteXlsCompoundFile(const QString& path, const QByteArray& workbook,
                          const QMap<QString, QByteArray>& streams = {});

/// Reads .xls (BIFF) workbooks through libfreexl, which gives dates as texts already. What
/// libfreexl does not tell apart or does not read is taken from the workbook stream itself:
/// boolean and error cells (which it gives as numbers) read "TRUE"/"FALSE" and "#DIV/0!" …, and
/// a formula reads as its cached result (a number or date as the cell's format shows it, a
/// text, a boolean, an error, the empty text), as in an .xlsx. A compound
/// file libfreexl refuses, or opens without a handle, while libgsf reads it is read from a copy
/// holding its workbook stream alone, in the records libfreexl reads.
class XlsWorkbookReader : public WorkbookReader {
public:
    ~XlsWorkbookReader() override;
    QStringList sheetNames() const override;
    MemTable readSheet(const QString& name) const override;

private:
    friend std::unique_ptr<WorkbookReader> OpenWorkbook(const QString&, const WorkbookLimits&);
    /// Opens the workbook and lists its sheets; throws WorkbookError when it cannot.
    XlsWorkbookReader(const QString& path, const WorkbookLimits& limits);

    using CellTexts = QHash<QPair<int, int>, QString>;

    WorkbookLimits limits_;
    const void* handle_ = nullptr;
    QStringList sheetNames_;
    /// The boolean, error and formula cells of each sheet by name: (row, column) → text.
    QHash<QString, CellTexts> typedCells_;
    std::unique_ptr<QTemporaryDir> copyFolder_;
};

} // namespace arap

#pragma once
#include "import/WorkbookReader.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QPair>
#include <memory>

namespace arap {

/// The longest record a BIFF workbook stream may hold (BIFF8's own bound: 8,224 bytes of body);
/// a longer one is refused. What else an .xls must keep is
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

/// Reads .xls workbooks of Excel 5/95 (BIFF5) and 97-2003 (BIFF8) from their workbook stream
/// (read with libgsf): texts (labels in BIFF5's code page, shared strings), number cells as
/// their formats show them (dates included, through SheetCells::setNumber, in the workbook's
/// date system), boolean and error cells as "TRUE"/"FALSE" and "#DIV/0!" …, and a formula as its
/// cached result (a number or date as the cell's format shows it, a text, a boolean, an error,
/// the empty text), as in an .xlsx. Each record is checked by the walk that reads it, where it
/// reads it (a record past the stream or the format's length, a count that lies about its
/// record, a cell outside its sheet's range, a range beyond the limits is refused there): one
/// walk of the whole stream at the opening steps over every record and reads the workbook's
/// globals; a sheet is read when it is chosen, by one walk of its own records, at the cost of
/// the cells it holds, whatever range it declares, however many sheet records name it.
class XlsWorkbookReader : public WorkbookReader {
public:
    ~XlsWorkbookReader() override;
    QStringList sheetNames() const override;
    MemTable readSheet(const QString& name) const override;

private:
    friend std::unique_ptr<WorkbookReader> OpenWorkbook(const QString&, const WorkbookLimits&);
    /// Opens the workbook and lists its sheets; throws WorkbookError when it cannot.
    XlsWorkbookReader(const QString& path, const WorkbookLimits& limits);

    struct Workbook;
    WorkbookLimits limits_;
    std::unique_ptr<Workbook> workbook_;
};

} // namespace arap

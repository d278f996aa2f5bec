#pragma once
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVector>
#include <functional>

namespace arap::test {

/// Writes a zip archive holding the given members (name -> bytes).
void WriteZip(const QString& path, const QMap<QString, QByteArray>& members);

/// The members of a one-sheet xlsx workbook named "Sheet1" around the given sheet data
/// (the <sheetData> element's content), with shared strings and cell styles as given.
/// Style 1 is a date, 2 a date and time, 3 a time, 4 the custom date "yyyy/m/d".
QMap<QString, QByteArray> XlsxMembers(const QByteArray& sheetData,
                                      const QByteArray& sharedStrings = {}, bool dates1904 = false);

/// A damaged or hostile workbook: its name and how to write it at a path.
struct BadWorkbook {
    const char* name;
    std::function<void(const QString& path)> make;
};

/// Every kind of workbook the readers must refuse: truncated zip, zip bomb, too many rows or
/// columns, entity bomb, members outside the archive or named by no relationship, a cell past
/// the last column, a date no date can hold, a text file named .xlsx, a damaged .xls.
QVector<BadWorkbook> BadWorkbooks();

} // namespace arap::test

#pragma once
#include <QByteArray>
#include <QMap>
#include <QString>

namespace arap::test {

/// Writes a zip archive holding the given members (name -> bytes).
void WriteZip(const QString& path, const QMap<QString, QByteArray>& members);

/// The members of a one-sheet xlsx workbook named "Sheet1" around the given sheet data
/// (the <sheetData> element's content), with shared strings and cell styles as given.
/// Style 1 is a date, 2 a date and time, 3 a time, 4 the custom date "yyyy/m/d".
QMap<QString, QByteArray> XlsxMembers(const QByteArray& sheetData,
                                      const QByteArray& sharedStrings = {}, bool dates1904 = false);

} // namespace arap::test

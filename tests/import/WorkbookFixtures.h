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

/// A BIFF record of `type` around `body`, and a little-endian 16-bit number for a body.
QByteArray BiffRecord(quint16 type, const QByteArray& body);
QByteArray BiffU16(quint16 value);

/// A cell of Biff5Workbook: a label (`text`), a number of cell format (XF) 15 or, `date`, of the
/// format "yyyy-mm-dd", or a formula whose cached result is the text `text` (`formula`).
struct Biff5Cell {
    int row, column;
    QByteArray text; ///< in the workbook's code page
    double number = 0;
    bool date = false;
    bool formula = false;
};

/// The workbook stream of an Excel 5/95 (BIFF5) workbook of one sheet named `sheetName`, as Excel
/// writes it: a CODEPAGE record of `codePage`, the 1904 date system where `dates1904`, a FORMAT
/// record "yyyy-mm-dd" (164) and the XF records of the cells (15 general, 16 of that format).
/// Texts are bytes in the code page.
QByteArray Biff5Workbook(const QByteArray& sheetName, const QVector<Biff5Cell>& cells,
                         quint16 codePage, bool dates1904 = false);

/// An entry of a compound file's directory as CompoundFileBytes writes it: a stream (type 2)
/// holding `bytes`, a storage (1) or the root (5), its links by entry number (-1: none).
struct CompoundEntry {
    QString name;
    quint8 type = 2;
    qint64 left = -1, right = -1, child = -1;
    QByteArray bytes;
};

/// A compound file of 4,096-byte sectors: the allocation table, then the directory of `entries`
/// (the first the root), then each stream in sectors of its own (no mini stream: the header
/// sets its cut-off to 0). The directory is written as the links say, however they lie.
QByteArray CompoundFileBytes(const QVector<CompoundEntry>& entries);

/// The entries of a root holding `count` streams (entry 1 its child, each the left sibling of
/// the one before: a tree `count` + 1 deep), the last of them "Workbook" holding `workbook`.
QVector<CompoundEntry> ChainedCompoundEntries(int count, const QByteArray& workbook = {});

} // namespace arap::test

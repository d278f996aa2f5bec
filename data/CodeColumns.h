#pragma once
#include "platform/grid/GridTypes.h"
#include "platform/memtable/MemTable.h"

#include <QHash>

#include <QString>
#include <QVector>

namespace arap {

/// Whether the field `field` (case ignored, a table alias such as "a." before it ignored) holds
/// a code, an account number, a file name or a path: bill numbers (`billcode`, `by_billcode`,
/// `by_salecode`), record codes (`tablecode`, `namecode`, `billmark`), models and bar codes
/// (`goodsmodal`, `barcode`), bank accounts (`bank_no`, `bank_no_d1` to `bank_no_d4`), invoice,
/// tax and identity numbers (`fplb_no`, `tax_no`, `idcard`) and the files of backups,
/// attachments and print styles (`bakfile`, `filepath`, `printfile`). A part of one reads as
/// another code, so its columns show each whole on one line (`GridColumnSpec::noBreak`).
bool IsCodeField(const QString& field);

/// `columns` with each column whose field is a code (IsCodeField) marked `noBreak`; columns
/// already marked stay so.
QVector<GridColumnSpec> WithCodeColumnsMarked(QVector<GridColumnSpec> columns);

/// How wide the text of `column` is drawn, as SQLite reckons it with built-in functions alone
/// (so that an index of it stays writable by any SQLite tool), a digit weighing 10: its
/// characters times 7 plus its UTF-8 bytes times 3 (10 a digit or a Latin letter, 16 an
/// ideograph or a full-width form), more for the wide Latin letters (W, M, m, w, the capitals),
/// less for the narrow ones and the marks (I, i, j, l, f, r, t, punctuation), as the grids'
/// fonts draw them. Spelt as the indexes of factory/datacfg/181_drawn_code_widths.sql spell it, so
/// that a statement ordered by it reads the index. `column` is a name of the program.
QString DrawnWidthEstimate(const QString& column);

/// How many of the widest codes by DrawnWidthEstimate a grid measures in its own font: enough
/// that codes of narrow and wide letters of about the same estimate all come along.
inline constexpr int WidestCodeCandidates = 16;

/// How wide `code` is drawn, in the units of DrawnWidthEstimate and by the same reckoning, for
/// codes held in memory.
int DrawnWidthWeight(QStringView code);

/// Adds to `codes` (by field) the WidestCodeCandidates texts drawn widest (DrawnWidthWeight) of
/// each of its fields among the rows of `rows`, widest first and of equal weights the earlier
/// row first, so that a grid that receives the rows sizes its code columns for them too
/// (DataGrid::setCodesToReceive). Fields `rows` lacks are left alone.
void AddWidestCodesOf(const MemTable& rows, QHash<QString, QStringList>& codes);

/// The WidestCodeCandidates texts drawn widest of each of `fields` among the rows of `rows`, by
/// field (none for a field `rows` lacks), as AddWidestCodesOf adds them.
QHash<QString, QStringList> WidestCodesOf(const MemTable& rows, const QList<QString>& fields);

} // namespace arap

#pragma once
#include "platform/grid/GridTypes.h"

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

} // namespace arap

#pragma once
#include "platform/memtable/MemTable.h"

#include <QString>

namespace arap {

/// Answers of a layout read: the operator's own rows or the factory rows.
inline const QString CustomLayoutKind = QStringLiteral("自定义配置");
inline const QString FactoryLayoutKind = QStringLiteral("默认配置");

/// The rows of one grid layout as a read left them, and whose rows they are. Every read gets
/// its own rows, so reads of several windows never share a buffer.
struct GridLayoutRows {
    MemTable rows;
    QString kind;
};

// Every routine takes the logged-in operator's key (OperatorId) from its caller: the layouts
// are read and stored on workers, which never read the session state.

/// The shown columns of a grid, in `m_colno` order, for building the grid: the logged-in
/// operator's rows of `aa_stafflvcfg` when at least one is shown, else the factory rows of
/// `xt_gridcfg`. A failed read of the operator's rows is logged ("A_10000") and the factory
/// rows are read; a failed factory read leaves the rows closed and is not reported.
GridLayoutRows LoadGridLayout(int operatorId, const QString& gridName);

/// The field configuration of a grid, for the label captions of record windows: the
/// operator's shown rows as for LoadGridLayout, else every factory row (hidden rows first).
GridLayoutRows LoadFormFieldConfig(int operatorId, const QString& gridName);

/// Every row of a grid (hidden rows first, then by `m_colno`) for the grid column editor: the
/// operator's rows when there is any, shown or not, else the factory rows.
GridLayoutRows LoadColumnList(int operatorId, const QString& gridName);

/// Stores `rows` (as LoadColumnList gave them, edited) as the operator's own layout of the
/// grid: in one transaction the operator's rows of the grid are deleted and one row is
/// inserted per line, copying every field but the first and the key, operator and grid-name
/// fields. Returns the empty text after the commit, "保存失败！" when anything failed (nothing
/// is then changed; an empty number counts as a failure). Logs nothing.
QString SaveColumnList(int operatorId, const QString& gridName, const MemTable& rows);

/// Keeps the width `width` (for the default grid font) the operator dragged the column of
/// `field` to, for the grid's next opening: in the operator's own rows of the grid, which are
/// first made from the factory rows (as SaveColumnList stores them) when the operator has none.
/// Returns the empty text, or "保存失败！" (nothing is then changed). Logs nothing.
QString SaveColumnWidth(int operatorId, const QString& gridName, const QString& field, int width);

/// Deletes the operator's own rows of the grid, so that the factory layout applies again.
/// Returns the empty text, or "删除失败！" (logged as "A_10003").
QString RestoreFactoryLayout(int operatorId, const QString& gridName);

} // namespace arap

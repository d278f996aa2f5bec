#pragma once
#include <QString>

namespace arap {
namespace db {
class Connection;
}

/// Reads factory grid layouts written in their readable source form and inserts their rows into
/// `xt_gridcfg` of the grid file on `connection`. The form, one grid per block:
///
///     # comment
///     grid = 往来单位目录主项
///     m_colcaption | m_colwidth | s_truecolname | d_colproperties | d_footer
///     单位名称      | 160        | name          | 0               | no
///
/// The line after "grid =" names the columns of `xt_gridcfg` that the rows give, separated by
/// "|"; each further line is one grid column. An empty cell takes the table's default;
/// `m_colno` defaults to the line's position (from 1), `m_showflag` to 1 and `d_colcaption` to
/// `m_colcaption`; yes/no columns take "yes"/"no" (or -1/0). Throws db::DbError naming
/// `sourceName` and the line for an unknown column, a wrong number of cells or a bad value.
void InsertGridLayoutSource(db::Connection& connection, const QString& text,
                            const QString& sourceName);

/// Inserts every layout source ("*.layout") of a folder, in file-name order.
void CompileGridLayouts(db::Connection& connection, const QString& folder);

} // namespace arap

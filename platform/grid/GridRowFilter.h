#pragma once
#include <QStringList>
#include <functional>

namespace arap {

class MemTable;

/// Which table rows a grid shows: true keeps the row. Totals, groups, exports and the row
/// count see only the rows it keeps; changing it never touches the table.
using GridRowFilter = std::function<bool(const MemTable& table, int tableRow)>;

/// Keeps a row when any of `fields` holds a number other than zero (an empty value counts as
/// zero; a field the table lacks is skipped). No fields keeps every row.
GridRowFilter AnyFieldNonZero(const QStringList& fields);

} // namespace arap

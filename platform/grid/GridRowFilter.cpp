/*
 * Builds a row test that owns a copy of the field names and finds their positions again on each
 * call.
 */
#include "platform/grid/GridRowFilter.h"

#include "platform/memtable/MemTable.h"

#include <QVector>

namespace arap {

GridRowFilter AnyFieldNonZero(const QStringList& fields) {
    // This is an empty std::function, which must be tested before it is called.
    if (fields.isEmpty())
        return {};
    return [fields](const MemTable& table, int row) {
        for (const QString& name : fields) {
            const int field = table.fieldIndex(name);
            if (field >= 0 && table.value(row, field).toDouble() != 0)
                return true;
        }
        return false;
    };
}

} // namespace arap

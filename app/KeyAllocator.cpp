/*
 * Hands out record numbers per table name from a counter row in xt_tablekey. A single upsert
 * creates the row at 1 or raises it, and returns the new value, so no separate read can come
 * between.
 */
#include "app/KeyAllocator.h"

#include "platform/db/Database.h"

namespace arap {

int GetNextKey(db::Connection& connection, const QString& tableName) {
    const QVariant key = connection.scalar(
        QStringLiteral("insert into xt_tablekey(tablename,maxkey) values(?,1) "
                       "on conflict(tablename) do update set maxkey=maxkey+1 returning maxkey"),
        {tableName});
    bool ok = false;
    const int value = key.toInt(&ok);
    // A missing, non-numeric or non-positive result throws, so callers never receive an unusable
    // key.
    if (!ok || value <= 0)
        throw db::DbError(QStringLiteral("无法分配记录编号：") + tableName);
    return value;
}

} // namespace arap

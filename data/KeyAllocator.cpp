#include "data/KeyAllocator.h"

#include "platform/db/Database.h"

#include <limits>

namespace arap {

int GetNextKeys(db::Connection& connection, const QString& tableName, int count) {
    if (count < 1)
        throw db::DbError(QStringLiteral("无法分配记录编号：") + tableName);
    const QVariant last = connection.scalar(
        QStringLiteral("insert into xt_tablekey(tablename,maxkey) values(?1,?2) on "
                       "conflict(tablename) do update set maxkey=maxkey+?2 returning maxkey"),
        {tableName, count});
    bool ok = false;
    const qint64 value = last.toLongLong(&ok);
    if (!ok || value < count || value > std::numeric_limits<int>::max())
        throw db::DbError(QStringLiteral("无法分配记录编号：") + tableName);
    return int(value - count + 1);
}

int GetNextKey(db::Connection& connection, const QString& tableName) {
    return GetNextKeys(connection, tableName, 1);
}

} // namespace arap

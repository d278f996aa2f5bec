#include "data/KeyAllocator.h"

#include "data/ErrorLog.h"
#include "platform/db/Database.h"

#include <limits>
#include <sqlite3.h>

namespace arap {

namespace {

/// Whether `column` of `table` is the table's integer key, so that a range of its keys is one
/// seek; false for a name that is no table of the file.
bool isIntegerKey(db::Connection& connection, const QString& table, const QString& column) {
    const char* type = nullptr;
    int primaryKey = 0;
    return sqlite3_table_column_metadata(connection.handle(), "main", table.toUtf8().constData(),
                                         column.toUtf8().constData(), &type, nullptr, nullptr,
                                         &primaryKey, nullptr) == SQLITE_OK &&
           primaryKey && type && qstricmp(type, "integer") == 0;
}

/// The last key of a range the counter handed out, checked: a number that fits the keys.
qint64 checkedLast(const QVariant& last, const QString& tableName, int count) {
    bool ok = false;
    const qint64 value = last.toLongLong(&ok);
    if (!ok || value < count || value > std::numeric_limits<int>::max())
        throw db::DbError(QStringLiteral("无法分配记录编号：") + tableName);
    return value;
}

} // namespace

QString KeyColumnOf(const QString& tableName) {
    return tableName.mid(3) + QStringLiteral("id");
}

int GetNextKeys(db::Connection& connection, const QString& tableName, int count) {
    if (count < 1)
        throw db::DbError(QStringLiteral("无法分配记录编号：") + tableName);
    const QString raise = QStringLiteral(
        "insert into xt_tablekey(tablename,maxkey) values(?1,?2) on conflict(tablename) do update "
        "set maxkey=maxkey+?2 returning maxkey");
    const QString key = KeyColumnOf(tableName);
    if (!isIntegerKey(connection, tableName, key))
        return int(checkedLast(connection.scalar(raise, {tableName, count}), tableName, count) -
                   count + 1);
    const QString table = db::quotedIdentifier(tableName);
    const QString column = db::quotedIdentifier(key);
    // The counter is behind when a tool stored rows without raising it; every save would fail
    // on the stored key until it moves past the table's keys. The raise answers the first row
    // of the range handed out that holds a key, so a save pays one statement a table for both.
    db::Statement raised = connection.prepare(
        raise + QStringLiteral(",(select %2 from %1 where %2 between xt_tablekey.maxkey-?2+1 and "
                               "xt_tablekey.maxkey limit 1)")
                    .arg(table, column));
    raised.bind(1, tableName);
    raised.bind(2, count);
    if (!raised.step())
        throw db::DbError(QStringLiteral("无法分配记录编号：") + tableName);
    qint64 last = checkedLast(raised.value(0), tableName, count);
    const QVariant taken = raised.value(1);
    raised.reset();
    if (taken.isNull())
        return int(last - count + 1);
    // Past what it handed out too, so that a caller outside a transaction, beside another one
    // moving it, still gets keys of its own.
    last = checkedLast(connection.scalar(QStringLiteral("update xt_tablekey set "
                                                        "maxkey=max(maxkey,(select max(%2) from "
                                                        "%1))+?2 where tablename=?1 returning "
                                                        "maxkey")
                                             .arg(table, column),
                                         {tableName, count}),
                       tableName, count);
    WriteErrorLog(
        QStringLiteral("GetNextKey_10000"),
        QStringLiteral("表%1的记录编号计数落后于已存的记录（编号%2已被占用），计数已移到%3")
            .arg(tableName)
            .arg(taken.toLongLong())
            .arg(last));
    return int(last - count + 1);
}

int GetNextKey(db::Connection& connection, const QString& tableName) {
    return GetNextKeys(connection, tableName, 1);
}

} // namespace arap

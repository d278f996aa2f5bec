/*
 * Adds one row to a table unless a matching row is already there, and answers with a text that is
 * empty on success. Names are checked against the schema first; then the duplicate count, the new
 * key and the insert follow in one write transaction. Exceptions derived from std::exception end
 * as a log line and a general refusal.
 */
#include "data/DuplicateCheckedInsert.h"

#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "data/KeyAllocator.h"
#include "platform/db/Database.h"

namespace arap {

namespace {

// Table and column names are joined into the SQL text, since placeholders can bind only values, so
// each must first be found in the schema.
void checkNames(db::Connection& connection, const DuplicateCheckedInsert& row) {
    if (!connection.hasTable(row.table))
        throw db::DbError(QStringLiteral("表不存在：") + row.table);
    QStringList columns = row.fields;
    columns.append(row.keyColumn);
    for (const QString& column : columns)
        if (!connection.hasColumn(row.table, column))
            throw db::DbError(QStringLiteral("列不存在：") + row.table + '.' + column);
    if (row.fields.isEmpty() || row.fields.size() != row.values.size())
        throw db::DbError(QStringLiteral("字段与值的个数不一致：") + row.fields.join(','));
}

} // namespace

QString InsertWithDuplicateCheck(const DuplicateCheckedInsert& row) {
    try {
        db::Connection connection(PoolDataDef);
        checkNames(connection, row);
        // The test runs inside the write transaction, so two inserts cannot both find no
        // duplicate and both insert.
        db::Transaction transaction(connection);
        QString count = "select count(" + row.keyColumn + ") as iCnt from " + row.table;
        if (!row.condition.isEmpty())
            count += " where " + row.condition;
        if (connection.scalar(count, row.conditionParams).toLongLong() >= 1)
            return row.caption + QStringLiteral("重复！");

        const int key = GetNextKey(connection, row.table);
        QStringList placeholders;
        // The bound is inclusive to leave a place for the key: two fields give "?,?,?". The key is
        // appended last to the values, matching its place after the fields in the column list.
        for (qsizetype i = 0; i <= row.fields.size(); ++i)
            placeholders.append(QStringLiteral("?"));
        QVariantList values = row.values;
        values.append(key);
        connection.execute("insert into " + row.table + "(" + row.fields.join(',') + "," +
                               row.keyColumn + ")values(" + placeholders.join(',') + ")",
                           values);
        transaction.commit();
        return QString();
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("A_10001"), ErrorLogMessage(e));
        return QStringLiteral("保存失败！");
    }
}

} // namespace arap

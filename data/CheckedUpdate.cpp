/*
 * Runs one update behind up to three counts in a single transaction: the version read, the
 * record's existence, then duplicates. The first count that fails decides the text returned, and
 * leaving that way skips the commit. Only an exception is logged.
 */
#include "data/CheckedUpdate.h"

#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "data/RowVersion.h"
#include "platform/db/Database.h"

namespace arap {

namespace {

const QString kPrintStyleTable = QStringLiteral("pr_printcfg");

// An empty condition counts over the whole table, and rows where the count column is null are not
// counted.
int countRows(db::Connection& connection, const CheckedUpdateArgs& args, const QString& condition,
              const QVariantList& values) {
    QString sql =
        QStringLiteral("select count(") + args.countColumn + ") as iCnt from " + args.table;
    if (!condition.isEmpty())
        sql += QStringLiteral(" where ") + condition;
    return connection.scalar(sql, values).toInt();
}

// Chosen by searching the condition's text, so its wording matters: "tablecode" is looked for
// before "name", and a condition with both reports the code.
QString duplicateRefusal(const CheckedUpdateArgs& args) {
    if (args.table == kPrintStyleTable)
        return QStringLiteral("保存失败！样式名称重复！");
    if (args.duplicateCondition.contains(QStringLiteral("tablecode")))
        return QStringLiteral("保存失败！编号重复！");
    if (args.duplicateCondition.contains(QStringLiteral("name")))
        return QStringLiteral("保存失败！名称重复！");
    return QStringLiteral("保存失败！该资料已存在！");
}

} // namespace

QString CheckedUpdate(const CheckedUpdateArgs& args) {
    try {
        db::Connection connection(PoolDataDef);
        db::Transaction transaction(connection);
        // Key and version are tested together, so a count of 0 covers a changed row as well as a
        // deleted one.
        if (args.read && countRows(connection, args,
                                   args.countColumn + QStringLiteral("=? and ") + RowVersionColumn +
                                       QStringLiteral("=?"),
                                   {args.read->key, args.read->version}) == 0)
            return StaleRecordText(connection, {args.table, args.countColumn, args.read->key,
                                                args.read->version, std::nullopt});
        if (countRows(connection, args, args.existCondition, args.existValues) == 0) {
            return args.table == kPrintStyleTable ? QStringLiteral("保存失败！该样式不存在！")
                                                  : CheckedUpdateNotFound;
        }
        if (countRows(connection, args, args.duplicateCondition, args.duplicateValues) > 0)
            return duplicateRefusal(args);

        QString sql = QStringLiteral("update ") + args.table + " set " + args.setList;
        if (!args.updateCondition.isEmpty())
            sql += QStringLiteral(" where ") + args.updateCondition;
        // Plain `?` placeholders bind from left to right, so the values of the set list must
        // precede those of the where text.
        connection.execute(sql, args.setValues + args.updateValues);
        transaction.commit();
        return {};
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("A_10002"), ErrorLogMessage(e));
        return QStringLiteral("保存失败！");
    }
}

} // namespace arap

/*
 * Works out why a save found its record changed and builds the refusal text for it. The stored row
 * is read first and settles the fault: gone, voided or otherwise changed. That fault then picks
 * the log condition used to find an operator, and finally the ending of the sentence. Nothing is
 * written here, and the reads run on the caller's connection.
 */
#include "data/RowVersion.h"

#include "platform/db/Database.h"

namespace arap {

namespace {

enum class StaleFault { Changed, Voided, Deleted };

QString nounOf(const QString& table) {
    if (table.startsWith(QLatin1String("ss_"), Qt::CaseInsensitive))
        return QStringLiteral("单据");
    if (table.compare(QLatin1String("xt_accountset"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("系统设置");
    if (table.compare(QLatin1String("xt_billconfig"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("编号设置");
    if (table.compare(QLatin1String("pr_printcfg"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("样式");
    return QStringLiteral("资料");
}

/// The operator of the latest log row of the record that meets `condition`; empty when none.
QString loggedOperator(db::Connection& connection, const StaleRecord& record,
                       const QString& condition, const QVariantList& values) {
    // Leaving here also protects the dereference of `logFlag` below, which needs a value.
    if (!record.logFlag)
        return QString();
    // `condition` becomes part of the SQL text, so its placeholders follow the two fixed ones and
    // `values` must be in that same order.
    return connection
        .scalar(QStringLiteral("select op_name from xt_log where billid=? and logflag=? and ") +
                    condition + QStringLiteral(" order by logid desc limit 1"),
                QVariantList{record.key, *record.logFlag} + values)
        .toString();
}

} // namespace

QString StaleRecordText(db::Connection& connection, const StaleRecord& record) {
    const bool hasState = connection.hasColumn(record.table, QStringLiteral("billstate"));
    // A table without `billstate` reads a literal 0: a row still comes back when the record
    // exists, and it can't pass for voided. Names can't be bound as parameters, so they go into
    // the text and the key alone is bound.
    db::Statement st =
        connection.prepare(QStringLiteral("select %1 from %2 where %3=?")
                               .arg(hasState ? QStringLiteral("billstate") : QStringLiteral("0"),
                                    record.table, record.keyColumn));
    st.bind(1, record.key);
    StaleFault fault = StaleFault::Changed;
    if (!st.step())
        fault = StaleFault::Deleted;
    else if (st.value(0).toInt() == 2)
        fault = StaleFault::Voided;
    QString who;
    switch (fault) {
    case StaleFault::Deleted:
        // `substr` counts characters, not bytes: the mark is two characters plus two brackets,
        // hence 4.
        who = loggedOperator(connection, record, QStringLiteral("substr(opcontent,1,4)=?"),
                             {QStringLiteral("【删除】")});
        break;
    case StaleFault::Voided:
        who = loggedOperator(connection, record, QStringLiteral("substr(opcontent,1,4)=?"),
                             {QStringLiteral("【作废】")});
        break;
    case StaleFault::Changed:
        // With version 5 read, a log row at 6 or 7 qualifies and one at 5 does not; of several,
        // the highest `logid` wins. Without a read version nobody is named.
        if (record.readVersion)
            who = loggedOperator(connection, record, RowVersionColumn + QStringLiteral(">?"),
                                 {*record.readVersion});
        break;
    }
    const QString by = who.isEmpty() ? QStringLiteral("其他操作员")
                                     : QStringLiteral("其他操作员【") + who + QStringLiteral("】");
    const QString lead =
        QStringLiteral("保存失败！该") + nounOf(record.table) + QStringLiteral("已被") + by;
    switch (fault) {
    case StaleFault::Deleted:
        return lead + QStringLiteral("删除，请关闭后重新打开！");
    case StaleFault::Voided:
        return lead + QStringLiteral("作废，请关闭后重新打开！");
    case StaleFault::Changed:
        break;
    }
    return lead + QStringLiteral("修改，请关闭后重新打开再修改！");
}

} // namespace arap

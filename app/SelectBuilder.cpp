/*
 * Assembles select statements and runs them into a memory table. SelectIntoMemTable calls
 * SelectWithMode in mode 0, which builds the text, binds the parameters, fills the target and
 * publishes the totals both as its result and in the calling thread's PageCount and RecordTotal.
 * The remaining functions prepare condition texts for such a select.
 */
#include "app/SelectBuilder.h"

#include "app/ErrorLog.h"
#include "app/Globals.h"
#include "platform/db/Database.h"

namespace arap {

// The parts are joined as given, so the order must not be empty when withOrder is set. An empty
// condition becomes "where 1=1".
QString BuildSelectText(const QString& table, const QString& condition, const QString& order,
                        const QString& fields, bool withOrder) {
    const QString where =
        condition.isEmpty() ? QStringLiteral("where 1=1") : QStringLiteral("where ") + condition;
    QString sql = QStringLiteral("select ") + fields + " from " + table + ' ' + where;
    if (withOrder)
        sql += QStringLiteral(" order by ") + order;
    return sql;
}

SelectTotals SelectWithMode(int mode, MemTable& target, const QString& condition,
                            const QString& order, const QString& fields, const QString& table,
                            const QVariantList& params, const QString& definition) {
    // Target and totals are cleared first, so nothing of an earlier select remains if this one
    // fails.
    target.close();
    PageCount = 0;
    RecordTotal = 0;
    SelectTotals totals;
    const QString sql = BuildSelectText(table, condition, order, fields, mode != 2);
    try {
        db::Connection connection(definition.isEmpty() ? PoolDataDef : definition);
        db::Statement statement = connection.prepare(sql);
        statement.bindAll(params);
        target.fillFrom(statement);
        // Mode 2 fills the target without sorting and leaves both totals at 0; in other modes all
        // rows form a single page.
        if (mode != 2) {
            totals.recordTotal = target.rowCount();
            totals.pageCount = totals.recordTotal > 0 ? 1 : 0;
        }
    } catch (const std::exception& e) {
        // A failure is logged, not passed on: rows already read are dropped, and the caller gets
        // zero totals, just as for an empty result.
        target.close();
        WriteErrorLog(QStringLiteral("A_10000"), QString::fromUtf8(e.what()) + '(' + sql + ')');
        totals = {};
    }
    RecordTotal = totals.recordTotal;
    PageCount = totals.pageCount;
    return totals;
}

SelectTotals SelectIntoMemTable(const QString& table, MemTable& target, const QString& condition,
                                const QString& order, const QString& fields,
                                const QVariantList& params, const QString& definition) {
    return SelectWithMode(0, target, condition, order, fields, table, params, definition);
}

// Only doubles apostrophes, "it's" becoming "it''s"; the enclosing quotes are left to the caller.
QString QuoteSqlText(const QString& text) {
    QString out = text;
    out.replace('\'', QStringLiteral("''"));
    return out;
}

// For columns a and b and the text "xy" this gives "(a like ? or b like ?)" with "%xy%" twice. The
// parentheses keep the alternatives together when joined to other terms by "and"; parameters must
// be bound in the order of their marks.
SqlCondition searchCondition(const QStringList& columns, const QString& text) {
    if (text.isEmpty() || columns.isEmpty())
        return {QStringLiteral("1=1"), {}};
    const QString pattern = '%' + text + '%';
    SqlCondition c;
    QStringList terms;
    for (const QString& column : columns) {
        terms << column + QStringLiteral(" like ?");
        c.params << pattern;
    }
    c.text = '(' + terms.join(QStringLiteral(" or ")) + ')';
    return c;
}

} // namespace arap

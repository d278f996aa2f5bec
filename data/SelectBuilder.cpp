#include "data/SelectBuilder.h"

#include "data/ErrorLog.h"
#include "data/Globals.h"
#include "platform/db/Database.h"

#include <QRegularExpression>
#include <QStringList>

#include <optional>

namespace arap {

QString BuildSelectText(const QString& table, const QString& condition, const QString& order,
                        const QString& fields, bool withOrder) {
    const QString where =
        condition.isEmpty() ? QStringLiteral("where 1=1") : QStringLiteral("where ") + condition;
    QString sql = QStringLiteral("select ") + fields + " from " + table + ' ' + where;
    if (withOrder)
        sql += QStringLiteral(" order by ") + order;
    return sql;
}

namespace {

void runSelect(const QString& sql, const QVariantList& params, const QString& definition,
               const std::function<void(db::Statement&)>& read, bool mapped = false) {
    db::Connection connection(definition.isEmpty() ? PoolDataDef : definition);
    std::optional<db::MappedReads> mapping;
    if (mapped)
        mapping.emplace(connection);
    db::Statement statement = connection.prepare(sql);
    statement.bindAll(params);
    read(statement);
}

} // namespace

void SelectEachRow(const QString& table, const QString& condition, const QString& order,
                   const QString& fields, const QVariantList& params,
                   const std::function<void(db::Statement&)>& read) {
    runSelect(BuildSelectText(table, condition, order, fields), params, QString(), read, true);
}

SelectTotals SelectWithMode(int mode, MemTable& target, const QString& condition,
                            const QString& order, const QString& fields, const QString& table,
                            const QVariantList& params, const QString& definition) {
    target.close();
    PageCount = 0;
    RecordTotal = 0;
    SelectTotals totals;
    const QString sql = BuildSelectText(table, condition, order, fields, mode != 2);
    try {
        runSelect(sql, params, definition, [&](db::Statement& statement) {
            target.fillFrom(statement);
        });
        if (mode != 2) {
            totals.recordTotal = target.rowCount();
            totals.pageCount = totals.recordTotal > 0 ? 1 : 0;
        }
    } catch (const std::exception& e) {
        target.close();
        WriteErrorLog(QStringLiteral("A_10000"), ErrorLogMessage(e, sql));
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

QString QuoteSqlText(const QString& text) {
    QString out = text;
    out.replace('\'', QStringLiteral("''"));
    return out;
}

namespace {

/// The trigram query that finds every bill number the LIKE pattern of `text` matches: each run
/// of three or more characters between wildcards as a phrase, all of them required. Empty when
/// no run is that long: a shorter phrase finds nothing, so the index cannot narrow the search.
/// Empty too for a text with a NUL character, which no full-text phrase can hold.
QString searchTrigramQuery(const QString& text) {
    if (text.contains(QChar(0)))
        return {};
    static const QRegularExpression wildcards(QStringLiteral("[%_]"));
    QStringList phrases;
    for (const QString& run : text.split(wildcards, Qt::SkipEmptyParts)) {
        // Trigrams count characters, not UTF-16 units.
        if (run.toUcs4().size() >= 3)
            phrases << '"' + QString(run).replace('"', QStringLiteral("\"\"")) + '"';
    }
    return phrases.join(QStringLiteral(" AND "));
}

/// searchCondition through `indexes`, or nothing when a column is not one they answer.
std::optional<SqlCondition> indexedSearchCondition(const QStringList& columns, const QString& text,
                                                   const QString& pattern,
                                                   const SearchIndexes& indexes) {
    if (indexes.table.isEmpty())
        return std::nullopt;
    static const QRegularExpression bareName(QStringLiteral("^\\w+$"));
    const QString partnerPrefix = indexes.partnerAlias + '.';
    const QString key = indexes.alias + '.' + indexes.key;
    const QString codeIndex = indexes.table + QStringLiteral("_code_search");
    QStringList terms;
    QStringList partnerTerms;
    SqlCondition c;
    QVariantList partnerParams;
    for (const QString& column : columns) {
        const QString partnerColumn = column.mid(partnerPrefix.size());
        if (!indexes.partnerAlias.isEmpty() && column.startsWith(partnerPrefix) &&
            bareName.match(partnerColumn).hasMatch()) {
            partnerTerms << partnerColumn + QStringLiteral(" like ?");
            partnerParams << pattern;
        } else if (!indexes.codeColumn.isEmpty() &&
                   column == indexes.alias + '.' + indexes.codeColumn) {
            const QString query = searchTrigramQuery(text);
            if (query.isEmpty())
                return std::nullopt;
            // Trigrams fold case wider than LIKE does: the index names a superset of the bills,
            // and the LIKE keeps exactly those a scan finds.
            terms << '(' + key + QStringLiteral(" in (select rowid from ") + codeIndex +
                         QStringLiteral(" where ") + codeIndex + QStringLiteral(" match ?) and ") +
                         column + QStringLiteral(" like ?)");
            c.params << query << pattern;
        } else {
            return std::nullopt;
        }
    }
    if (!partnerTerms.isEmpty()) {
        // The joined partner row is the one the bill's companyid keys: its columns match exactly
        // when the bill names a partner whose columns match. The few matching partners then
        // lead through the bills' partner indexes.
        terms << indexes.alias + QStringLiteral(".companyid in (select companyid from aa_company "
                                                "where ") +
                     partnerTerms.join(QStringLiteral(" or ")) + ')';
        c.params << partnerParams;
    }
    c.text = '(' + terms.join(QStringLiteral(" or ")) + ')';
    return c;
}

} // namespace

SqlCondition searchCondition(const QStringList& columns, const QString& text,
                             const SearchIndexes& indexes) {
    if (text.isEmpty() || columns.isEmpty())
        return {QStringLiteral("1=1"), {}};
    const QString pattern = '%' + text + '%';
    if (auto indexed = indexedSearchCondition(columns, text, pattern, indexes))
        return *indexed;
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

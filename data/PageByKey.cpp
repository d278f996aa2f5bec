#include "data/PageByKey.h"

#include "data/SelectBuilder.h"
#include "platform/db/Database.h"

#include <algorithm>
#include <functional>

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace arap {

namespace {

struct SourceShape {
    QString base;
    QString alias;
    QString key;
    QSet<QString> baseColumns;                   // lower case
    QHash<QString, QSet<QString>> joinedColumns; // joined alias -> its columns, lower case
    int joins = 0;
};

// The single-column integer key of a table, or empty.
QString keyColumnOf(db::Connection& connection, const QString& table) {
    db::Statement st = connection.prepare(
        QStringLiteral("select name, pk, lower(type) from pragma_table_info(?)"));
    st.bind(1, table);
    QString key;
    int keys = 0;
    while (st.step()) {
        if (st.value(1).toInt() > 0) {
            ++keys;
            if (st.value(2).toString() == QLatin1String("integer"))
                key = st.value(0).toString();
        }
    }
    return keys == 1 ? key : QString();
}

// "((T a left join U b on a.x=b.y) left join V c on b.z=c.w)" with every joined table met on
// its own key; false for any other shape.
bool readSource(db::Connection& connection, const QString& source, SourceShape* shape) {
    QString flat = source;
    flat.remove('(').remove(')');
    flat = flat.simplified();
    static const QRegularExpression head(QStringLiteral(R"(^(\w+) (\w+)((?: left join .*)?)$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression join(
        QStringLiteral(R"(^ left join (\w+) (\w+) on (\w+)\.(\w+) ?= ?(\w+)\.(\w+))"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = head.match(flat);
    if (!m.hasMatch() || !connection.hasTable(m.captured(1)))
        return false;
    shape->base = m.captured(1);
    shape->alias = m.captured(2);
    shape->key = keyColumnOf(connection, shape->base);
    if (shape->key.isEmpty())
        return false;
    for (const QString& c : connection.columns(shape->base))
        shape->baseColumns.insert(c.toLower());
    QString rest = m.captured(3);
    while (!rest.isEmpty()) {
        const auto j = join.match(rest);
        if (!j.hasMatch())
            return false;
        const QString table = j.captured(1), alias = j.captured(2);
        const QString joinKey = keyColumnOf(connection, table);
        const bool onKey =
            !joinKey.isEmpty() && ((j.captured(5).compare(alias, Qt::CaseInsensitive) == 0 &&
                                    j.captured(6).compare(joinKey, Qt::CaseInsensitive) == 0) ||
                                   (j.captured(3).compare(alias, Qt::CaseInsensitive) == 0 &&
                                    j.captured(4).compare(joinKey, Qt::CaseInsensitive) == 0));
        if (!onKey)
            return false;
        QSet<QString>& columns = shape->joinedColumns[alias.toLower()];
        for (const QString& c : connection.columns(table))
            columns.insert(c.toLower());
        rest = rest.mid(j.capturedLength());
        ++shape->joins;
    }
    return true;
}

// True when `fits` takes every name of `text` outside its literals and numbers: its qualifier
// (empty for a bare name) and its name, both in lower case, and whether a call follows.
bool everyNameFits(
    const QString& text,
    const std::function<bool(const QString& qualifier, const QString& name, bool call)>& fits) {
    static const QRegularExpression name(QStringLiteral(R"('(?:[^']|'')*'|(\w+)(?:\.(\w+))?)"));
    for (auto it = name.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        if (!m.hasCaptured(1) || m.captured(1).front().isDigit())
            continue; // a literal or a number
        const bool call = text.mid(m.capturedEnd(0)).trimmed().startsWith('(');
        const bool fit = m.hasCaptured(2)
                             ? fits(m.captured(1).toLower(), m.captured(2).toLower(), call)
                             : fits(QString(), m.captured(1).toLower(), call);
        if (!fit)
            return false;
    }
    return true;
}

// True when every name in `text` is a column of the base table (qualified by its alias or
// not), a keyword or a function: the text means the same on the base table alone. With
// `joinedToo`, columns of the joined tables qualified by their aliases count as well: the text
// means the same on the source without its select list.
bool namesOnlyBaseColumns(const QString& text, const SourceShape& shape, bool joinedToo = false) {
    static const QSet<QString> keywords{"and",    "or",     "not",     "like", "glob", "in",
                                        "is",     "null",   "between", "asc",  "desc", "collate",
                                        "escape", "case",   "when",    "then", "else", "end",
                                        "zh",     "nocase", "true",    "false"};
    const QString alias = shape.alias.toLower();
    return everyNameFits(text, [&](const QString& qualifier, const QString& name, bool call) {
        if (qualifier.isEmpty())
            return call || keywords.contains(name) || shape.baseColumns.contains(name);
        if (qualifier == alias && shape.baseColumns.contains(name))
            return true;
        const auto joined = shape.joinedColumns.constFind(qualifier);
        return joinedToo && joined != shape.joinedColumns.constEnd() && joined->contains(name);
    });
}

// The subqueries of a condition that read one table of their own, "(select … from T [alias]
// where …)" naming only T's columns (bare, or qualified by T or its alias, its rowid and T
// itself, as a full-text match names it), keywords and functions: nothing of the outer row, so
// the same set whatever source the condition is put on. `text` comes back with each such
// subquery left as "()", and false when a subquery names anything else or holds another.
bool takeOutOwnSubqueries(db::Connection& connection, QString& text) {
    static const QRegularExpression open(QStringLiteral(R"('(?:[^']|'')*'|\(\s*select\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression shapeOf(
        QStringLiteral(
            R"(^\(\s*select\s+(.+?)\s+from\s+(\w+)(?:\s+(?!where\b)(\w+))?\s+where\s+(.+)\)$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QSet<QString> keywords{"and",    "or",      "not",    "like",  "glob",
                                        "in",     "is",      "null",   "match", "between",
                                        "escape", "collate", "nocase", "zh",    "rowid"};
    qsizetype from = 0;
    for (;;) {
        const auto m = open.match(text, from);
        if (!m.hasMatch())
            return true;
        if (m.captured(0).startsWith('\'')) {
            from = m.capturedEnd(0);
            continue;
        }
        // The subquery's closing parenthesis, past literals.
        const qsizetype start = m.capturedStart(0);
        qsizetype end = -1;
        int depth = 0;
        for (qsizetype i = start; i < text.size() && end < 0; ++i) {
            const QChar ch = text[i];
            if (ch == '\'') {
                i = text.indexOf('\'', i + 1);
                while (i >= 0 && i + 1 < text.size() && text[i + 1] == '\'')
                    i = text.indexOf('\'', i + 2);
                if (i < 0)
                    return false;
            } else if (ch == '(') {
                ++depth;
            } else if (ch == ')' && --depth == 0) {
                end = i;
            }
        }
        if (end < 0)
            return false;
        const QString inner = text.mid(start, end - start + 1);
        const auto parts = shapeOf.match(inner);
        if (!parts.hasMatch() || parts.captured(1).contains(open) ||
            parts.captured(4).contains(open) || !connection.hasTable(parts.captured(2)))
            return false;
        const QString table = parts.captured(2).toLower();
        const QString alias = parts.captured(3).toLower();
        QSet<QString> columns{QStringLiteral("rowid")};
        for (const QString& c : connection.columns(table))
            columns.insert(c.toLower());
        const bool own = everyNameFits(
            parts.captured(1) + ' ' + parts.captured(4),
            [&](const QString& qualifier, const QString& name, bool call) {
                if (!qualifier.isEmpty())
                    return (qualifier == table || (!alias.isEmpty() && qualifier == alias)) &&
                           columns.contains(name);
                return call || keywords.contains(name) || name == table || columns.contains(name);
            });
        if (!own)
            return false;
        text.replace(start, end - start + 1, QStringLiteral("()"));
        from = start + 2;
    }
}

// True when `condition` tests the base table's side alone ("a.billtype=?", after "1=1 and"), and
// the data file keeps the count of that table's sides (xt_billcount, kept by its triggers).
bool countsTheSide(db::Connection& connection, const QString& condition, const SourceShape& shape) {
    static const QRegularExpression sideOnly(
        QStringLiteral(R"(^(?:1=1 and )?(\w+)\.billtype ?= ?\?$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = sideOnly.match(condition.simplified());
    return m.hasMatch() && m.captured(1).compare(shape.alias, Qt::CaseInsensitive) == 0 &&
           shape.baseColumns.contains(QStringLiteral("billtype")) &&
           connection.hasColumn(QStringLiteral("xt_billcount"), shape.base);
}

KeyFirstPage planKeyFirstPage(db::Connection& connection, const QString& source,
                              const QString& fields, const QString& order,
                              const QString& condition) {
    KeyFirstPage plan;
    SourceShape shape;
    // A single table gains nothing: its one statement computes no joined columns. An order by a
    // joined table's column finds the keys over the joins, still without the select list.
    if (!readSource(connection, source, &shape) || shape.joins == 0 ||
        !namesOnlyBaseColumns(order, shape, true))
        return plan;
    const QString key = shape.alias + '.' + shape.key;
    const QString where = condition.isEmpty() ? QStringLiteral("1=1") : condition;
    const QString keyOrder = (order.trimmed().isEmpty() ? QString() : order + ',') + key;
    QString outer = where;
    const bool baseCondition =
        takeOutOwnSubqueries(connection, outer) && namesOnlyBaseColumns(outer, shape);
    const QString base = shape.base + ' ' + shape.alias;
    const QString keysFrom = baseCondition && namesOnlyBaseColumns(order, shape) ? base : source;
    // A whole side's count is kept by the data file: the same number without counting the side.
    plan.countKept = countsTheSide(connection, where, shape);
    if (plan.countKept)
        plan.count = QStringLiteral("select coalesce((select ") + shape.base +
                     QStringLiteral(" from xt_billcount where billtype=?),0) as iCnt");
    else
        plan.count = QStringLiteral("select count(1) as iCnt from ") +
                     (baseCondition ? base : source) + QStringLiteral(" where ") + where;
    plan.keys = QStringLiteral("select ") + key + QStringLiteral(" from ") + keysFrom +
                QStringLiteral(" where ") + where + QStringLiteral(" order by ") + keyOrder +
                QStringLiteral(" limit ? offset ?");
    // The rows come in the order of the key list: sorted again by the keys' own order, which
    // the key makes total, unless a bare name of it could mean another value there (a name the
    // field list gives, a column of a joined table); then by each key's place in the list,
    // which costs a reading of the list a row.
    static const QRegularExpression alias(QStringLiteral(R"(\bas\s+(\w+))"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bareName(QStringLiteral(R"((?<![.\w])(\w+)(?![.\w]))"));
    QSet<QString> aliases;
    for (auto it = alias.globalMatch(fields); it.hasNext();)
        aliases.insert(it.next().captured(1).toLower());
    for (const QSet<QString>& columns : std::as_const(shape.joinedColumns))
        aliases.unite(columns);
    bool orderByName = true;
    for (auto it = bareName.globalMatch(keyOrder); it.hasNext() && orderByName;)
        orderByName = !aliases.contains(it.next().captured(1).toLower());
    plan.rows = QStringLiteral("select ") + fields + QStringLiteral(" from ") + source +
                QStringLiteral(" where ") + key +
                QStringLiteral(" in (select value from json_each(?1)) order by ") +
                (orderByName ? keyOrder
                             : QStringLiteral("(select k.key from json_each(?1) k where k.value=") +
                                   key + ')');
    plan.usable = true;
    return plan;
}

// The plans made on a connection, for the schema they were read from.
struct KeptPlans {
    qint64 schemaVersion = -1;
    QHash<QString, KeyFirstPage> plans;
};
// A list's pages ask again and again for the plans of a few conditions (a search mode's, a
// date node's); beyond this many a connection's plans start afresh.
constexpr qsizetype kKeptPlans = 64;

} // namespace

KeyFirstPage PlanKeyFirstPage(db::Connection& connection, const QString& source,
                              const QString& fields, const QString& order,
                              const QString& condition) {
    // Reading the source's shape takes a handful of schema lookups, as long as a small page's
    // statements: each plan is kept with the connection until the schema changes.
    KeptPlans& plans = connection.keptForSchema<KeptPlans>();
    const QString key = source + QChar(0) + fields + QChar(0) + order + QChar(0) + condition;
    if (const auto found = plans.plans.constFind(key); found != plans.plans.constEnd())
        return *found;
    const KeyFirstPage plan = planKeyFirstPage(connection, source, fields, order, condition);
    if (plans.plans.size() >= kKeptPlans)
        plans.plans.clear();
    plans.plans.insert(key, plan);
    return plan;
}

QString PlainPageCount(db::Connection& connection, const QString& source,
                       const QString& condition, const QString& plainCount) {
    const QString where = condition.simplified();
    const QString table = source.trimmed();
    if ((where.isEmpty() || where == QLatin1String("1=1")) &&
        connection.hasColumn(QStringLiteral("xt_rowcount"), table))
        return QStringLiteral("select coalesce((select ") + db::quotedIdentifier(table) +
               QStringLiteral(" from xt_rowcount),0) as iCnt");
    return plainCount;
}

namespace {

/// The lines of the query plan of `sql`, each its detail.
QStringList queryPlanOf(db::Connection& connection, const QString& sql) {
    db::Statement plan = connection.prepare(QStringLiteral("explain query plan ") + sql);
    QStringList lines;
    while (plan.step())
        lines << plan.value(3).toString();
    return lines;
}

} // namespace

KeyRangeParts PlanKeyRangeParts(db::Connection& connection, const QString& source,
                                const QString& fields, const QString& order,
                                const QString& condition, int parts) {
    KeyRangeParts plan;
    static const QRegularExpression keyOrder(
        QStringLiteral(R"(^\s*(?:(\w+)\.)?(\w+)(?:\s+(asc|desc))?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tableName(QStringLiteral(R"(^\s*(\w+)\s*$)"));
    const auto byKey = keyOrder.match(order);
    if (parts < 2 || !byKey.hasMatch())
        return plan;
    // One table, or a table under an alias left-joined to others on their keys: a join then
    // neither adds nor drops a row, so a range of the base table's key is a range of the result.
    SourceShape shape;
    const auto table = tableName.match(source);
    if (table.hasMatch()) {
        if (!connection.hasTable(table.captured(1)))
            return plan;
        shape.base = shape.alias = table.captured(1);
        shape.key = keyColumnOf(connection, shape.base);
    } else if (!readSource(connection, source, &shape) || shape.joins == 0) {
        return plan;
    }
    if (shape.key.isEmpty() || shape.key.compare(byKey.captured(2), Qt::CaseInsensitive) != 0 ||
        (byKey.hasCaptured(1) && byKey.captured(1).compare(shape.alias, Qt::CaseInsensitive) != 0))
        return plan;
    const QString key = table.hasMatch() ? shape.key : shape.alias + '.' + shape.key;
    const QString where = condition.trimmed().isEmpty() ? QString() : '(' + condition + ')';
    // The one statement scans the base table in its key's order and finds each joined row by
    // its key: a part then reads its range the same way. A condition an index serves better, or
    // a sort, leaves it whole.
    const auto joinsByKey = [&](const QStringList& lines) {
        if (lines.size() != 1 + shape.joins)
            return false;
        for (qsizetype i = 1; i < lines.size(); ++i)
            if (!lines[i].startsWith(QStringLiteral("SEARCH ")) ||
                !lines[i].contains(QStringLiteral(" USING INTEGER PRIMARY KEY (rowid=?)")))
                return false;
        return true;
    };
    const QStringList whole =
        queryPlanOf(connection, BuildSelectText(source, condition, order, fields));
    if (!joinsByKey(whole) || whole.front() != QStringLiteral("SCAN ") + shape.alias)
        return plan;
    // Each end on its own: SQLite finds a lone min() or max() of the key at the end of the
    // table, where both in one select scan every row.
    db::Statement span = connection.prepare(
        QStringLiteral("select (select min(%1) from %2), (select max(%1) from %2)")
            .arg(shape.key, shape.base));
    if (!span.step() || span.value(0).isNull())
        return plan;
    const qint64 low = span.value(0).toLongLong();
    const qint64 high = span.value(1).toLongLong();
    // Wider than a key: a span of 64-bit keys does not overflow.
    const __int128 keys = __int128(high) - low + 1;
    if (keys < kKeysReadInParts)
        return plan;
    const QString range = (where.isEmpty() ? QString() : where + QStringLiteral(" and ")) + key +
                          QStringLiteral(" >= ? and ") + key + QStringLiteral(" <= ?");
    const QString statement = BuildSelectText(source, range, order, fields);
    const QStringList partPlan = queryPlanOf(connection, statement);
    if (!joinsByKey(partPlan) ||
        !partPlan.front().startsWith(QStringLiteral("SEARCH ") + shape.alias +
                                     QStringLiteral(" USING INTEGER PRIMARY KEY")))
        return plan;
    const bool descending = byKey.captured(3).compare(QStringLiteral("desc"),
                                                      Qt::CaseInsensitive) == 0;
    const __int128 step = keys / parts;
    for (int p = 0; p < parts; ++p) {
        const qint64 first = qint64(low + step * p);
        const qint64 last = p == parts - 1 ? high : qint64(low + step * (p + 1) - 1);
        plan.statements << statement;
        plan.bounds << QVariantList{first, last};
    }
    if (descending)
        std::reverse(plan.bounds.begin(), plan.bounds.end());
    return plan;
}

} // namespace arap

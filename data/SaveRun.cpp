/*
 * Resolves the table and column names of a save against the schema, pairs them with bound values
 * and runs the resulting SQL on one connection. SchemaNames turns a name into its quoted form or
 * throws, while ColumnValues and Condition carry the values beside the names in placeholder order.
 * SaveRun brings both together and keeps one prepared statement per SQL text for the whole run.
 * Since equal texts share a statement, a result must be read to its end and rewound before the
 * same text runs again.
 */
#include "data/SaveRun.h"

#include "data/Refusal.h"
#include "data/RowVersion.h"
#include "platform/db/Database.h"

#include <utility>

namespace arap::save {

// Both maps are keyed by lower-case names, so `SS_Sale` and `ss_sale` share one entry. In `tables`
// an empty string records a name that was looked up and rejected.
struct SchemaNames::Looked {
    qint64 schemaVersion = -1;
    QHash<QString, QHash<QString, QString>> columns;
    QHash<QString, QString> tables;
};

SchemaNames::Looked& SchemaNames::looked() {
    if (!looked_)
        looked_ = &connection_.keptForSchema<Looked>();
    return *looked_;
}

// The reference points into the cached hash, where adding another table can move the entries. It
// is therefore used at once and not held across a lookup of a second table.
const QHash<QString, QString>& SchemaNames::columnsOf(const QString& table) {
    QHash<QString, QHash<QString, QString>>& columns = looked().columns;
    const QString key = table.toLower();
    auto it = columns.find(key);
    if (it == columns.end()) {
        QHash<QString, QString> names;
        for (const QString& c : connection_.columns(table))
            names.insert(c.toLower(), db::quotedIdentifier(c));
        it = columns.insert(key, names);
    }
    return *it;
}

// The result is unquoted, so it can serve as a value or be quoted by table(). Views are accepted
// as well as tables.
QString SchemaNames::tableName(const QString& name) {
    QHash<QString, QString>& tables = looked().tables;
    const QString key = name.toLower();
    auto it = tables.find(key);
    if (it == tables.end()) {
        QString spelled;
        // SQLite's own bookkeeping tables are never a request's to write.
        if (!name.isEmpty() && !key.startsWith(QStringLiteral("sqlite_")) &&
            connection_.hasTable(name))
            spelled = connection_
                          .scalar(QStringLiteral("select name from sqlite_master where type in "
                                                 "('table','view') and lower(name)=lower(?)"),
                                  {name})
                          .toString();
        // A rejected name is cached too, as an empty string. Asking again throws from the check
        // below without another query.
        it = tables.insert(key, spelled);
    }
    if (it->isEmpty())
        throw RequestFormError(QStringLiteral("数据表不存在：") + name);
    return *it;
}

QString SchemaNames::table(const QString& name) {
    return db::quotedIdentifier(tableName(name));
}

QString SchemaNames::column(const QString& table, const QString& name) {
    const QHash<QString, QString>& columns = columnsOf(table);
    const auto it = columns.constFind(name.toLower());
    if (it == columns.constEnd())
        throw RequestFormError(QStringLiteral("字段不存在：") + table + '.' + name);
    return *it;
}

// Answers a missing column with false where column() throws, for columns that only some tables
// have.
bool SchemaNames::hasColumn(const QString& table, const QString& name) {
    return columnsOf(table).contains(name.toLower());
}

int ColumnValues::indexOf(const QString& column) const {
    // Asked for every column of every line of a save of tens of thousands: names of other
    // lengths are passed over before they are compared.
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].size() == column.size() &&
            columns_[i].compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void ColumnValues::reserve(qsizetype columns) {
    columns_.reserve(columns);
    values_.reserve(columns);
}

// The duplicate test ignores letter case, because `Remark` and `remark` are one column to SQLite.
void ColumnValues::addGiven(const QString& column, QVariant value) {
    if (indexOf(column) >= 0)
        throw RequestFormError(QStringLiteral("字段重复：") + column);
    columns_ << column;
    values_ << std::move(value);
}

// The old entry is dropped first and the new one goes to the end, so a replaced column changes its
// position in the list.
void ColumnValues::setOwned(const QString& column, QVariant value) {
    remove(column);
    columns_ << column;
    values_ << std::move(value);
}

void ColumnValues::remove(const QString& column) {
    const int i = indexOf(column);
    // Both lists lose the same index: values are bound by position, and a shift in only one would
    // put every later value into the wrong column.
    if (i >= 0) {
        columns_.removeAt(i);
        values_.removeAt(i);
    }
}

// With Pairs, a=1, b=2, a=3 gives b=2, a=3: the earlier `a` is skipped. The spelling must match
// exactly for that, so a=1, A=2 reaches addGiven twice and throws. With Insert, the first list
// throws as well.
ColumnValues ColumnsOf(const QVector<ColumnValue>& given, GivenColumns form) {
    ColumnValues out;
    // With room for the engine's own columns (the link to the master and the row's key).
    out.reserve(given.size() + 2);
    for (int i = 0; i < given.size(); ++i) {
        const ColumnValue& p = given[i];
        if (form == GivenColumns::Pairs) {
            // A pair list names each column once: a later pair of the same spelling wins.
            bool later = false;
            for (int j = i + 1; j < given.size() && !later; ++j)
                later = given[j].column == p.column;
            if (later)
                continue;
        }
        out.addGiven(p.column, BoundValue(p.value));
    }
    return out;
}

void Condition::addEquals(const QString& quotedColumn, const QVariant& value, bool ignoreCase) {
    if (!text.isEmpty())
        text += QStringLiteral(" and ");
    // In SQL `=` is never true for null, hence the separate form. It has no placeholder and adds
    // no parameter: a=1 and b=null give "a=? and b is null" with one value to bind.
    if (!value.isValid() || value.isNull()) {
        text += quotedColumn + QStringLiteral(" is null");
        return;
    }
    // Only texts take the collation; numbers keep the plain comparison. NOCASE folds the letters A
    // to Z only.
    if (ignoreCase && value.typeId() == QMetaType::QString) {
        // Answered by the column's NOCASE index (factory/datacfg/100_code_indexes.sql), which
        // keeps every spelling of a text in one place: the test reads only the equal entries.
        text += quotedColumn + QStringLiteral("=? collate nocase");
        params << value;
        return;
    }
    text += quotedColumn + QStringLiteral("=?");
    params << value;
}

// A row whose column is null does not satisfy this test, since SQL's `<>` is not true for null.
void Condition::addNotEquals(const QString& quotedColumn, const QVariant& value) {
    if (!text.isEmpty())
        text += QStringLiteral(" and ");
    text += quotedColumn + QStringLiteral("<>?");
    params << value;
}

// The request is held by reference, and `m_pkname` refers into it, so the request must outlive the
// run.
SaveRun::SaveRun(db::Connection& c, const SaveRequest& r)
    : connection(c), request(r), names(c), modalflag(int(r.modalflag())), billflag(int(r.billflag)),
      updateflag(int(r.updateflag)), m_pkname(r.m_pkname) {}

SaveRun::~SaveRun() = default;

// The condition is appended to a WHERE body that already has a test, and its values are bound
// after that body's own. For a bill read at version 7 it tests the version against the bound 7 and
// `billstate` against a literal 0. Without a read version `versioned` is still set, so the writer
// can raise a version it did not test.
RowGuard SaveRun::guardOf(const QString& table, const std::optional<qint64>& readVersion) {
    RowGuard guard;
    guard.versioned = names.hasColumn(table, RowVersionColumn);
    if (guard.versioned && readVersion) {
        guard.condition =
            QStringLiteral(" and ") + names.column(table, RowVersionColumn) + QStringLiteral("=?");
        guard.params << *readVersion;
    }
    // A void bill is edited by no window: its lines, amounts and state stay as voided.
    if (modalflag == 1 && billflag >= 0 && billflag <= 3 &&
        table.compare(request.m_tbname, Qt::CaseInsensitive) == 0 &&
        names.hasColumn(table, QStringLiteral("billstate")))
        guard.condition += QStringLiteral(" and ") +
                           names.column(table, QStringLiteral("billstate")) + QStringLiteral("=0");
    return guard;
}

// A stored 7 becomes 8, after which a guard that still carries 7 matches no row.
QString SaveRun::versionRaise(const QString& table) {
    const QString version = names.column(table, RowVersionColumn);
    return version + '=' + version + QStringLiteral("+1");
}

void SaveRun::refuseStale(const QString& table, const QString& keyColumn, qint64 key,
                          const std::optional<qint64>& readVersion) {
    // Both names are checked against the schema before they reach the refusal's statements.
    names.column(table, keyColumn);
    StaleRecord record{names.tableName(table), keyColumn, key, readVersion, {}};
    if (modalflag == 1 && billflag >= 0 && billflag <= 3 &&
        table.compare(request.m_tbname, Qt::CaseInsensitive) == 0)
        record.logFlag = billflag;
    throw Refusal(StaleRecordText(connection, record));
}

// The hash holds shared pointers, so a statement stays at its address while the hash grows. The
// returned reference and the pointer in `lastInsert_` rely on this.
db::Statement& SaveRun::statement(const QString& sql) {
    auto it = statements_.find(sql);
    if (it == statements_.end())
        it = statements_.insert(sql, std::make_shared<db::Statement>(connection, sql));
    return **it;
}

// The caller steps through the statement and must rewind it afterwards.
db::Statement& SaveRun::prepared(const QString& sql, const QVariantList& params) {
    db::Statement& st = statement(sql);
    st.rebindAll(params);
    return st;
}

// A statement of the run is rewound after each use, its values left bound: the next use binds
// every parameter over them (Statement::rebindAll).
int SaveRun::execute(db::Statement& st, const QVariantList& params) {
    st.rebindAll(params);
    const int changed = st.run();
    st.rewind();
    return changed;
}

int SaveRun::execute(const QString& sql, const QVariantList& params) {
    return execute(statement(sql), params);
}

// Only the first row is read; the rewind ends the select even if more rows would follow.
qint64 SaveRun::scalarInt(const QString& sql, const QVariantList& params) {
    db::Statement& st = prepared(sql, params);
    const qint64 value = st.step() ? st.value(0).toLongLong() : 0;
    st.rewind();
    return value;
}

// With width 2 the rows (1,2) and (3,4) come back as 1,2,3,4, so the caller walks the list in
// steps of `width`.
QVariantList SaveRun::column(const QString& sql, const QVariantList& params, int width) {
    db::Statement& st = prepared(sql, params);
    QVariantList out;
    while (st.step())
        for (int i = 0; i < width; ++i)
            out << st.value(i);
    st.rewind();
    return out;
}

// No pairs give an empty condition, which restricts nothing; a caller has to test isEmpty() before
// building a WHERE from it.
Condition SaveRun::conditionFromPairs(const QString& table, const QVector<ColumnValue>& pairs,
                                      bool ignoreCase) {
    Condition c;
    for (const ColumnValue& p : pairs)
        c.addEquals(names.column(table, p.column), BoundValue(p.value), ignoreCase);
    return c;
}

// For rows with columns (a,b), (a,b), (a,c) the second reuses the first's statement and skips the
// name checks, which that statement's text has already passed. The third builds and checks a new
// text.
void SaveRun::insertRow(const QString& table, const ColumnValues& row) {
    // The rows of a block mostly share their columns: their insert is found without its text
    // hashed and compared for each row.
    if (!lastInsert_.statement || lastInsert_.table != table ||
        lastInsert_.columns != row.columns()) {
        const QString t = names.table(table);
        QStringList cols;
        QStringList marks;
        for (const QString& c : row.columns()) {
            cols << names.column(table, c);
            marks << QStringLiteral("?");
        }
        lastInsert_ = {table, row.columns(),
                       &statement(QStringLiteral("insert into ") + t + '(' + cols.join(',') +
                                  QStringLiteral(")values(") + marks.join(',') + ')')};
    }
    execute(*lastInsert_.statement, row.values());
}

} // namespace arap::save

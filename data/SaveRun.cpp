#include "data/SaveRun.h"

#include "platform/db/Database.h"

namespace arap::save {

namespace {
QString quoted(const QString& name) {
    return '"' + QString(name).replace('"', QStringLiteral("\"\"")) + '"';
}

} // namespace

struct SchemaNames::Looked {
    qint64 schemaVersion = -1;
    QHash<QString, QHash<QString, QString>> columns;
    QHash<QString, QString> tables;
};

SchemaNames::Looked& SchemaNames::looked() {
    if (looked_)
        return *looked_;
    std::shared_ptr<void>& kept = connection_.keptWithConnection();
    if (!kept)
        kept = std::make_shared<Looked>();
    looked_ = static_cast<Looked*>(kept.get());
    const qint64 version = connection_.schemaVersion();
    if (looked_->schemaVersion != version)
        *looked_ = Looked{version, {}, {}};
    return *looked_;
}

const QHash<QString, QString>& SchemaNames::columnsOf(const QString& table) {
    QHash<QString, QHash<QString, QString>>& columns = looked().columns;
    const QString key = table.toLower();
    auto it = columns.find(key);
    if (it == columns.end()) {
        QHash<QString, QString> names;
        for (const QString& c : connection_.columns(table))
            names.insert(c.toLower(), quoted(c));
        it = columns.insert(key, names);
    }
    return *it;
}

QString SchemaNames::tableName(const QString& name) {
    QHash<QString, QString>& tables = looked().tables;
    const QString key = name.toLower();
    auto it = tables.find(key);
    if (it == tables.end()) {
        QString spelled;
        // SQLite's own bookkeeping tables are never a package's to write.
        if (!name.isEmpty() && !key.startsWith(QStringLiteral("sqlite_")) &&
            connection_.hasTable(name))
            spelled = connection_
                          .scalar(QStringLiteral("select name from sqlite_master where type in "
                                                 "('table','view') and lower(name)=lower(?)"),
                                  {name})
                          .toString();
        it = tables.insert(key, spelled);
    }
    if (it->isEmpty())
        throw PackageFormError(QStringLiteral("数据表不存在：") + name);
    return *it;
}

QString SchemaNames::table(const QString& name) {
    return quoted(tableName(name));
}

QString SchemaNames::column(const QString& table, const QString& name) {
    const QHash<QString, QString>& columns = columnsOf(table);
    const auto it = columns.constFind(name.toLower());
    if (it == columns.constEnd())
        throw PackageFormError(QStringLiteral("字段不存在：") + table + '.' + name);
    return *it;
}

int ColumnValues::indexOf(const QString& column) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void ColumnValues::addFromPackage(const QString& column, const QVariant& value) {
    if (indexOf(column) >= 0)
        throw PackageFormError(QStringLiteral("字段重复：") + column);
    columns_ << column;
    values_ << value;
}

void ColumnValues::setOwned(const QString& column, const QVariant& value) {
    remove(column);
    columns_ << column;
    values_ << value;
}

void ColumnValues::remove(const QString& column) {
    const int i = indexOf(column);
    if (i >= 0) {
        columns_.removeAt(i);
        values_.removeAt(i);
    }
}

ColumnValues ColumnsFromLists(const QString& names, const QJsonValue& values, const QString& what) {
    if (!values.isArray())
        throw PackageFormError(what + QStringLiteral("的值不是数组"));
    const QJsonArray array = values.toArray();
    const QStringList list = names.isEmpty() ? QStringList() : names.split(',');
    if (list.size() != array.size())
        throw PackageFormError(what + QStringLiteral("的字段与值个数不符"));
    ColumnValues out;
    for (int i = 0; i < list.size(); ++i)
        out.addFromPackage(list[i], PackageValueToVariant(array.at(i)));
    return out;
}

ColumnValues ColumnsFromPairs(const QJsonValue& pairs, const QString& what) {
    ColumnValues out;
    for (const ColumnValue& p : PackagePairs(pairs, what))
        out.addFromPackage(p.column, p.value);
    return out;
}

void Condition::addEquals(const QString& quotedColumn, const QVariant& value, bool ignoreCase) {
    if (!text.isEmpty())
        text += QStringLiteral(" and ");
    if (!value.isValid() || value.isNull()) {
        text += quotedColumn + QStringLiteral(" is null");
        return;
    }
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

void Condition::addNotEquals(const QString& quotedColumn, const QVariant& value) {
    if (!text.isEmpty())
        text += QStringLiteral(" and ");
    text += quotedColumn + QStringLiteral("<>?");
    params << value;
}

SaveRun::SaveRun(db::Connection& c, const QJsonObject& p) : connection(c), package(p), names(c) {}

SaveRun::~SaveRun() = default;

db::Statement& SaveRun::prepared(const QString& sql, const QVariantList& params) {
    auto it = statements_.find(sql);
    if (it == statements_.end())
        it = statements_.insert(sql, std::make_shared<db::Statement>(connection, sql));
    db::Statement& st = **it;
    st.reset();
    st.bindAll(params);
    return st;
}

int SaveRun::execute(const QString& sql, const QVariantList& params) {
    db::Statement& st = prepared(sql, params);
    const int changed = st.run();
    st.reset();
    return changed;
}

qint64 SaveRun::scalarInt(const QString& sql, const QVariantList& params) {
    db::Statement& st = prepared(sql, params);
    const qint64 value = st.step() ? st.value(0).toLongLong() : 0;
    st.reset();
    return value;
}

QVariantList SaveRun::column(const QString& sql, const QVariantList& params) {
    db::Statement& st = prepared(sql, params);
    QVariantList out;
    while (st.step())
        out << st.value(0);
    st.reset();
    return out;
}

Condition SaveRun::conditionFromPairs(const QString& table, const QVector<ColumnValue>& pairs,
                                      bool ignoreCase) {
    Condition c;
    for (const ColumnValue& p : pairs)
        c.addEquals(names.column(table, p.column), p.value, ignoreCase);
    return c;
}

void SaveRun::insertRow(const QString& table, const ColumnValues& row) {
    if (lastInsert_.sql.isEmpty() || lastInsert_.table != table ||
        lastInsert_.columns != row.columns()) {
        const QString t = names.table(table);
        QStringList cols;
        QStringList marks;
        for (const QString& c : row.columns()) {
            cols << names.column(table, c);
            marks << QStringLiteral("?");
        }
        lastInsert_ = {table, row.columns(),
                       QStringLiteral("insert into ") + t + '(' + cols.join(',') +
                           QStringLiteral(")values(") + marks.join(',') + ')'};
    }
    execute(lastInsert_.sql, row.values());
}

QString PieceText(const QJsonArray& pieces, int i, const QString& what) {
    const std::optional<QString> text = PackageText(pieces.at(i));
    if (!text)
        throw PackageFormError(what + QStringLiteral("的内容无效"));
    return *text;
}

QMap<qint64, QJsonValue> NumberedRows(const QJsonObject& package, const QString& prefix) {
    QMap<qint64, QJsonValue> rows;
    for (auto it = package.begin(); it != package.end(); ++it) {
        if (!it.key().startsWith(prefix))
            continue;
        const QString digits = it.key().mid(prefix.size());
        bool ok = false;
        const qint64 n = digits.toLongLong(&ok);
        if (ok && n >= 0 && QString::number(n) == digits)
            rows.insert(n, it.value());
    }
    return rows;
}

} // namespace arap::save

#include "platform/db/Database.h"

#include "platform/db/AccessFunctions.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <mutex>
#include <sqlite3.h>

namespace arap::db {

namespace {
std::mutex defsMutex;
QHash<QString, QString>& defs() {
    static QHash<QString, QString> map;
    return map;
}

constexpr int kBusyTimeoutMs = 15000;

[[noreturn]] void fail(sqlite3* db, const QString& context) {
    const QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
    throw DbError(context.isEmpty() ? message : message + " (" + context + ")");
}
} // namespace

DbError::DbError(const QString& message) : std::runtime_error(message.toStdString()) {}

void ConnectionDefs::add(const QString& name, const QString& filePath) {
    std::lock_guard lock(defsMutex);
    defs().insert(name, filePath);
}

void ConnectionDefs::clear() {
    std::lock_guard lock(defsMutex);
    defs().clear();
}

bool ConnectionDefs::contains(const QString& name) {
    std::lock_guard lock(defsMutex);
    return defs().contains(name);
}

QString ConnectionDefs::filePath(const QString& name) {
    std::lock_guard lock(defsMutex);
    auto it = defs().constFind(name);
    if (it == defs().constEnd())
        throw DbError(QStringLiteral("连接定义不存在：") + name);
    return it.value();
}

Connection::Connection(const QString& definitionName) {
    open(ConnectionDefs::filePath(definitionName), Mode::ReadWrite);
}

std::unique_ptr<Connection> Connection::openFile(const QString& path, Mode mode) {
    std::unique_ptr<Connection> c(new Connection());
    c->open(path, mode);
    return c;
}

void Connection::open(const QString& path, Mode mode) {
    path_ = path;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (mode == Mode::Create)
        flags |= SQLITE_OPEN_CREATE;
    const QByteArray file = QFile::encodeName(path);
    const int rc = sqlite3_open_v2(file.constData(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : "out of memory");
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw DbError(message + " (" + path + ")");
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    try {
        // A file that is not a database fails here rather than at the first real query.
        executeScript(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"));
        registerAccessFunctions(db_);
    } catch (...) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw;
    }
}

Connection::~Connection() {
    if (db_) {
        if (!sqlite3_get_autocommit(db_))
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db_);
    }
}

Statement Connection::prepare(const QString& sql) {
    return Statement(*this, sql);
}

int Connection::execute(const QString& sql, const QVariantList& params) {
    Statement st(*this, sql);
    st.bindAll(params);
    return st.run();
}

void Connection::executeScript(const QString& sql) {
    char* err = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_exec(db_, text.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString message = QString::fromUtf8(err ? err : sqlite3_errmsg(db_));
        sqlite3_free(err);
        throw DbError(message);
    }
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params) {
    Statement st(*this, sql);
    st.bindAll(params);
    if (!st.step())
        return {};
    return st.value(0);
}

bool Connection::inTransaction() const {
    return db_ && !sqlite3_get_autocommit(db_);
}

bool Connection::hasTable(const QString& table) {
    return scalar(QStringLiteral("select count(*) from sqlite_master where type in "
                                 "('table','view') and lower(name)=lower(?)"),
                  {table})
               .toInt() > 0;
}

QStringList Connection::columns(const QString& table) {
    QStringList out;
    Statement st(*this, QStringLiteral("select name from pragma_table_info(?)"));
    st.bind(1, table);
    while (st.step())
        out << st.value(0).toString();
    return out;
}

bool Connection::hasColumn(const QString& table, const QString& column) {
    for (const QString& c : columns(table))
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

Transaction::Transaction(Connection& connection) : connection_(connection) {
    connection_.executeScript(QStringLiteral("BEGIN IMMEDIATE"));
    open_ = true;
}

Transaction::~Transaction() {
    if (open_) {
        try {
            rollback();
        } catch (...) {
        }
    }
}

void Transaction::commit() {
    if (!open_)
        return;
    connection_.executeScript(QStringLiteral("COMMIT"));
    open_ = false;
}

void Transaction::rollback() {
    if (!open_)
        return;
    open_ = false;
    if (connection_.inTransaction())
        connection_.executeScript(QStringLiteral("ROLLBACK"));
}

Statement::Statement(Connection& connection, const QString& sql)
    : connection_(&connection), sql_(sql) {
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(connection.handle(), text.constData(), int(text.size()), &stmt_,
                           nullptr) != SQLITE_OK) {
        stmt_ = nullptr;
        fail(connection.handle(), QString());
    }
}

Statement::~Statement() {
    if (stmt_)
        sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& other) noexcept
    : connection_(other.connection_), stmt_(other.stmt_), sql_(std::move(other.sql_)) {
    other.stmt_ = nullptr;
}

QVariant toStorage(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? -1 : 0;
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return value;
    }
}

void Statement::bind(int index1, const QVariant& raw) {
    if (!stmt_)
        return;
    const QVariant value = toStorage(raw);
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(stmt_, index1);
    } else {
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::Short:
        case QMetaType::Char:
            rc = sqlite3_bind_int64(stmt_, index1, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt_, index1, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob64(stmt_, index1, bytes.constData(), bytes.size(),
                                     SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text64(stmt_, index1, text.constData(), text.size(), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
        }
        }
    }
    if (rc != SQLITE_OK)
        fail(connection_->handle(), sql_);
}

void Statement::bind(const QString& name, const QVariant& value) {
    const QByteArray key = (name.startsWith(':') ? name : ':' + name).toUtf8();
    const int index = sqlite3_bind_parameter_index(stmt_, key.constData());
    if (index == 0)
        throw DbError(QStringLiteral("unknown parameter ") + name);
    bind(index, value);
}

void Statement::bindAll(const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values.at(i));
}

bool Statement::step() {
    if (!stmt_)
        return false;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(connection_->handle(), sql_);
}

int Statement::run() {
    while (step()) {
    }
    return sqlite3_changes(connection_->handle());
}

void Statement::reset() {
    if (stmt_) {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
}

int Statement::columnCount() const {
    return stmt_ ? sqlite3_column_count(stmt_) : 0;
}

QString Statement::columnName(int column) const {
    return QString::fromUtf8(sqlite3_column_name(stmt_, column));
}

QString Statement::columnDeclType(int column) const {
    const char* t = sqlite3_column_decltype(stmt_, column);
    return t ? QString::fromUtf8(t) : QString();
}

QVariant Statement::value(int column) const {
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt_, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt_, column));
    case SQLITE_TEXT:
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column)),
                              sqlite3_column_bytes(stmt_, column)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, column)),
                                   sqlite3_column_bytes(stmt_, column)));
    default:
        return QVariant();
    }
}

QVariant Statement::value(const QString& name) const {
    for (int i = 0; i < columnCount(); ++i)
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return value(i);
    throw DbError(QStringLiteral("unknown column ") + name);
}

} // namespace arap::db

#pragma once
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

namespace arap::db {

/// A database failure: the message is the database's own text.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message);
    QString text() const { return QString::fromUtf8(what()); }
};

/// Named connection definitions: a name maps to a database file. Every operation opens its own
/// connection by name; the definitions are private to the process.
class ConnectionDefs {
public:
    static void add(const QString& name, const QString& filePath);
    static void clear();
    static bool contains(const QString& name);
    /// The file of a definition; throws DbError for an unknown name.
    static QString filePath(const QString& name);
};

class Statement;

/// One connection to one database file, owned by one thread for one operation. Opening sets
/// WAL journalling, a busy timeout and registers the Access-style SQL functions and the
/// Chinese name collation.
class Connection {
public:
    enum class Mode { ReadWrite, Create };

    /// Opens the file of a named definition; throws DbError when it cannot be opened.
    explicit Connection(const QString& definitionName);
    /// Opens a file by path (the factory tool creates files with Mode::Create).
    static std::unique_ptr<Connection> openFile(const QString& path, Mode mode = Mode::ReadWrite);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return db_; }
    QString filePath() const { return path_; }

    /// Prepares one statement; throws DbError.
    Statement prepare(const QString& sql);
    /// Runs one statement with positional parameters; returns the number of changed rows.
    int execute(const QString& sql, const QVariantList& params = {});
    /// Runs a script of several statements without parameters (schema files, upgrade steps).
    void executeScript(const QString& sql);
    /// First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});

    bool inTransaction() const;
    /// Table and column names of the schema, for checking names that come from data.
    bool hasTable(const QString& table);
    bool hasColumn(const QString& table, const QString& column);
    QStringList columns(const QString& table);

private:
    Connection() = default;
    void open(const QString& path, Mode mode);
    sqlite3* db_ = nullptr;
    QString path_;
};

/// A write transaction started with BEGIN IMMEDIATE; rolled back on destruction unless
/// commit() ran.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback();

private:
    Connection& connection_;
    bool open_ = false;
};

/// A prepared statement with bound parameters. A bool binds as -1 (yes) or 0 (no).
class Statement {
public:
    Statement(Connection& connection, const QString& sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;

    void bind(int index1, const QVariant& value);
    void bind(const QString& name, const QVariant& value);
    void bindAll(const QVariantList& values);
    /// Advances to the next row: true while there is one. Throws DbError.
    bool step();
    /// Runs to completion; returns the number of changed rows.
    int run();
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    /// The declared type of a result column ("" for an expression).
    QString columnDeclType(int column) const;
    QVariant value(int column) const;
    QVariant value(const QString& name) const;
    QString sql() const { return sql_; }

private:
    Connection* connection_;
    sqlite3_stmt* stmt_ = nullptr;
    QString sql_;
};

/// A value as SQLite stores it: bools become -1/0, dates ISO text.
QVariant toStorage(const QVariant& value);

} // namespace arap::db

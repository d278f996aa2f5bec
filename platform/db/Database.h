#pragma once
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <memory>
#include <stdexcept>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace arap::db {

/// A database failure: what() is the database's own text followed by what it was doing (the
/// statement or the file, in brackets) where that is known; message() is the text alone. The
/// texts of this layer are SQLite's or its own, for the error log: what the operator reads is
/// said from kind(), subject() and code() in the layer above that speaks to the operator
/// (DbFailureText, data/DbFailureText.h).
class DbError : public std::runtime_error {
public:
    /// What failed, for the failures this layer finds itself.
    enum class Kind {
        /// SQLite's failure (code()), or one whose message() its thrower worded for the
        /// operator (code() 0).
        Other,
        /// Another program has the data files open (DataFilesInUse).
        DataFilesInUse,
        /// This program's connections to the data file did not close within a replacement's wait.
        ConnectionsStayOpen,
        /// The lock file subject() of a data folder could not be made.
        LockFileNotMade,
        /// The file subject() could not be made.
        FileNotMade,
        /// The file subject() could not be written, for the cause cause().
        FileNotWritten,
        /// The data file subject() could not be written, for the cause cause().
        DataFileNotWritten,
        /// No connection definition has the name subject().
        UnknownDefinition,
        /// Another program keeps the data file subject() on a network share in WAL mode, which
        /// programs on other computers cannot share (NotSafeToShare).
        WalKeptOnShare,
    };

    /// `statement`: the statement SQLite refused, as it was prepared or as it ran.
    explicit DbError(const QString& message, const QString& context = QString(), int code = 0,
                     const QString& statement = QString());
    /// A failure of `kind` about `subject` (a file, a definition's name); `cause` is the failure
    /// of SQLite it came from, for the kinds that have one.
    DbError(Kind kind, const QString& subject, const DbError* cause = nullptr);
    QString text() const { return QString::fromUtf8(what()); }
    /// The failure's message text without the statement or file it was about.
    QString message() const { return message_; }
    /// The statement SQLite refused as it was prepared, bound or run; empty for any other
    /// failure.
    QString statement() const { return statement_; }
    /// SQLite's extended result code when SQLite failed; 0 for a failure the program itself
    /// found.
    int code() const { return code_; }
    Kind kind() const { return kind_; }
    /// The file or name a failure of the program's own kinds is about.
    QString subject() const { return subject_; }
    /// The failure of SQLite that a FileNotWritten or DataFileNotWritten came from (code and
    /// message).
    DbError cause() const { return DbError(causeMessage_, QString(), causeCode_); }

private:
    QString message_;
    QString statement_;
    int code_ = 0;
    Kind kind_ = Kind::Other;
    QString subject_;
    QString causeMessage_;
    int causeCode_ = 0;
};

/// How long a step that must have the data file to itself waits for the locks of other
/// processes on it: a transaction of another process ends within it, a session that keeps one
/// open does not.
inline constexpr int kWaitForOtherProcessesMs = 3000;

/// Another program has the data files open, so that a step that must have them to itself is
/// refused before it changed anything (another instance on the same program folder, or any
/// process that has the data file itself open): kind() is Kind::DataFilesInUse.
class DataFilesInUse : public DbError {
public:
    DataFilesInUse();
};

/// A data file that programs on several computers may open cannot be used safely there: the
/// share takes no locks (message() is the operator's text), or another program keeps the file
/// in a mode only its own computer can share (Kind::WalKeptOnShare).
class NotSafeToShare : public DbError {
public:
    using DbError::DbError;
};

/// Named connection definitions: a name maps to a database file. Every operation opens its own
/// connection by name; the definitions are private to the process. Connections opened by name
/// come from a small pool per file: closing one keeps it open for the next operation, with its
/// set-up and its prepared statements, and a thread uses it alone until it closes it again.
class ConnectionDefs {
public:
    /// Adds or replaces a definition; closes every idle pooled connection.
    static void add(const QString& name, const QString& filePath);
    /// Removes every definition; closes every idle pooled connection.
    static void clear();
    static bool contains(const QString& name);
    /// The file of a definition; throws DbError for an unknown name.
    static QString filePath(const QString& name);
    /// Closes every idle pooled connection, and makes connections that
    /// are in use close instead of returning to the pool: before a data file is copied,
    /// compacted or replaced, and at exit, so the write-ahead log is checkpointed into the file.
    static void releaseIdle();
};

class Statement;

/// Notes the file `handle` has open as a live data file of the process (paths::LiveDataFile,
/// platform/sys/LiveDataFiles.h) until the handle has closed, whoever closes it: every handle
/// the program opens on a file is noted so, the routines that open files by a path refusing
/// those files. Never throws.
void NoteLiveDataFile(sqlite3* handle);

/// A bare SQLite handle on the existing file `path`, read and write, without the program's
/// set-up (no functions, busy timeout, pool or gate), for the steps that must see the file as
/// SQLite alone does. Throws DbError; the caller closes it with sqlite3_close_v2.
sqlite3* OpenBareHandle(const QString& path);

/// One connection to one database file, owned by one thread for one operation. Opening sets a
/// busy timeout and registers the Access-style SQL functions and the Chinese name collation; it
/// writes nothing to the file (the factory tool makes the data files in the journal mode they
/// keep, JournalModeFor), so a damaged or foreign file stays as it was, except that a file in
/// WAL mode on a network share goes into the rollback journal first (LeaveWalOnNetworkShare).
/// A new file (Mode::Create) gets JournalModeFor's journal. In WAL mode its commits leave the
/// log's checkpoint to the checkpoint thread (WalCheckpoints.h) instead of running it.
class Connection {
public:
    enum class Mode { ReadWrite, Create };

    /// Opens the file of a named definition, reusing an idle pooled connection when there is
    /// one; throws DbError when it cannot be opened.
    explicit Connection(const QString& definitionName);
    /// Opens a file by path (the factory tool creates files with Mode::Create).
    static std::unique_ptr<Connection> openFile(const QString& path, Mode mode = Mode::ReadWrite);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return db_; }
    QString filePath() const { return path_; }

    /// Prepares one statement, or takes the one prepared earlier for the same text on this
    /// connection; throws DbError.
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
    /// The schema's version number, which every change of the schema (by any connection) moves.
    qint64 schemaVersion();
    /// What a caller keeps with this open connection for its later uses (names read from the
    /// schema, plans made from them), one `T` for each type: made afresh on a newly opened
    /// connection and each time the schema has changed since (`T::schemaVersion`, which it
    /// holds), kept while the connection waits in the pool.
    template <typename T> T& keptForSchema() {
        std::shared_ptr<void>& kept = keptWithConnection(&keptOwner<T>);
        if (!kept)
            kept = std::make_shared<T>();
        T& held = *static_cast<T*>(kept.get());
        const qint64 version = schemaVersion();
        if (held.schemaVersion != version) {
            held = T{};
            held.schemaVersion = version;
        }
        return held;
    }

    struct Core;

private:
    /// The slot of `owner` in what is kept with the connection.
    std::shared_ptr<void>& keptWithConnection(const void* owner);
    template <typename T> static inline char keptOwner = 0;
    friend class Statement;
    friend class MappedReads;
    friend class OnePassReads;
    Connection() = default;
    void open(const QString& path, Mode mode);
    std::unique_ptr<Core> core_;
    sqlite3* db_ = nullptr;
    QString path_;
    bool pooled_ = false;
    /// Holds the data-file gate shared while open (connections by definition name).
    bool gated_ = false;
};

/// While it lives, the reads of `connection` take the file's pages from a mapping of the file
/// (SQLite's memory-mapped I/O) instead of copying each page out of the system's cache into
/// SQLite's own, which costs a read of tens of thousands of rows (a partner's open bills) about
/// a fifth of its time, and on a machine busy with other work up to half as much again. Its end
/// unmaps the file, so the pages read stop counting in the process's resident memory, and the
/// connection goes back to the pool reading as before. In WAL mode only, which the program keeps
/// to files of this computer: a file on a network share (the rollback journal) is read as
/// before, since a mapping there would not see another computer's writes. Statements that read
/// through it end before it does.
class MappedReads {
public:
    explicit MappedReads(Connection& connection);
    ~MappedReads();
    MappedReads(const MappedReads&) = delete;
    MappedReads& operator=(const MappedReads&) = delete;

private:
    sqlite3* db_ = nullptr;
};

/// While it lives, `connection` keeps few of the file's pages it has read (its page cache at
/// kOnePassCacheKiB): a whole list read in parts side by side, or its sums, reads each page of a
/// table once, so a cache of the usual size on each of its connections only held pages that were
/// not read again, the cost of the list's rows once more at the peak, and kept them in the pool
/// afterwards. The few pages read again (the tree's upper pages, the partners a bill joins) stay.
/// Its end gives the connection its usual cache back, to fill as later reads need.
class OnePassReads {
public:
    explicit OnePassReads(Connection& connection);
    ~OnePassReads();
    OnePassReads(const OnePassReads&) = delete;
    OnePassReads& operator=(const OnePassReads&) = delete;

private:
    sqlite3* db_ = nullptr;
    qint64 usual_ = 0;
};

/// A write transaction started with BEGIN IMMEDIATE; rolled back on destruction unless
/// commit() ran.
class Transaction {
public:
    /// How the transaction begins.
    enum class Begin {
        /// BEGIN IMMEDIATE: readers of other processes go on until the commit, which waits for
        /// them as long as the busy timeout.
        Immediate,
        /// BEGIN EXCLUSIVE, waiting at most kWaitForOtherProcessesMs for the locks of other
        /// processes, else throwing DataFilesInUse: in the rollback journal no other process
        /// reads the file until the commit, so a transaction that rewrites whole tables is
        /// refused at its start rather than after its work. In WAL mode readers go on.
        Alone
    };
    explicit Transaction(Connection& connection, Begin begin = Begin::Immediate);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback();

private:
    Connection& connection_;
    bool open_ = false;
};

/// A prepared statement with bound parameters. A bool binds as -1 (yes) or 0 (no). Access
/// spellings that do not parse in SQLite are rewritten first (see `translateAccessSql`). On
/// destruction the statement is reset and kept by its connection for the next use of the same
/// text; it must not outlive its connection.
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
    /// Resets the statement to run again, its parameters keeping what they are bound to.
    void rewind();
    /// reset() and bindAll(values); when `values` fills every parameter the old values are
    /// not cleared first (rewind()).
    void rebindAll(const QVariantList& values);

    int columnCount() const;
    QString columnName(int column) const;
    /// The declared type of a result column ("" for an expression).
    QString columnDeclType(int column) const;
    QVariant value(int column) const;
    QVariant value(const QString& name) const;
    /// Appends every column's value of the current row to `values`, each as value() gives it.
    void appendRowValues(QVector<QVariant>& values) const;
    QString sql() const { return sql_; }

private:
    friend class PackedRows;
    friend class ColumnReader;
    Connection::Core* core_;
    sqlite3_stmt* stmt_ = nullptr;
    QString sql_;
};

/// One column of a statement read row after row as Statement::value gives it, where a text the
/// same as the row before's is shared with that one rather than made again: a column of dates
/// or names repeats its texts down thousands of rows, and each one made anew is a conversion
/// and an allocation.
class ColumnReader {
public:
    explicit ColumnReader(int column) : column_(column) {}
    int column() const { return column_; }
    /// Sets `to` to the column's value in the current row of `statement`.
    void readInto(const Statement& statement, QVariant& to);

private:
    int column_;
    /// The last text read, while the last value was one, and the UTF-8 bytes it was made from.
    QVariant text_;
    std::string bytes_;
    bool isText_ = false;
};

/// The statement text SQLite runs for a text written with Access functions: the calls
/// `Left(` and `Right(` (join keywords in SQLite) become `access_left(` and `access_right(`.
/// Literals, quoted names and comments are left alone.
QString translateAccessSql(const QString& sql);

/// A value as SQLite stores it: bools become -1/0, dates ISO text.
QVariant toStorage(const QVariant& value);

/// `name` as an SQL identifier, whatever it holds: in double quotes, each double quote in it
/// doubled. For names the program's own code or the schema gives; values are always bound.
QString quotedIdentifier(const QString& name);

} // namespace arap::db

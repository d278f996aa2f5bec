#include "platform/db/Database.h"

#include "platform/db/DataFileGate.h"

#include "platform/db/AccessFunctions.h"
#include "platform/db/AmountSum.h"
#include "platform/db/JournalMode.h"
#include "platform/db/ResultValue.h"
#include "platform/db/WalCheckpoints.h"
#include "platform/sys/LiveDataFiles.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QStringEncoder>
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>
#include <vector>

namespace arap::db {

namespace {
std::mutex defsMutex;
QHash<QString, QString>& defs() {
    static QHash<QString, QString> map;
    return map;
}

constexpr int kBusyTimeoutMs = 15000;
// Idle connections kept per file; more threads than this reading at once open extra ones. A
// whole list read in parts holds its parts, their watch, the keys in order and the sums' parts
// at once, each opened afresh on every read were fewer kept.
constexpr size_t kIdlePerFile = 16;
// Prepared statements kept per connection; the least recently used one goes first.
constexpr int kCachedStatements = 64;
// The most of a file MappedReads maps; a file past it is read beyond through copies as before.
constexpr qint64 kMappedReadBytes = qint64(1) << 30;
// OnePassReads' page cache: some sixty pages, room for the upper pages of the trees a read walks
// and the small tables it joins.
constexpr int kOnePassCacheKiB = 256;

bool fileIdentity(const QString& path, dev_t* dev, ino_t* ino) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    *dev = st.st_dev;
    *ino = st.st_ino;
    return true;
}

[[noreturn]] void failDb(sqlite3* db, const QString& context,
                         const QString& statement = QString()) {
    const QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
    throw DbError(message, context, db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM, statement);
}
} // namespace

DbError::DbError(const QString& message, const QString& context, int code, const QString& statement)
    : std::runtime_error(
          (context.isEmpty() ? message : message + " (" + context + ")").toStdString()),
      message_(message), statement_(statement), code_(code) {}

namespace {
/// The error log's line of a failure of `kind` about `subject`.
QString kindMessage(DbError::Kind kind, const QString& subject, const DbError* cause) {
    const QString because = cause ? QStringLiteral(": ") + cause->message() : QString();
    switch (kind) {
    case DbError::Kind::DataFilesInUse:
        return QStringLiteral("another program has the data files open");
    case DbError::Kind::ConnectionsStayOpen:
        return QStringLiteral("the connections to the data file stayed open");
    case DbError::Kind::LockFileNotMade:
        return QStringLiteral("cannot make the lock file ") + subject;
    case DbError::Kind::FileNotMade:
        return QStringLiteral("cannot make the file ") + subject;
    case DbError::Kind::FileNotWritten:
        return QStringLiteral("cannot write the file ") + subject + because;
    case DbError::Kind::DataFileNotWritten:
        return QStringLiteral("cannot write the data file ") + subject + because;
    case DbError::Kind::UnknownDefinition:
        return QStringLiteral("no connection definition ") + subject;
    case DbError::Kind::WalKeptOnShare:
        return QStringLiteral("another program keeps the data file in WAL mode on a network "
                              "share: ") +
               subject;
    case DbError::Kind::Other:
        break;
    }
    return subject;
}
} // namespace

DbError::DbError(Kind kind, const QString& subject, const DbError* cause)
    : std::runtime_error(kindMessage(kind, subject, cause).toStdString()),
      message_(kindMessage(kind, subject, cause)), kind_(kind), subject_(subject),
      causeMessage_(cause ? cause->message() : QString()), causeCode_(cause ? cause->code() : 0) {}

/// The open database handle with its prepared statements, kept in the pool between uses.
struct Connection::Core {
    struct Cached {
        sqlite3_stmt* stmt = nullptr;
        quint64 lastUse = 0;
    };
    sqlite3* db = nullptr;
    QString path;
    dev_t dev = 0;
    ino_t ino = 0;
    quint64 generation = 0;
    QHash<QString, Cached> cache;
    quint64 tick = 0;
    int outstanding = 0; // statements handed out and not yet given back
    bool closed = false;
    /// Holds the folder's lock between programs (DataFolderLock) while open.
    bool folderHeld = false;
    /// In WAL mode: its commits leave their checkpoints to WalCheckpoints (CheckpointAfterCommit).
    bool walHooked = false;
    QHash<const void*, std::shared_ptr<void>> kept;

    Core() = default;
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;
    // A pool that goes with the process, its connections never given back by releaseIdle,
    // closes them here: otherwise every handle, its statements and its log stayed open.
    ~Core() { close(); }

    sqlite3_stmt* take(const QString& sql) {
        auto it = cache.find(sql);
        if (it == cache.end())
            return nullptr;
        sqlite3_stmt* stmt = it->stmt;
        cache.erase(it);
        return stmt;
    }
    void giveBack(const QString& sql, sqlite3_stmt* stmt) {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (cache.contains(sql)) {
            sqlite3_finalize(stmt);
            return;
        }
        if (cache.size() >= kCachedStatements) {
            auto oldest = cache.begin();
            for (auto it = cache.begin(); it != cache.end(); ++it)
                if (it->lastUse < oldest->lastUse)
                    oldest = it;
            sqlite3_finalize(oldest->stmt);
            cache.erase(oldest);
        }
        cache.insert(sql, {stmt, ++tick});
    }
    void close() {
        for (const Cached& c : std::as_const(cache))
            sqlite3_finalize(c.stmt);
        cache.clear();
        if (db) {
            if (!sqlite3_get_autocommit(db))
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            // No PRAGMA optimize here: the bill tables' planner statistics are the factory's
            // (factory/datacfg/130_planner_statistics.sql), and statistics measured at an exit
            // turned the plans chosen for them into slower ones on the next day.
            if (walHooked)
                CloseBesideCheckpoints(path, [this] { sqlite3_close_v2(db); });
            else
                sqlite3_close_v2(db);
            db = nullptr;
            closed = true;
        }
        if (folderHeld) {
            folderHeld = false;
            DataFolderLock::releaseShared(path);
        }
    }
};

namespace {
std::mutex poolMutex;
quint64 poolGeneration = 1;
using IdlePool = std::map<QString, std::vector<std::unique_ptr<Connection::Core>>>;
IdlePool& idlePool() {
    static IdlePool pool;
    return pool;
}

std::unique_ptr<Connection::Core> takeIdle(const QString& path) {
    std::unique_ptr<Connection::Core> core;
    {
        std::lock_guard lock(poolMutex);
        auto it = idlePool().find(path);
        if (it == idlePool().end() || it->second.empty())
            return nullptr;
        core = std::move(it->second.back());
        it->second.pop_back();
    }
    // A file replaced under the same name (a restore) must not be read through the old handle.
    dev_t dev = 0;
    ino_t ino = 0;
    if (!fileIdentity(path, &dev, &ino) || dev != core->dev || ino != core->ino) {
        core->close();
        return nullptr;
    }
    return core;
}

/// The WAL hook of the program's connections, in place of SQLite's automatic checkpoint, which
/// ran inside the commit that filled the log past its threshold; called once the commit is done
/// and its write lock given back.
int checkpointAfterCommit(void* core, sqlite3* db, const char* schema, int pages) {
    if (pages < kCheckpointPages)
        return SQLITE_OK;
    const auto* c = static_cast<const Connection::Core*>(core);
    if (std::strcmp(schema, "main") == 0)
        CheckpointAfterCommit(db, schema, c->path, c->folderHeld, pages);
    else
        CheckpointAfterCommit(db, schema, QString::fromUtf8(sqlite3_db_filename(db, schema)), false,
                              pages);
    return SQLITE_OK;
}

void putIdle(std::unique_ptr<Connection::Core> core) {
    {
        std::lock_guard lock(poolMutex);
        auto& list = idlePool()[core->path];
        if (core->generation == poolGeneration && list.size() < kIdlePerFile) {
            list.push_back(std::move(core));
            return;
        }
    }
    core->close();
}
} // namespace

void ConnectionDefs::releaseIdle() {
    IdlePool closing;
    {
        std::lock_guard lock(poolMutex);
        ++poolGeneration;
        closing.swap(idlePool());
    }
    for (auto& [path, list] : closing)
        for (auto& core : list)
            core->close();
}

void ConnectionDefs::add(const QString& name, const QString& filePath) {
    {
        std::lock_guard lock(defsMutex);
        defs().insert(name, filePath);
    }
    releaseIdle();
}

void ConnectionDefs::clear() {
    {
        std::lock_guard lock(defsMutex);
        defs().clear();
    }
    releaseIdle();
}

bool ConnectionDefs::contains(const QString& name) {
    std::lock_guard lock(defsMutex);
    return defs().contains(name);
}

QString ConnectionDefs::filePath(const QString& name) {
    std::lock_guard lock(defsMutex);
    auto it = defs().constFind(name);
    if (it == defs().constEnd())
        throw DbError(DbError::Kind::UnknownDefinition, name);
    return it.value();
}

namespace {
/// The SQL function "arap_live_data_file", a close hook and nothing more: no statement calls
/// it, and it is registered only for its destructor, forgetLiveDataFile.
void closeHookCarrier(sqlite3_context* context, int, sqlite3_value**) {
    sqlite3_result_null(context);
}
void forgetLiveDataFile(void* noted) {
    delete static_cast<paths::LiveDataFile*>(noted);
}
} // namespace

void NoteLiveDataFile(sqlite3* handle) {
    const char* name = sqlite3_db_filename(handle, "main");
    if (!name || !*name)
        return;
    // SQLite destroys a connection's functions once it has closed the connection's files, and
    // destroys one it could not register at once.
    sqlite3_create_function_v2(handle, "arap_live_data_file", 0, SQLITE_UTF8,
                               new paths::LiveDataFile(QFile::decodeName(name)), closeHookCarrier,
                               nullptr, nullptr, forgetLiveDataFile);
}

sqlite3* OpenBareHandle(const QString& path) {
    sqlite3* db = nullptr;
    const QByteArray file = QFile::encodeName(path);
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        const int code = db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
        sqlite3_close_v2(db);
        throw DbError(message, path, code);
    }
    NoteLiveDataFile(db);
    return db;
}

Connection::Connection(const QString& definitionName) {
    // A replacement of the data file waits for this connection, and this one for it.
    DataFileGate::enterShared();
    gated_ = true;
    try {
        const QString path = ConnectionDefs::filePath(definitionName);
        pooled_ = true;
        core_ = takeIdle(path);
        if (core_) {
            db_ = core_->db;
            path_ = path;
            return;
        }
        // Another program may be replacing the file: it is opened only once that is done.
        DataFolderLock::holdShared(path);
        try {
            open(path, Mode::ReadWrite);
        } catch (...) {
            DataFolderLock::releaseShared(path);
            throw;
        }
        core_->folderHeld = true;
    } catch (...) {
        DataFileGate::leaveShared();
        throw;
    }
}

std::unique_ptr<Connection> Connection::openFile(const QString& path, Mode mode) {
    std::unique_ptr<Connection> c(new Connection());
    c->open(path, mode);
    return c;
}

void Connection::open(const QString& path, Mode mode) {
    path_ = path;
    core_ = std::make_unique<Core>();
    core_->path = path;
    {
        std::lock_guard lock(poolMutex);
        core_->generation = poolGeneration;
    }
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (mode == Mode::Create)
        flags |= SQLITE_OPEN_CREATE;
    const bool inMemory = path == QLatin1String(":memory:");
    try {
        if (!inMemory)
            LeaveWalOnNetworkShare(path);
    } catch (...) {
        core_.reset();
        throw;
    }
    const QByteArray file = QFile::encodeName(path);
    const int rc = sqlite3_open_v2(file.constData(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : "out of memory");
        const int code = db_ ? sqlite3_extended_errcode(db_) : SQLITE_NOMEM;
        sqlite3_close_v2(db_);
        db_ = nullptr;
        core_.reset();
        throw DbError(message, path, code);
    }
    core_->db = db_;
    NoteLiveDataFile(db_);
    fileIdentity(path, &core_->dev, &core_->ino);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    try {
        registerAccessFunctions(db_);
        registerAmountSum(db_);
        // A file that is not a database fails here rather than at the first real query.
        // Nothing is written: the data files keep the journal mode the factory tool gave them
        // (or a program on a share), and a file that is not the program's stays as it was until
        // the caller has looked at it.
        scalar(QStringLiteral("select count(*) from sqlite_master"));
        if (mode == Mode::Create && !inMemory)
            scalar(QStringLiteral("PRAGMA journal_mode=") + JournalModeFor(path));
        // WAL is safe with the fewer syncs of NORMAL; the rollback journal needs FULL to survive
        // a power failure whole.
        const bool wal =
            scalar(QStringLiteral("PRAGMA journal_mode")).toString() == QLatin1String("wal");
        executeScript(wal ? QStringLiteral("PRAGMA synchronous=NORMAL")
                          : QStringLiteral("PRAGMA synchronous=FULL"));
        // The rollback journal (a file on a share) has no log to write back.
        if (wal) {
            LimitLogFile(db_);
            sqlite3_wal_hook(db_, checkpointAfterCommit, core_.get());
            core_->walHooked = true;
        }
    } catch (...) {
        core_->close();
        core_.reset();
        db_ = nullptr;
        throw;
    }
}

MappedReads::MappedReads(Connection& connection) {
    if (!connection.core_ || !connection.core_->walHooked)
        return;
    const QByteArray limit = "PRAGMA mmap_size=" + QByteArray::number(kMappedReadBytes);
    // Without the mapping (no address space to be had) the reads copy their pages as before.
    if (sqlite3_exec(connection.db_, limit.constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
        db_ = connection.db_;
}

MappedReads::~MappedReads() {
    if (db_)
        sqlite3_exec(db_, "PRAGMA mmap_size=0", nullptr, nullptr, nullptr);
}

OnePassReads::OnePassReads(Connection& connection) {
    if (!connection.core_)
        return;
    sqlite3_stmt* st = nullptr;
    const bool read = sqlite3_prepare_v2(connection.db_, "PRAGMA cache_size", -1, &st, nullptr) ==
                          SQLITE_OK &&
                      sqlite3_step(st) == SQLITE_ROW;
    if (read)
        usual_ = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    const QByteArray small = "PRAGMA cache_size=-" + QByteArray::number(kOnePassCacheKiB);
    // Without it the read keeps the usual cache, as before.
    if (read && sqlite3_exec(connection.db_, small.constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
        db_ = connection.db_;
}

OnePassReads::~OnePassReads() {
    if (!db_)
        return;
    const QByteArray usual = "PRAGMA cache_size=" + QByteArray::number(usual_);
    sqlite3_exec(db_, usual.constData(), nullptr, nullptr, nullptr);
}

Connection::~Connection() {
    struct LeaveGate {
        bool held;
        ~LeaveGate() {
            if (held)
                DataFileGate::leaveShared();
        }
    } leaveGate{gated_};
    if (!core_)
        return;
    if (core_->outstanding > 0) {
        // A statement still alive finishes the close when it is destroyed.
        core_->close();
        core_.release();
        return;
    }
    if (!sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (pooled_)
        putIdle(std::move(core_));
    else
        core_->close();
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
    const QByteArray text = translateAccessSql(sql).toUtf8();
    if (const int rc = sqlite3_exec(db_, text.constData(), nullptr, nullptr, &err);
        rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(err ? err : sqlite3_errmsg(db_));
        sqlite3_free(err);
        throw DbError(message, QString(), sqlite3_extended_errcode(db_));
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

qint64 Connection::schemaVersion() {
    return scalar(QStringLiteral("PRAGMA schema_version")).toLongLong();
}

std::shared_ptr<void>& Connection::keptWithConnection(const void* owner) {
    return core_->kept[owner];
}

bool Connection::hasColumn(const QString& table, const QString& column) {
    for (const QString& c : columns(table))
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

Transaction::Transaction(Connection& connection, Begin begin) : connection_(connection) {
    if (begin == Begin::Immediate) {
        connection_.executeScript(QStringLiteral("BEGIN IMMEDIATE"));
        open_ = true;
        return;
    }
    sqlite3* db = connection_.handle();
    sqlite3_busy_timeout(db, kWaitForOtherProcessesMs);
    const int rc = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED)
        throw DataFilesInUse();
    if (rc != SQLITE_OK)
        failDb(db, QStringLiteral("BEGIN EXCLUSIVE"));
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
    : core_(connection.core_.get()), sql_(sql) {
    stmt_ = core_->take(sql);
    if (!stmt_) {
        const QByteArray text = translateAccessSql(sql).toUtf8();
        if (sqlite3_prepare_v2(core_->db, text.constData(), int(text.size()), &stmt_, nullptr) !=
            SQLITE_OK) {
            stmt_ = nullptr;
            failDb(core_->db, QString(), sql);
        }
    }
    ++core_->outstanding;
}

Statement::~Statement() {
    if (!stmt_)
        return;
    --core_->outstanding;
    if (!core_->closed) {
        core_->giveBack(sql_, stmt_);
        return;
    }
    // Its connection was closed first and left the core alive for this statement.
    sqlite3_finalize(stmt_);
    if (core_->outstanding == 0)
        delete core_;
}

Statement::Statement(Statement&& other) noexcept
    : core_(other.core_), stmt_(other.stmt_), sql_(std::move(other.sql_)) {
    other.stmt_ = nullptr;
}

QString quotedIdentifier(const QString& name) {
    return '"' + QString(name).replace('"', QStringLiteral("\"\"")) + '"';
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
    const int type = raw.typeId();
    // Only these change on the way to storage: every other value binds as it is held, without
    // a copy, which a save of tens of thousands of lines makes for each of their values.
    if (type == QMetaType::Bool || type == QMetaType::QDate || type == QMetaType::QDateTime) {
        bind(index1, toStorage(raw));
        return;
    }
    int rc = SQLITE_OK;
    if (!raw.isValid() || raw.isNull()) {
        rc = sqlite3_bind_null(stmt_, index1);
    } else {
        switch (type) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::Short:
        case QMetaType::Char:
            rc = sqlite3_bind_int64(stmt_, index1, raw.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt_, index1, raw.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray& bytes = *static_cast<const QByteArray*>(raw.constData());
            rc = sqlite3_bind_blob64(stmt_, index1, bytes.constData(), bytes.size(),
                                     SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QString: {
            // A short text is encoded on the stack, since SQLite copies it anyway; the digit
            // places and capitals of every line are such texts.
            const QString& text = *static_cast<const QString*>(raw.constData());
            QStringEncoder utf8(QStringEncoder::Utf8);
            char local[512];
            if (utf8.requiredSpace(text.size()) <= qsizetype(sizeof local)) {
                const char* end = utf8.appendToBuffer(local, text);
                rc = sqlite3_bind_text64(stmt_, index1, local, sqlite3_uint64(end - local),
                                         SQLITE_TRANSIENT, SQLITE_UTF8);
            } else {
                const QByteArray encoded = text.toUtf8();
                rc = sqlite3_bind_text64(stmt_, index1, encoded.constData(), encoded.size(),
                                         SQLITE_TRANSIENT, SQLITE_UTF8);
            }
            break;
        }
        default: {
            const QByteArray text = raw.toString().toUtf8();
            rc = sqlite3_bind_text64(stmt_, index1, text.constData(), text.size(), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
        }
        }
    }
    if (rc != SQLITE_OK)
        failDb(core_->db, sql_, sql_);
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
    failDb(core_->db, sql_, sql_);
}

int Statement::run() {
    while (step()) {
    }
    return sqlite3_changes(core_->db);
}

void Statement::reset() {
    if (stmt_) {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
}

void Statement::rewind() {
    if (stmt_)
        sqlite3_reset(stmt_);
}

void Statement::rebindAll(const QVariantList& values) {
    if (!stmt_)
        return;
    // Every parameter is bound anew: the old values need no clearing first, and a text bound
    // over one keeps its block for the new one.
    if (values.size() != sqlite3_bind_parameter_count(stmt_))
        reset();
    else
        rewind();
    bindAll(values);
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
    // One reading of SQLite's value: each of the column's own calls looks the column up again.
    return MakeResultValue(SqliteResultValue{sqlite3_column_value(stmt_, column)},
                           [](auto&&... held) { return QVariant(std::move(held)...); });
}

void Statement::appendRowValues(QVector<QVariant>& values) const {
    const int n = sqlite3_column_count(stmt_);
    values.reserve(values.size() + n);
    for (int i = 0; i < n; ++i)
        AppendResultValue(SqliteResultValue{sqlite3_column_value(stmt_, i)}, values);
}

void ColumnReader::readInto(const Statement& statement, QVariant& to) {
    sqlite3_value* v = sqlite3_column_value(statement.stmt_, column_);
    if (sqlite3_value_type(v) != SQLITE_TEXT) {
        isText_ = false;
        to = MakeResultValue(SqliteResultValue{v},
                             [](auto&&... held) { return QVariant(std::move(held)...); });
        return;
    }
    const char* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    const int size = text ? sqlite3_value_bytes(v) : 0;
    if (!isText_ || bytes_.size() != std::size_t(size) ||
        (size > 0 && std::memcmp(bytes_.data(), text, std::size_t(size)) != 0)) {
        // The bytes go into the room the last text left: most columns' texts are alike in
        // length, and a column of keys would otherwise allocate twice a row.
        bytes_.assign(text, std::size_t(size));
        text_ = QString::fromUtf8(text, size);
        isText_ = true;
    }
    to = text_;
}

QVariant Statement::value(const QString& name) const {
    for (int i = 0; i < columnCount(); ++i)
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return value(i);
    throw DbError(QStringLiteral("unknown column ") + name);
}

QString translateAccessSql(const QString& sql) {
    if (!sql.contains(QLatin1String("left"), Qt::CaseInsensitive) &&
        !sql.contains(QLatin1String("right"), Qt::CaseInsensitive))
        return sql;
    const auto isWord = [](QChar c) { return c.isLetterOrNumber() || c == '_' || c == '$'; };
    const qsizetype n = sql.size();
    QString out;
    out.reserve(n + 16);
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        qsizetype end = i + 1;
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const QChar close = c == '[' ? QChar(']') : c;
            while (end < n) {
                if (sql[end] == close) {
                    if (close != ']' && end + 1 < n && sql[end + 1] == close) {
                        end += 2; // a doubled quote stays inside
                        continue;
                    }
                    break;
                }
                ++end;
            }
            end = std::min(end + 1, n);
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            end = sql.indexOf('\n', i);
            end = end < 0 ? n : end;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            end = sql.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? n : end + 2;
        } else if (isWord(c)) {
            while (end < n && isWord(sql[end]))
                ++end;
            const QStringView word = QStringView(sql).mid(i, end - i);
            qsizetype next = end;
            while (next < n && sql[next].isSpace())
                ++next;
            const bool call = next < n && sql[next] == '(' && (i == 0 || sql[i - 1] != '.');
            if (call && (word.compare(QLatin1String("left"), Qt::CaseInsensitive) == 0 ||
                         word.compare(QLatin1String("right"), Qt::CaseInsensitive) == 0)) {
                out += QLatin1String("access_") + word.toString().toLower();
                i = end;
                continue;
            }
        }
        out += QStringView(sql).mid(i, end - i);
        i = end;
    }
    return out;
}

} // namespace arap::db

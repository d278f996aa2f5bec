#pragma once
#include "data/SaveRequest.h"
#include "data/SaveValues.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <memory>
#include <optional>

// The working parts of one run of the record save engine, shared by its phases: the checked
// names, the prepared statements and the values that one phase hands to the next. Internal to
// the engine (SaveRecord and its phases).

namespace arap::db {
class Connection;
class Statement;
} // namespace arap::db

namespace arap {

class StoredFiles;

namespace save {

/// Table and column names that come from a request, checked against the schema of the
/// connection and returned quoted. A name the schema lacks fails the save. What it has looked
/// up stays with the connection for the next save, until the schema changes.
class SchemaNames {
public:
    explicit SchemaNames(db::Connection& connection) : connection_(connection) {}
    /// The quoted table name; throws RequestFormError for a table the schema lacks.
    QString table(const QString& name);
    /// The table's name as the schema spells it (the name its key counter is kept under).
    QString tableName(const QString& name);
    /// The quoted column name; throws RequestFormError for a column `table` lacks.
    QString column(const QString& table, const QString& name);
    /// Whether `table` has the column.
    bool hasColumn(const QString& table, const QString& name);

private:
    struct Looked;
    /// The names looked up on this connection, emptied when the schema has changed since.
    Looked& looked();
    /// Lower-case column name → quoted column name, per lower-case table name.
    const QHash<QString, QString>& columnsOf(const QString& table);
    db::Connection& connection_;
    Looked* looked_ = nullptr;
};

/// An ordered list of columns with their values; setting a column twice keeps one entry.
class ColumnValues {
public:
    /// Adds a column the request gives; a column given twice fails the save.
    void addGiven(const QString& column, QVariant value);
    /// Sets a column the engine owns (keys, links, code), replacing what the request gave.
    void setOwned(const QString& column, QVariant value);
    /// Drops a column the engine owns from what the request gave.
    void remove(const QString& column);
    /// Makes room for `columns` columns.
    void reserve(qsizetype columns);
    bool isEmpty() const { return columns_.isEmpty(); }
    const QStringList& columns() const { return columns_; }
    const QVariantList& values() const { return values_; }

private:
    int indexOf(const QString& column) const;
    QStringList columns_;
    QVariantList values_;
};

/// The columns of a request's column/value pairs, their values as the engine binds them
/// (BoundValue). A list of assignments or conditions (`pairs`) names a column once, the last
/// value of one spelled alike twice counting; in an insert's list any column given twice
/// fails the save.
enum class GivenColumns { Insert, Pairs };
ColumnValues ColumnsOf(const QVector<ColumnValue>& given, GivenColumns form);

/// A WHERE body of checked column names and `?` placeholders, with the values to bind.
struct Condition {
    QString text;
    QVariantList params;
    bool isEmpty() const { return text.isEmpty(); }
    /// Adds "column=?" (joined with "and"); a null value adds "column is null". With
    /// `ignoreCase` texts compare as Access compared them, letter case ignored.
    void addEquals(const QString& quotedColumn, const QVariant& value, bool ignoreCase = false);
    /// Adds "column<>?".
    void addNotEquals(const QString& quotedColumn, const QVariant& value);
};

/// The test that a stored row is still what the window read: its version, when the table keeps
/// one and the request carries it, and for a bill its state in force. `condition` is empty or
/// starts with " and ".
struct RowGuard {
    QString condition;
    QVariantList params;
    /// The table keeps versions: a write raises it (`rowver=rowver+1`).
    bool versioned = false;
};

/// A record that the written rows cite (a partner, a product, an account, a category), checked
/// before the commit (RefuseMissingCitations).
struct Citation {
    /// The row of the engine's table of citations.
    int rule = 0;
    QVariant value;
    /// What the citing row calls it (the partner's or the product's name), or empty.
    QString name;
    /// It must also be in use: a new citation, not one the stored row already held.
    bool inUse = false;
};

/// Everything one save run shares between its phases.
class SaveRun {
public:
    SaveRun(db::Connection& connection, const SaveRequest& request);
    ~SaveRun();

    db::Connection& connection;
    const SaveRequest& request;
    SchemaNames names;

    // The request's head as numbers, as the log row and the recomputation name them.
    const int modalflag;
    const int billflag;
    const int updateflag;
    const QString& m_pkname;

    // Working values handed from phase to phase.
    QString codeColumn;
    int masterKey = 0;
    QString billCode;
    /// The master row was inserted or had columns set.
    bool masterWritten = false;
    qint64 deleteTotal = 0;
    qint64 insertTotal = 0;
    qint64 editTotal = 0;
    /// The bills (`saleid`) that the offset lines this save inserted or edited cite.
    QList<qint64> citedBills;
    /// The bills that receipt or payment lines this save deleted gave back their amounts to.
    QList<qint64> reversedBills;
    /// The records the written rows cite.
    QList<Citation> citations;
    /// The header's names are texts as typed (SaveRecordOptions::namesAsTyped): they cite
    /// nothing.
    bool namesAsTyped = false;

    /// The guard of row `table` (checked name) of a request row that carries `readVersion`.
    RowGuard guardOf(const QString& table, const std::optional<qint64>& readVersion);
    /// The assignment that raises the version of a row of `table` ("rowver"="rowver"+1).
    QString versionRaise(const QString& table);
    /// Refuses the save: the row `key` of `table` (key column `keyColumn`) is no longer the one
    /// the window read (StaleRecordText). A row of the saved record's own table names the
    /// operator from the operation log.
    [[noreturn]] void refuseStale(const QString& table, const QString& keyColumn, qint64 key,
                                  const std::optional<qint64>& readVersion);

    /// Runs a statement that returns no rows and returns the number of rows it changed; the
    /// statement is prepared once per run.
    int execute(const QString& sql, const QVariantList& params);
    /// The first column of the first row as an integer (0 without a row).
    qint64 scalarInt(const QString& sql, const QVariantList& params);
    /// Every row's first column of a select; with `width`, each row's first `width` columns,
    /// one row after the other.
    QVariantList column(const QString& sql, const QVariantList& params, int width = 1);

    /// Condition of checked column names of `table` from column/value pairs (values as
    /// BoundValue gives them).
    Condition conditionFromPairs(const QString& table, const QVector<ColumnValue>& pairs,
                                 bool ignoreCase = false);

    /// "insert into T(c…)values(?…)" with checked names, bound values.
    void insertRow(const QString& table, const ColumnValues& row);

private:
    /// The run's statement of text `sql`, prepared at its first use and kept for the run.
    db::Statement& statement(const QString& sql);
    db::Statement& prepared(const QString& sql, const QVariantList& params);
    int execute(db::Statement& st, const QVariantList& params);
    QHash<QString, std::shared_ptr<db::Statement>> statements_;
    /// The insert statement last used, for the rows of one block that share their columns
    /// (one of `statements_`, which keeps it for the run).
    struct InsertShape {
        QString table;
        QStringList columns;
        db::Statement* statement = nullptr;
    } lastInsert_;
};

/// Writes the changed detail rows of every block: deletes, then inserts, then edits, block by
/// block. Sets the three totals. A row edited or deleted by key must still be stored (and, in a
/// table of versioned rows, have the version the window read), or the save is refused.
void WriteDetailChanges(SaveRun& run);

/// Notes what the row of `table` written with `values` cites (NoteCitations' table), to be
/// checked before the commit; `inUse`: a new citation, which must also be in use.
void NoteCitations(SaveRun& run, const QString& table, const ColumnValues& values, bool inUse);

/// Refuses the save when a record its written rows cite is no longer stored, or a new citation
/// names one that is no longer in use: "保存失败！往来单位【甲】已被其他操作员删除或停用，请重新
/// 选择！" (产品, 结算账户, and the names of a bill's header: 业务项目, 员工 for the supervisor,
/// accountant, person in charge and salesman, 部门; "…分类…已被其他操作员删除" for a category).
void RefuseMissingCitations(SaveRun& run);

/// Sets the amounts a receipt, payment or invoice derives from its lines, from what is stored
/// after the save's own rows: `h_amt` the sum of its lines, `y_amt` its amount less that; a
/// document whose lines then total more than its amount refuses the save
/// (`LinesAboveAmountRefusal`).
void WriteOffsetDocumentAmounts(SaveRun& run);

/// Writes the operation-log row of the save (bills and the settings only) in the name of
/// `operatorName`.
void WriteOperationLog(SaveRun& run, const QString& operatorName);

/// Stores the attachment rows of a bill and copies their files into the attachment folder;
/// every file it creates is recorded in `files` so that a failed save can remove it. A row
/// whose source file has gone refuses the save with MissingAttachmentText, and one whose source
/// is a live data file of the process with LiveDataFileText (platform/sys/LiveDataFiles.h).
void SaveAttachmentRows(SaveRun& run, StoredFiles& files);

} // namespace save
} // namespace arap

#pragma once
#include "data/SavePackage.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <memory>

// The working parts of one run of the record save engine, shared by its phases: the checked
// names, the prepared statements and the values that one phase hands to the next. Internal to
// the engine (SaveRecordByJson and its phases).

namespace arap::db {
class Connection;
class Statement;
} // namespace arap::db

namespace arap {

class StoredFiles;

namespace save {

/// Table and column names that come from a package, checked against the schema of the
/// connection and returned quoted. A name the schema lacks fails the save. What it has looked
/// up stays with the connection for the next save, until the schema changes.
class SchemaNames {
public:
    explicit SchemaNames(db::Connection& connection) : connection_(connection) {}
    /// The quoted table name; throws PackageFormError for a table the schema lacks.
    QString table(const QString& name);
    /// The table's name as the schema spells it (the name its key counter is kept under).
    QString tableName(const QString& name);
    /// The quoted column name; throws PackageFormError for a column `table` lacks.
    QString column(const QString& table, const QString& name);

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
    /// Adds a column given by the package; a column given twice fails the save.
    void addFromPackage(const QString& column, const QVariant& value);
    /// Sets a column the engine owns (keys, links, code), replacing what the package gave.
    void setOwned(const QString& column, const QVariant& value);
    /// Drops a column the engine owns from what the package gave.
    void remove(const QString& column);
    bool isEmpty() const { return columns_.isEmpty(); }
    const QStringList& columns() const { return columns_; }
    const QVariantList& values() const { return values_; }

private:
    int indexOf(const QString& column) const;
    QStringList columns_;
    QVariantList values_;
};

/// Columns from a text of names joined by "," and a JSON array of values in the same order.
ColumnValues ColumnsFromLists(const QString& names, const QJsonValue& values, const QString& what);
/// Columns from a JSON object of column/value pairs.
ColumnValues ColumnsFromPairs(const QJsonValue& pairs, const QString& what);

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

/// Everything one save run shares between its phases.
class SaveRun {
public:
    SaveRun(db::Connection& connection, const QJsonObject& package);
    ~SaveRun();

    db::Connection& connection;
    const QJsonObject& package;
    SchemaNames names;

    // Package values (read before the run starts).
    int modalflag = 0;
    int billflag = 0;
    int updateflag = 0;
    QString m_pkname;
    int d_tbcnt = 0;
    int picfilecnt = 0;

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

    /// Runs a statement that returns no rows and returns the number of rows it changed; the
    /// statement is prepared once per run.
    int execute(const QString& sql, const QVariantList& params);
    /// The first column of the first row as an integer (0 without a row).
    qint64 scalarInt(const QString& sql, const QVariantList& params);
    /// Every row's first column of a select.
    QVariantList column(const QString& sql, const QVariantList& params);

    /// Condition of checked column names of `table` from column/value pairs.
    Condition conditionFromPairs(const QString& table, const QVector<ColumnValue>& pairs,
                                 bool ignoreCase = false);

    /// "insert into T(c…)values(?…)" with checked names, bound values.
    void insertRow(const QString& table, const ColumnValues& row);

private:
    db::Statement& prepared(const QString& sql, const QVariantList& params);
    QHash<QString, std::shared_ptr<db::Statement>> statements_;
    /// The insert statement last built, for the rows of one block that share their columns.
    struct InsertShape {
        QString table;
        QStringList columns;
        QString sql;
    } lastInsert_;
};

/// The numbered members of one kind present in a package (`deldata`, `insertdata`,
/// `editdata`, `picfiledata`), by their number. Only keys spelled as the packer spells them
/// (the prefix and a decimal number without leading zeros) count.
QMap<qint64, QJsonValue> NumberedRows(const QJsonObject& package, const QString& prefix);

/// The text of element `i` of a change or attachment row; fails the save when it has none.
QString PieceText(const QJsonArray& pieces, int i, const QString& what);

/// Visits the rows numbered from `first` to `first + count - 1` in `rows`, in order, passing
/// over numbers without a row and rows that are no arrays.
template <typename Visit>
void ForRows(const QMap<qint64, QJsonValue>& rows, qint64 first, qint64 count, Visit visit) {
    if (count <= 0)
        return;
    for (auto it = rows.lowerBound(first); it != rows.end() && it.key() < first + count; ++it)
        if (it.value().isArray())
            visit(it.key(), it.value());
}

/// Writes the changed detail rows of every block: deletes, then inserts, then edits, block by
/// block, with the row numbers of each kind running across the blocks. Sets the three totals.
void WriteDetailChanges(SaveRun& run);

/// Writes the operation-log row of the save (bills and the settings only) in the name of
/// `operatorName`.
void WriteOperationLog(SaveRun& run, const QString& operatorName);

/// Stores the attachment rows of a bill and copies their files into the attachment folder;
/// every file it creates is recorded in `files` so that a failed save can remove it.
void SaveAttachmentRows(SaveRun& run, StoredFiles& files);

} // namespace save
} // namespace arap

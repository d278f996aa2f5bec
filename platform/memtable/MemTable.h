#pragma once
#include "platform/db/PackedRows.h"

#include <QHash>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <cstdint>
#include <memory>
#include <vector>

namespace arap::db {
class Statement;
}

namespace arap {

/// The in-memory table that windows own and grids show: typed columns, rows of values, fields
/// found by name (case ignored). Each row keeps its state and its original values so that a
/// window's edits can be turned into a change set for the save engine. The rows a fill reads are
/// packed (db::PackedRows), about the bytes of their values; a row gets an array of values, and
/// a copy of them as its originals, only once it is edited or deleted, so a list of half a
/// million rows takes the memory of what it shows rather than a QVariant a value.
class MemTable {
public:
    enum class FieldType { Integer, Float, Text, Blob, Unknown };
    enum class RowState { Unchanged, Inserted, Modified, Deleted };

    struct Field {
        QString name;
        FieldType type = FieldType::Unknown;
    };

    /// A row of the table: its values, or where a fill packed them, and its state. A row a fill
    /// packed and nobody edited has no values of its own (a list of a million rows costs its
    /// places beside the bytes of its values); an edited, inserted or deleted row has its
    /// values in the row itself, where a walk over many rows reads them without a step more,
    /// and a loaded row edited or deleted its original values behind one pointer, shared with
    /// the copies of the row until one of them is written.
    class Row {
    public:
        RowState state() const {
            return chunk_ >= 0 ? RowState::Unchanged : RowState(-1 - chunk_);
        }
        /// Empty for a row a fill packed and nobody edited (packed() says where it lies): read
        /// it through MemTable::value(). Every row of the change log has its values here.
        const QVector<QVariant>& values() const { return values_; }
        /// The value a field had when the row was loaded; for an inserted or unchanged row its
        /// current value.
        QVariant originalAt(int field) const {
            return original_ ? original_->values.value(field) : values_.value(field);
        }
        /// Where a packed row's values lie; null once the row has values of its own.
        db::PackedRef packed() const {
            return chunk_ >= 0 ? db::PackedRef{chunk_, offset_} : db::PackedRef{};
        }

    private:
        friend class MemTable;
        friend class SpareRows;
        struct Original : QSharedData {
            QVector<QVariant> values;
        };
        void setPacked(db::PackedRef place) {
            chunk_ = place.chunk;
            offset_ = place.offset;
        }
        /// Only for a row with values of its own.
        void setState(RowState state) { chunk_ = -1 - std::int32_t(state); }
        /// Keeps the values as they are now as the row's originals.
        void keepOriginal() {
            original_ = new Original;
            original_->values = values_;
        }
        QVector<QVariant> values_;
        /// The packed row's chunk, or -1 - the state of a row with values of its own: a packed
        /// row is always unchanged.
        std::int32_t chunk_ = -1;
        std::uint32_t offset_ = 0;
        QSharedDataPointer<Original> original_;
    };

    MemTable() = default;
    MemTable(const MemTable&) = default;
    MemTable(MemTable&&) noexcept = default;
    /// Copies or takes over `other`; the rows this table held are released as the destructor
    /// releases them.
    MemTable& operator=(MemTable other) noexcept;
    /// Frees the rows; a large table's memory goes back to the system (GiveBackFreedMemory,
    /// platform/sys/ProcessMemory.h), unless another table still shares its rows.
    ~MemTable();

    /// Drops structure and rows ("closed": no fields, no rows).
    void close();
    bool isActive() const { return !fields_.isEmpty(); }

    /// Replaces structure and rows with the result of a statement that has not been stepped yet.
    /// Field types come from the declared column types, else from the first non-null value.
    void fillFrom(db::Statement& statement);
    /// The same with the results of several statements of the same columns read side by side
    /// (each on its own connection), their rows one part after another in the order given.
    void fillFrom(const std::vector<db::Statement*>& parts);

    void setFields(const QVector<Field>& fields);
    void addField(const QString& name, FieldType type);
    const QVector<Field>& fields() const { return fields_; }
    int fieldCount() const { return int(fields_.size()); }
    /// Index of a field by name, case ignored; -1 when missing.
    int fieldIndex(const QString& name) const;
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    QStringList fieldNames() const;

    /// Rows that are not deleted, in order.
    int rowCount() const { return int(visible_.size()); }
    QVariant value(int row, int field) const;
    /// Value of a field by name; throws std::out_of_range for an unknown field.
    QVariant value(int row, const QString& field) const;
    QString text(int row, const QString& field) const { return value(row, field).toString(); }
    double number(int row, const QString& field) const { return value(row, field).toDouble(); }
    qint64 integer(int row, const QString& field) const { return value(row, field).toLongLong(); }

    /// Sets a value; an unchanged row becomes modified (its original values are kept).
    void setValue(int row, int field, const QVariant& value);
    void setValue(int row, const QString& field, const QVariant& value);
    /// Appends a row in the inserted state; returns its index.
    int appendRow(const QVector<QVariant>& values = {});
    /// As above, taking the values over: a row built for the table is not copied again.
    int appendRow(QVector<QVariant>&& values);
    /// Inserts a row in the inserted state before visible row `before` (at the end when `before`
    /// is not a visible row); returns its index. The change log keeps it in that place.
    int insertRow(int before, const QVector<QVariant>& values = {});
    /// Appends a row as loaded data (unchanged state).
    int appendLoadedRow(const QVector<QVariant>& values);
    /// Removes a row: an inserted row disappears, any other is kept as deleted for the change set.
    void deleteRow(int row);
    /// Removes, as deleteRow would one by one, every row for which `drop(row)` is true, in one
    /// pass of the table: rows are numbered as before the call, and `drop` sees the table as it
    /// was. Answers the count removed. A rule that drops thousands of rows row by row would
    /// pass over the table once for each.
    template <class Drop> int deleteRowsWhere(Drop&& drop) {
        QVector<bool> marked(visible_.size());
        int count = 0;
        for (int r = 0; r < visible_.size(); ++r)
            count += (marked[r] = bool(drop(r)));
        if (count > 0)
            deleteMarkedRows(marked);
        return count;
    }
    RowState rowState(int row) const;
    QVariant originalValue(int row, const QString& field) const;

    /// Every row including deleted ones (a packed row's values are read through value()).
    const QVector<Row>& allRows() const { return rows_; }
    /// The change log: every inserted, modified and deleted row, in table order (loaded rows
    /// in loading order, edited and deleted ones in place, appended rows at the end in the order
    /// they were added, inserted rows where they were inserted). An added row that was deleted
    /// again is not in it; an added row that was edited stays inserted; a loaded row that was
    /// edited and deleted is deleted.
    QVector<const Row*> changeLog() const;
    /// Marks every row unchanged and forgets deleted rows (after a successful save).
    void acceptChanges();
    bool hasChanges() const;

    /// Sort order of the rows (field names joined by ";"), kept for grids; close() clears it.
    QString indexFieldNames() const { return indexFieldNames_; }
    void setIndexFieldNames(const QString& names) { indexFieldNames_ = names; }

    /// Whether `other` is this table or a copy of it that neither changed since: the same rows,
    /// the same fields.
    bool sharesRowsWith(const MemTable& other) const {
        return rows_.constData() == other.rows_.constData() &&
               visible_.constData() == other.visible_.constData() &&
               rows_.size() == other.rows_.size() && visible_.size() == other.visible_.size() &&
               fields_.constData() == other.fields_.constData();
    }

    /// Moves every row out of `other` into this table (structure too).
    void takeFrom(MemTable&& other);

    /// Puts the rows in the order `order` gives: its i-th entry is the row (an index of
    /// allRows()) that becomes the i-th. `order` names every row once; answers false, changing
    /// nothing, when it does not. Rows keep their states and values.
    bool reorderRows(const QVector<int>& order);

private:
    friend class SpareRows;
    /// Frees the rows, as the destructor does.
    void releaseRows();
    /// Removes the visible rows whose flag is set (one flag a visible row).
    void deleteMarkedRows(const QVector<bool>& marked);
    /// Gives a packed row its array of values, as an edit of it needs.
    void unpack(Row& row) const;
    /// Marks a row that is not an inserted one deleted, its values kept as its originals.
    void markDeleted(Row& row) const;
    void rebuildIndex();
    void rebuildVisible();
    QVector<Field> fields_;
    QHash<QString, int> byName_;
    QVector<Row> rows_;
    /// The values of the packed rows, shared by every copy of the table; released after rows_.
    std::shared_ptr<const db::PackedRows> packed_;
    QVector<int> visible_;
    QString indexFieldNames_;
};

/// Rows that a table left on this thread for the next table built here, for a worker that
/// builds and frees large tables one after another (a partner's open bills as the lines of a
/// receipt): each row's array of values, emptied but with its room. The next table's rows then
/// take memory the thread already holds, where memory the system hands over again comes a page
/// at a time, each page faulted in on first use, a cost that grows with the rows as reading
/// them does. A thread keeps the rows of the tables it freed, at most
/// kSpareRowsBytes of arrays together, until release() or the thread's end.
class SpareRows {
public:
    static constexpr qint64 kSpareRowsBytes = qint64(128) << 20;

    /// Keeps the arrays of the rows of `table` that no other table shares beside those this
    /// thread kept before, while they fit in kSpareRowsBytes together (the rest goes as a large
    /// table's memory does), and closes `table`.
    static void keep(MemTable&& table);
    /// An array of `fields` null values for a new row: one this thread kept while it has one,
    /// else a new one.
    static QVector<QVariant> take(int fields);
    /// Frees every array this thread kept, and gives the memory back to the system
    /// (GiveBackFreedMemory): once no window is left whose next table they would serve.
    static void release();
    /// The bytes of the arrays this thread keeps.
    static qint64 keptBytes();
};

} // namespace arap

// A row is its array of values, its place among the packed rows and a pointer to its originals:
// the table's array of rows grows by moving its bytes.
Q_DECLARE_TYPEINFO(arap::MemTable::Row, Q_RELOCATABLE_TYPE);

#include "platform/memtable/MemTable.h"

#include "platform/db/Database.h"
#include "platform/sys/ProcessMemory.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace arap {

namespace {
/// From how many bytes of rows and their values (a value's QVariant, each row's own bookkeeping,
/// none of their texts) a table freed is large: its memory goes back to the system.
constexpr qint64 kLargeTableBytes = qint64(16) << 20;

/// The arrays a thread keeps for its next table (SpareRows).
thread_local std::vector<QVector<QVariant>> spareRows;

MemTable::FieldType typeFromDecl(const QString& decl) {
    const QString d = decl.toUpper();
    if (d.contains("INT"))
        return MemTable::FieldType::Integer;
    if (d.contains("REAL") || d.contains("FLOA") || d.contains("DOUB") || d.contains("NUM") ||
        d.contains("DEC") || d.contains("MONEY") || d.contains("CURR"))
        return MemTable::FieldType::Float;
    if (d.contains("CHAR") || d.contains("TEXT") || d.contains("CLOB") || d.contains("DATE"))
        return MemTable::FieldType::Text;
    if (d.contains("BLOB"))
        return MemTable::FieldType::Blob;
    return MemTable::FieldType::Unknown;
}

MemTable::FieldType typeFromValue(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return MemTable::FieldType::Integer;
    case QMetaType::Double:
        return MemTable::FieldType::Float;
    case QMetaType::QByteArray:
        return MemTable::FieldType::Blob;
    default:
        return MemTable::FieldType::Text;
    }
}
} // namespace

MemTable& MemTable::operator=(MemTable other) noexcept {
    // The rows held so far leave with `other`, whose destructor releases them.
    std::swap(fields_, other.fields_);
    std::swap(byName_, other.byName_);
    std::swap(rows_, other.rows_);
    std::swap(visible_, other.visible_);
    std::swap(indexFieldNames_, other.indexFieldNames_);
    return *this;
}

MemTable::~MemTable() {
    releaseRows();
}

void MemTable::releaseRows() {
    const bool large = rows_.isDetached() &&
                       qint64(rows_.size()) * (qint64(fields_.size()) * qint64(sizeof(QVariant)) +
                                               qint64(sizeof(Row))) >=
                           kLargeTableBytes;
    rows_ = QVector<Row>();
    visible_ = QVector<int>();
    if (large)
        GiveBackFreedMemory();
}

void MemTable::close() {
    fields_.clear();
    byName_.clear();
    releaseRows();
    indexFieldNames_.clear();
}

void MemTable::fillFrom(db::Statement& statement) {
    close();
    const int n = statement.columnCount();
    QVector<Field> fields(n);
    for (int i = 0; i < n; ++i) {
        fields[i].name = statement.columnName(i);
        fields[i].type = typeFromDecl(statement.columnDeclType(i));
    }
    QVector<Row> rows;
    while (statement.step()) {
        Row r;
        r.values.resize(n);
        for (int i = 0; i < n; ++i) {
            r.values[i] = statement.value(i);
            if (fields[i].type == FieldType::Unknown && !r.values[i].isNull())
                fields[i].type = typeFromValue(r.values[i]);
        }
        rows.push_back(std::move(r));
    }
    for (Field& f : fields) {
        if (f.type == FieldType::Unknown)
            f.type = FieldType::Text;
    }
    fields_ = std::move(fields);
    rows_ = std::move(rows);
    rebuildIndex();
    rebuildVisible();
}

void MemTable::setFields(const QVector<Field>& fields) {
    close();
    fields_ = fields;
    rebuildIndex();
}

void MemTable::addField(const QString& name, FieldType type) {
    fields_.push_back({name, type});
    for (Row& r : rows_) {
        r.values.push_back(QVariant());
        if (!r.original.isEmpty())
            r.original.push_back(QVariant());
    }
    rebuildIndex();
}

int MemTable::fieldIndex(const QString& name) const {
    // Names are keyed in lower case; most callers spell them so, and a found name is its own
    // lower case: no copy for those.
    if (const auto found = byName_.constFind(name); found != byName_.constEnd())
        return *found;
    return byName_.value(name.toLower(), -1);
}

QStringList MemTable::fieldNames() const {
    QStringList out;
    for (const Field& f : fields_)
        out << f.name;
    return out;
}

QVariant MemTable::value(int row, int field) const {
    if (row < 0 || row >= visible_.size() || field < 0 || field >= fields_.size())
        return {};
    return rows_[visible_[row]].values.value(field);
}

QVariant MemTable::value(int row, const QString& field) const {
    const int f = fieldIndex(field);
    if (f < 0)
        throw std::out_of_range(("no field " + field).toStdString());
    return value(row, f);
}

void MemTable::setValue(int row, int field, const QVariant& value) {
    if (row < 0 || row >= visible_.size() || field < 0 || field >= fields_.size())
        throw std::out_of_range("row or field out of range");
    Row& r = rows_[visible_[row]];
    if (r.state == RowState::Unchanged) {
        r.original = r.values;
        r.state = RowState::Modified;
    }
    r.values[field] = value;
}

void MemTable::setValue(int row, const QString& field, const QVariant& value) {
    const int f = fieldIndex(field);
    if (f < 0)
        throw std::out_of_range(("no field " + field).toStdString());
    setValue(row, f, value);
}

int MemTable::appendRow(const QVector<QVariant>& values) {
    return appendRow(QVector<QVariant>(values));
}

int MemTable::appendRow(QVector<QVariant>&& values) {
    Row r;
    r.values = std::move(values);
    r.values.resize(fields_.size());
    r.state = RowState::Inserted;
    rows_.push_back(std::move(r));
    visible_.push_back(int(rows_.size()) - 1);
    return int(visible_.size()) - 1;
}

int MemTable::insertRow(int before, const QVector<QVariant>& values) {
    if (before < 0 || before >= visible_.size())
        return appendRow(values);
    Row r;
    r.values = values;
    r.values.resize(fields_.size());
    r.state = RowState::Inserted;
    rows_.insert(visible_[before], std::move(r));
    rebuildVisible();
    return before;
}

int MemTable::appendLoadedRow(const QVector<QVariant>& values) {
    const int i = appendRow(values);
    rows_[visible_[i]].state = RowState::Unchanged;
    return i;
}

void MemTable::deleteRow(int row) {
    if (row < 0 || row >= visible_.size())
        return;
    const int physical = visible_[row];
    Row& r = rows_[physical];
    if (r.state == RowState::Inserted) {
        rows_.removeAt(physical);
    } else {
        if (r.state == RowState::Unchanged)
            r.original = r.values;
        r.state = RowState::Deleted;
    }
    rebuildVisible();
}

void MemTable::deleteMarkedRows(const QVector<bool>& marked) {
    QVector<bool> dropped(rows_.size());
    for (int r = 0; r < visible_.size(); ++r)
        dropped[visible_[r]] = marked[r];
    // Rows this table shares with a copy of it (a worker's copy of a window's lines) are read,
    // not written: writing one would first copy every row, those dropped included. Rows of its
    // own are moved.
    const bool own = rows_.isDetached();
    QVector<Row> kept;
    kept.reserve(rows_.size());
    for (int i = 0; i < rows_.size(); ++i) {
        const Row& shared = std::as_const(rows_)[i];
        if (dropped[i] && shared.state == RowState::Inserted)
            continue;
        if (own)
            kept.push_back(std::move(rows_[i]));
        else
            kept.push_back(shared);
        Row& r = kept.back();
        if (dropped[i]) {
            if (r.state == RowState::Unchanged)
                r.original = r.values;
            r.state = RowState::Deleted;
        }
    }
    rows_ = std::move(kept);
    rebuildVisible();
}

MemTable::RowState MemTable::rowState(int row) const {
    if (row < 0 || row >= visible_.size())
        return RowState::Unchanged;
    return rows_[visible_[row]].state;
}

QVariant MemTable::originalValue(int row, const QString& field) const {
    const int f = fieldIndex(field);
    if (row < 0 || row >= visible_.size() || f < 0)
        return {};
    const Row& r = rows_[visible_[row]];
    return r.original.isEmpty() ? r.values.value(f) : r.original.value(f);
}

void MemTable::acceptChanges() {
    QVector<Row> kept;
    kept.reserve(rows_.size());
    for (Row& r : rows_) {
        if (r.state == RowState::Deleted)
            continue;
        r.state = RowState::Unchanged;
        r.original.clear();
        kept.push_back(std::move(r));
    }
    rows_ = std::move(kept);
    rebuildVisible();
}

QVector<const MemTable::Row*> MemTable::changeLog() const {
    QVector<const Row*> out;
    for (const Row& r : rows_)
        if (r.state != RowState::Unchanged)
            out.push_back(&r);
    return out;
}

bool MemTable::hasChanges() const {
    for (const Row& r : rows_)
        if (r.state != RowState::Unchanged)
            return true;
    return false;
}

void MemTable::takeFrom(MemTable&& other) {
    releaseRows();
    fields_ = std::move(other.fields_);
    rows_ = std::move(other.rows_);
    indexFieldNames_ = std::move(other.indexFieldNames_);
    other.close();
    rebuildIndex();
    rebuildVisible();
}

void MemTable::rebuildIndex() {
    byName_.clear();
    // A name that a join returns twice finds its first column, as the loaded data showed it.
    for (int i = 0; i < fields_.size(); ++i)
        if (!byName_.contains(fields_[i].name.toLower()))
            byName_.insert(fields_[i].name.toLower(), i);
}

void MemTable::rebuildVisible() {
    visible_.clear();
    visible_.reserve(rows_.size());
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].state != RowState::Deleted)
            visible_.push_back(i);
}

void SpareRows::keep(MemTable&& table) {
    std::vector<QVector<QVariant>> kept;
    qint64 bytes = 0;
    bool rowsLeft = false;
    // Rows the table shares with a copy of it stay with the copy.
    if (table.rows_.isDetached()) {
        kept.reserve(table.rows_.size());
        for (MemTable::Row& row : table.rows_) {
            bytes += row.values.capacity() * qint64(sizeof(QVariant));
            if (bytes > kSpareRowsBytes) {
                rowsLeft = true;
                break;
            }
            if (!row.values.isDetached())
                continue;
            row.values.fill(QVariant());
            kept.push_back(std::move(row.values));
        }
    }
    // With every array kept, what the rows leave is little: they go without a trim. Rows past
    // the bound go as a large table's do, and so do the arrays kept before.
    if (!rowsLeft)
        table.rows_ = QVector<MemTable::Row>();
    table.close();
    qint64 before = 0;
    for (const QVector<QVariant>& values : spareRows)
        before += values.capacity() * qint64(sizeof(QVariant));
    spareRows = std::move(kept);
    if (before >= kLargeTableBytes)
        GiveBackFreedMemory();
}

QVector<QVariant> SpareRows::take(int fields) {
    if (spareRows.empty())
        return QVector<QVariant>(fields);
    QVector<QVariant> values = std::move(spareRows.back());
    spareRows.pop_back();
    values.resize(fields);
    return values;
}

} // namespace arap

#include "platform/memtable/MemTable.h"

#include "platform/db/Database.h"
#include "platform/db/PackedRows.h"
#include "platform/sys/ProcessMemory.h"
#include "platform/sys/SideBySide.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <sqlite3.h>
#include <sys/mman.h>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace arap {

namespace {
/// From how many bytes of rows and their values (a value's QVariant, each row's own bookkeeping,
/// none of their texts) a table freed is large: its memory goes back to the system.
constexpr qint64 kLargeTableBytes = qint64(16) << 20;

/// The arrays a thread keeps for its next table (SpareRows).
thread_local std::vector<QVector<QVariant>> spareRows;
/// The bytes of the arrays in spareRows.
thread_local qint64 spareBytes = 0;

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

/// A field's type from SQLite's type of its first value that is not null (0: none).
MemTable::FieldType typeFromSqlite(int type) {
    switch (type) {
    case SQLITE_INTEGER:
        return MemTable::FieldType::Integer;
    case SQLITE_FLOAT:
        return MemTable::FieldType::Float;
    case SQLITE_BLOB:
        return MemTable::FieldType::Blob;
    default:
        return MemTable::FieldType::Text;
    }
}

/// Has the system hand over the pages of `bytes` bytes from `from` now, rather than each as it
/// is first written: in one call where it can, else a write to each.
void touchPages(char* from, std::size_t bytes) {
    const std::uintptr_t page = 4096;
    const std::uintptr_t begin = (std::uintptr_t(from) + page - 1) & ~(page - 1);
    const std::uintptr_t end = (std::uintptr_t(from) + bytes) & ~(page - 1);
    if (end > begin &&
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE) == 0)
        return;
    volatile char* const at = from;
    for (std::size_t offset = 0; offset < bytes; offset += page)
        at[offset] = 0;
}

/// One part of a result, packed by the thread that reads it.
struct PackedPart {
    std::unique_ptr<db::PackedRows> rows;
    std::vector<db::PackedRef> places;
    std::exception_ptr failure;
};

/// Reads and packs every row of `statement` of `columns` columns into `part`, unless `stop` is
/// raised meanwhile (a reader of another part failed). The rows and their places are built in
/// memory of the reading thread's own and handed to `part` at the end: the parts lie side by
/// side in one array, and a reader writing its part's bookkeeping row after row would take the
/// cache line the next reader writes its own in.
void readPart(db::Statement& statement, int columns, PackedPart& part,
              const std::atomic<bool>& stop) {
    auto rows = std::make_unique<db::PackedRows>(columns);
    std::vector<db::PackedRef> places;
    while (!stop.load(std::memory_order_relaxed) && statement.step())
        places.push_back(rows->append(statement));
    rows->finish();
    part.rows = std::move(rows);
    part.places = std::move(places);
}

} // namespace

MemTable& MemTable::operator=(MemTable other) noexcept {
    // The rows held so far leave with `other`, whose destructor releases them.
    std::swap(fields_, other.fields_);
    std::swap(byName_, other.byName_);
    std::swap(rows_, other.rows_);
    std::swap(packed_, other.packed_);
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
    packed_.reset();
    visible_ = QVector<int>();
    if (large)
        GiveBackFreedMemory();
}

void MemTable::close() {
    // The rows first: whether they were large enough to give their memory back counts their
    // fields.
    releaseRows();
    fields_.clear();
    byName_.clear();
    indexFieldNames_.clear();
}

void MemTable::fillFrom(db::Statement& statement) {
    fillFrom(std::vector<db::Statement*>{&statement});
}

void MemTable::fillFrom(const std::vector<db::Statement*>& parts) {
    close();
    db::Statement& statement = *parts.front();
    const int n = statement.columnCount();
    QVector<Field> fields(n);
    for (int i = 0; i < n; ++i) {
        fields[i].name = statement.columnName(i);
        fields[i].type = typeFromDecl(statement.columnDeclType(i));
    }
    // The parts after the first are read side by side with it (each on its own connection), on
    // threads of their own or on the calling thread after the first. The first failure stops
    // the others. The array of rows is memory the system hands out page by page as it is first
    // written, and faulting every page in is work of the order of reading a part: the same
    // threads then have the pages of each part's rows handed over and place them, so that no
    // one thread does it all and no threads are started for it.
    std::vector<PackedPart> read(parts.size());
    std::atomic<bool> stop{false};
    std::shared_ptr<db::PackedRows> packed;
    std::vector<std::int32_t> moved(read.size(), 0);
    std::vector<qsizetype> first(read.size(), 0);
    qsizetype total = 0;
    QVector<Row> rows;
    Row* row = nullptr;
    QVector<int> visible;
    int* shown = nullptr;
    enum Step { Read, Touch, Place };
    SideBySideInSteps(
        parts.size(), Place + 1,
        [&](int step, std::size_t p) {
            PackedPart& part = read[p];
            if (step == Read) {
                try {
                    readPart(*parts[p], n, part, stop);
                } catch (...) {
                    part.failure = std::current_exception();
                    stop = true;
                }
            } else if (step == Touch) {
                touchPages(reinterpret_cast<char*>(row + first[p]),
                           part.places.size() * sizeof(Row));
                touchPages(reinterpret_cast<char*>(shown + first[p]),
                           part.places.size() * sizeof(int));
            } else {
                Row* to = row + first[p];
                for (const db::PackedRef& place : part.places)
                    (to++)->setPacked({place.chunk + moved[p], place.offset});
                // Every row loaded is shown: no pass over the rows to find it out.
                std::iota(shown + first[p], shown + first[p] + part.places.size(), int(first[p]));
                part = PackedPart();
            }
        },
        [&](int step) {
            if (step == Read) {
                for (const PackedPart& part : read)
                    if (part.failure)
                        std::rethrow_exception(part.failure);
                packed = std::move(read[0].rows);
                for (std::size_t p = 1; p < read.size(); ++p) {
                    moved[p] = packed->takeChunks(std::move(*read[p].rows));
                    first[p] = first[p - 1] + qsizetype(read[p - 1].places.size());
                }
                total = first.back() + qsizetype(read.back().places.size());
                rows.reserve(total);
                row = rows.data();
                visible.reserve(total);
                shown = visible.data();
            } else {
                rows.resize(total);
                visible.resize(total);
            }
            return true;
        });
    for (int i = 0; i < n; ++i)
        if (fields[i].type == FieldType::Unknown)
            fields[i].type = typeFromSqlite(packed->firstType(i));
    fields_ = std::move(fields);
    rows_ = std::move(rows);
    packed_ = std::move(packed);
    visible_ = std::move(visible);
    rebuildIndex();
}

// A million packed rows take 40 MB beside their values; each byte more a row is a megabyte more
// of memory a whole read faults in.
static_assert(sizeof(MemTable::Row) <= 40);

void MemTable::unpack(Row& row) const {
    if (row.packed().isNull())
        return;
    row.values_ = packed_->values(row.packed(), int(fields_.size()));
    row.setState(RowState::Unchanged);
}

void MemTable::markDeleted(Row& row) const {
    if (row.state() == RowState::Unchanged) {
        unpack(row);
        row.keepOriginal();
    }
    row.setState(RowState::Deleted);
}

void MemTable::setFields(const QVector<Field>& fields) {
    close();
    fields_ = fields;
    rebuildIndex();
}

void MemTable::addField(const QString& name, FieldType type) {
    fields_.push_back({name, type});
    for (Row& r : rows_) {
        // A packed row reads the columns past its own as null.
        if (!r.packed().isNull())
            continue;
        r.values_.push_back(QVariant());
        if (r.original_)
            r.original_->values.push_back(QVariant());
    }
    // One name more, not the index again: a table built a column at a time (a sheet's) would
    // otherwise cost the square of its columns.
    // A name given twice finds its first column, as rebuildIndex has it.
    if (const QString key = name.toLower(); !byName_.contains(key))
        byName_.insert(key, int(fields_.size()) - 1);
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
    const Row& r = rows_[visible_[row]];
    return r.chunk_ < 0 ? r.values_.value(field) : packed_->value(r.packed(), field);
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
    if (r.state() == RowState::Unchanged) {
        unpack(r);
        r.keepOriginal();
        r.setState(RowState::Modified);
    }
    r.values_[field] = value;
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
    r.values_ = std::move(values);
    r.values_.resize(fields_.size());
    r.setState(RowState::Inserted);
    rows_.push_back(std::move(r));
    visible_.push_back(int(rows_.size()) - 1);
    return int(visible_.size()) - 1;
}

int MemTable::insertRow(int before, const QVector<QVariant>& values) {
    if (before < 0 || before >= visible_.size())
        return appendRow(values);
    Row r;
    r.values_ = values;
    r.values_.resize(fields_.size());
    r.setState(RowState::Inserted);
    rows_.insert(visible_[before], std::move(r));
    rebuildVisible();
    return before;
}

int MemTable::appendLoadedRow(const QVector<QVariant>& values) {
    const int i = appendRow(values);
    rows_[visible_[i]].setState(RowState::Unchanged);
    return i;
}

void MemTable::deleteRow(int row) {
    if (row < 0 || row >= visible_.size())
        return;
    const int physical = visible_[row];
    Row& r = rows_[physical];
    if (r.state() == RowState::Inserted) {
        rows_.removeAt(physical);
    } else {
        markDeleted(r);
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
        if (dropped[i] && shared.state() == RowState::Inserted)
            continue;
        if (own)
            kept.push_back(std::move(rows_[i]));
        else
            kept.push_back(shared);
        if (dropped[i])
            markDeleted(kept.back());
    }
    rows_ = std::move(kept);
    rebuildVisible();
}

MemTable::RowState MemTable::rowState(int row) const {
    if (row < 0 || row >= visible_.size())
        return RowState::Unchanged;
    return rows_[visible_[row]].state();
}

QVariant MemTable::originalValue(int row, const QString& field) const {
    const int f = fieldIndex(field);
    if (row < 0 || row >= visible_.size() || f < 0)
        return {};
    const Row& r = rows_[visible_[row]];
    if (!r.packed().isNull())
        return packed_->value(r.packed(), f);
    return r.originalAt(f);
}

void MemTable::acceptChanges() {
    QVector<Row> kept;
    kept.reserve(rows_.size());
    for (Row& r : rows_) {
        if (r.state() == RowState::Deleted)
            continue;
        // A packed row nobody edited has nothing to forget.
        if (r.packed().isNull()) {
            r.setState(RowState::Unchanged);
            r.original_.reset();
        }
        kept.push_back(std::move(r));
    }
    rows_ = std::move(kept);
    rebuildVisible();
}

QVector<const MemTable::Row*> MemTable::changeLog() const {
    QVector<const Row*> out;
    for (const Row& r : rows_)
        if (r.state() != RowState::Unchanged)
            out.push_back(&r);
    return out;
}

bool MemTable::hasChanges() const {
    for (const Row& r : rows_)
        if (r.state() != RowState::Unchanged)
            return true;
    return false;
}

void MemTable::takeFrom(MemTable&& other) {
    releaseRows();
    fields_ = std::move(other.fields_);
    rows_ = std::move(other.rows_);
    packed_ = std::move(other.packed_);
    visible_ = std::move(other.visible_);
    indexFieldNames_ = std::move(other.indexFieldNames_);
    other.close();
    rebuildIndex();
}

bool MemTable::reorderRows(const QVector<int>& order) {
    if (order.size() != rows_.size())
        return false;
    QVector<bool> taken(rows_.size(), false);
    for (const int from : order) {
        if (from < 0 || from >= rows_.size() || taken[from])
            return false;
        taken[from] = true;
    }
    // Rows as a fill left them differ only in where their values lie: those places change
    // hands, and the rows' array stays, rather than a new one of as many rows written page by
    // page.
    const bool asFilled = std::all_of(rows_.cbegin(), rows_.cend(), [](const Row& row) {
        return !row.packed().isNull();
    });
    if (asFilled) {
        std::vector<db::PackedRef> places(std::size_t(rows_.size()));
        for (qsizetype i = 0; i < rows_.size(); ++i)
            places[std::size_t(i)] = std::as_const(rows_)[order[i]].packed();
        Row* const row = rows_.data();
        for (qsizetype i = 0; i < rows_.size(); ++i)
            row[i].setPacked(places[std::size_t(i)]);
        return true;
    }
    QVector<Row> reordered;
    reordered.reserve(rows_.size());
    for (const int from : order)
        reordered.push_back(std::move(rows_[from]));
    rows_ = std::move(reordered);
    rebuildVisible();
    return true;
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
        if (rows_[i].state() != RowState::Deleted)
            visible_.push_back(i);
}

void SpareRows::keep(MemTable&& table) {
    // The arrays kept before stay beside the table's, up to the bound: a table of fewer rows than
    // the last would otherwise free the rest and ask for a trim, both beside the save the operator
    // starts next. A table that leaves no arrays (a new bill's empty lines, rows a copy still
    // shares) leaves those kept before alike.
    bool rowsLeft = false;
    // Rows the table shares with a copy of it stay with the copy.
    if (table.rows_.isDetached()) {
        spareRows.reserve(spareRows.size() + table.rows_.size());
        for (MemTable::Row& row : table.rows_) {
            // An array another row still shares is not kept, so it counts for nothing.
            if (!row.values_.isDetached())
                continue;
            QVector<QVariant>& values = row.values_;
            const qint64 bytes = values.capacity() * qint64(sizeof(QVariant));
            if (spareBytes + bytes > kSpareRowsBytes) {
                rowsLeft = true;
                break;
            }
            values.fill(QVariant());
            spareBytes += bytes;
            spareRows.push_back(std::move(values));
        }
    }
    // With every array kept, what the rows leave is little: they go without a trim. Rows past
    // the bound go as a large table's do.
    if (!rowsLeft)
        table.rows_ = QVector<MemTable::Row>();
    table.close();
}

QVector<QVariant> SpareRows::take(int fields) {
    if (spareRows.empty())
        return QVector<QVariant>(fields);
    QVector<QVariant> values = std::move(spareRows.back());
    spareRows.pop_back();
    spareBytes -= values.capacity() * qint64(sizeof(QVariant));
    values.resize(fields);
    return values;
}

qint64 SpareRows::keptBytes() {
    return spareBytes;
}

void SpareRows::release() {
    spareRows = std::vector<QVector<QVariant>>();
    spareBytes = 0;
    // The arrays lie among the thread's other blocks, and so do those of the tables freed just
    // before (a window's lines, whose rows another copy shared until then, go without a trim of
    // their own): only a trim gives their pages back.
    GiveBackFreedMemory();
}

} // namespace arap

#include "platform/memtable/MemTable.h"

#include "platform/db/Database.h"
#include "platform/db/RowBatch.h"
#include "platform/sys/ProcessMemory.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <numeric>
#include <stdexcept>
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
/// The fields of a result that have no declared type: each takes the type of its first value
/// that is not null, Text when it has none.
class FieldTyping {
public:
    explicit FieldTyping(QVector<MemTable::Field>& fields) : fields_(fields) {
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].type == MemTable::FieldType::Unknown)
                untyped_ << i;
    }
    /// Types the fields still untyped that hold a value in `values`, the next row.
    void see(const QVector<QVariant>& values) {
        for (qsizetype u = 0; u < untyped_.size();) {
            const QVariant& v = values[untyped_[u]];
            if (v.isNull()) {
                ++u;
                continue;
            }
            fields_[untyped_[u]].type = typeFromValue(v);
            untyped_.removeAt(u);
        }
    }
    /// Types the fields that no row gave a value.
    void finish() {
        for (const int f : std::as_const(untyped_))
            fields_[f].type = MemTable::FieldType::Text;
        untyped_.clear();
    }

private:
    QVector<MemTable::Field>& fields_;
    QVector<int> untyped_;
};

/// From how many rows a result's values are made on a thread of their own (RowMaker): below it
/// a thread costs more than it saves.
constexpr int kRowsMadeInPlace = 1024;
/// The rows a batch handed to the RowMaker holds, and how many batches are under way at most.
constexpr int kBatchRows = 256;
constexpr int kBatchesUnderWay = 8;
/// The threads that make the rows of one result.
constexpr int kMakers = 3;

} // namespace

/// The values of the rows a large fill made beside its reading (RowMaker), in blocks of many
/// rows, one row's values after another's, each row's array a view of its place. An array a
/// row cost a block of the allocator's and its header each and the pages the system faults in
/// for them one at a time: a third of making the operation log's rows. The blocks grow from a
/// batch's rows to kBlockBytes; one of a megabyte or more is mapped on its own and goes back to
/// the system when freed, as a large table's memory must, and one of a huge page or more asks
/// for huge pages (where the system gives them to those who ask, a fault brings 2 MB rather
/// than 4 KB). Every thread making rows takes its batch's place at once; only the batches made
/// hold values.
class MemTable::LoadedValues {
public:
    explicit LoadedValues(int fields) : fields_(fields) {}
    ~LoadedValues() {
        for (std::size_t b = 0; b < madeRows_.size(); ++b)
            if (madeRows_[b] > 0)
                std::destroy_n(place(qint64(b) * kBatchRows), std::size_t(madeRows_[b]) * fields_);
        for (const Block& block : blocks_)
            std::free(block.values);
    }
    LoadedValues(const LoadedValues&) = delete;
    LoadedValues& operator=(const LoadedValues&) = delete;

    /// Room for the values of the batch that begins at row `first` (a multiple of kBatchRows,
    /// counted from the first row these hold), its block made when it has none yet. Throws
    /// std::bad_alloc.
    QVariant* roomFor(qint64 first) {
        std::lock_guard lock(mutex_);
        while (blocks_.empty() || blocks_.back().first + blocks_.back().rows <= first) {
            const qint64 next = blocks_.empty() ? 0 : blocks_.back().first + blocks_.back().rows;
            // Each block twice the one before, up to kBlockBytes; a batch's rows at least.
            const qint64 most = std::max<qint64>(
                kBatchRows, kBlockBytes /
                                (qint64(std::max(fields_, 1)) * qint64(sizeof(QVariant))) /
                                kBatchRows * kBatchRows);
            const qint64 rows =
                std::min(most, qint64(kBatchRows) << std::min<std::size_t>(blocks_.size(), 20));
            const std::size_t bytes = std::size_t(rows) * fields_ * sizeof(QVariant);
            const std::size_t huge = (bytes + kHugePage - 1) / kHugePage * kHugePage;
            void* values = bytes >= kHugePage ? std::aligned_alloc(kHugePage, huge)
                                              : std::malloc(std::max<std::size_t>(bytes, 1));
            // A hint: where the system gives no huge pages, the block has pages as any other.
            if (values && bytes >= kHugePage)
                madvise(values, huge, MADV_HUGEPAGE);
            if (!values)
                throw std::bad_alloc();
            blocks_.push_back({next, rows, static_cast<QVariant*>(values)});
        }
        return place(first);
    }
    /// Notes the `rows` rows of the batch that begins at `first` made, each value constructed.
    void noteMade(qint64 first, int rows) {
        std::lock_guard lock(mutex_);
        const std::size_t batch = std::size_t(first / kBatchRows);
        if (madeRows_.size() <= batch)
            madeRows_.resize(batch + 1);
        madeRows_[batch] = rows;
    }
    int fields() const { return fields_; }

private:
    struct Block {
        qint64 first; ///< its first row
        qint64 rows;
        QVariant* values;
    };
    /// Where row `row`'s values are; its block is made.
    QVariant* place(qint64 row) const {
        for (auto block = blocks_.rbegin(); block != blocks_.rend(); ++block)
            if (block->first <= row)
                return block->values + (row - block->first) * fields_;
        return nullptr;
    }
    /// The largest block's bytes.
    static constexpr qint64 kBlockBytes = qint64(4) << 20;
    static constexpr std::size_t kHugePage = std::size_t(2) << 20;
    const int fields_;
    std::mutex mutex_;
    std::vector<Block> blocks_;
    std::vector<int> madeRows_; ///< each batch's rows made, 0 for none
};

namespace {

/// Makes the rows of a large result on threads of their own while the reading threads step on: each
/// reader copies its rows as the database holds them (RowBatch) and hands the batches over; there
/// each value becomes a QVariant in its batch's place among the LoadedValues, kMakers batches at a
/// time, and the batches made are appended in the order they were read, each row's array a view of
/// its values. Making the values (a text's conversion and its block, the room for the values and
/// the pages the system faults in for them) costs a good part of reading them through SQLite, which
/// it would otherwise come on top of, and for a result of few columns as much as the reading, so
/// more than one thread makes them. The rows are appended to `rows` and seen by `typing`, which the
/// readers do not touch until finish(). Batches come back empty for the next rows, so the memory
/// under way stays that of kBatchesUnderWay batches.
///
/// A result read in parts (fillFrom's statements side by side) has a reader a part: the calling
/// thread reads the first, a thread of its own each other one, and the rows of a part follow all
/// of the part before. A batch's place among the LoadedValues is the order it was handed over
/// in, whichever part it is of.
///
/// A batch handed over wakes one thread, and a batch made wakes the readers only when one waits for
/// one, so that on a busy machine the threads do not take the cores from the readers and from each
/// other. Once the last row is read, the calling thread makes the batches no thread has taken
/// itself rather than wait for one to be woken.
class RowMaker {
public:
    /// Starts the threads, the readers of every part but the first included; throws
    /// std::system_error when there is none to be had.
    RowMaker(QVector<MemTable::Row>& rows, FieldTyping& typing, MemTable::LoadedValues& loaded,
             const std::vector<db::Statement*>& parts)
        : rows_(rows), typing_(typing), loaded_(loaded), parts_(parts.size()) {
        for (int i = 0; i < kBatchesUnderWay + int(parts.size()) - 1; ++i)
            empty_.push_back(std::make_unique<db::RowBatch>());
        try {
            for (std::size_t p = 1; p < parts.size(); ++p)
                threads_.emplace_back([this, p, statement = parts[p]] { read(int(p), *statement); });
            for (int i = 0; i < kMakers; ++i)
                threads_.emplace_back([this] { run(); });
        } catch (const std::system_error&) {
            // A reader of each part is wanted; without one the rows are made in place.
            if (threads_.size() < parts.size()) {
                stop();
                throw;
            }
        }
    }
    /// Stops the threads, dropping the rows still under way (a reader failed).
    ~RowMaker() { stop(); }
    RowMaker(const RowMaker&) = delete;
    RowMaker& operator=(const RowMaker&) = delete;

    /// The batch to copy part `part`'s next rows into: the one its reader holds, or once it is
    /// full an empty one, the full one handed over. Rethrows a failure of a thread.
    db::RowBatch& batch(int part) {
        Part& p = parts_[std::size_t(part)];
        if (!p.filling || p.filling->rowCount() >= kBatchRows) {
            std::unique_lock lock(mutex_);
            if (p.filling) {
                handOver(part);
                batchFull_.notify_one();
            }
            waitForMade(lock, [this] { return !empty_.empty() || failure_ || dropped_; });
            if (failure_)
                std::rethrow_exception(failure_);
            if (dropped_)
                throw Dropped();
            p.filling = std::move(empty_.back());
            empty_.pop_back();
        }
        return *p.filling;
    }
    /// Hands over the first part's last rows and waits until every part is read and every row
    /// made, making those no thread has taken; rethrows a failure of a thread.
    void finish() {
        {
            std::unique_lock lock(mutex_);
            endPart(0);
            while (!failure_ && taken_.part < int(parts_.size())) {
                if (!full_.empty()) {
                    makeOldest(lock);
                } else {
                    const Place taken = taken_;
                    waitForMade(lock, [&] {
                        return failure_ || taken_ != taken || !full_.empty();
                    });
                }
            }
            ended_ = true;
        }
        batchFull_.notify_all();
        for (std::thread& t : threads_)
            t.join();
        threads_.clear();
        if (failure_)
            std::rethrow_exception(failure_);
    }

private:
    /// Where a batch is in the reading: its part, and its place among that part's batches.
    struct Place {
        int part = 0;
        qint64 batch = 0;
        auto operator<=>(const Place&) const = default;
    };
    struct Made {
        const QVariant* values; ///< its first row's
        int rows;
    };
    struct Numbered {
        Place place;
        qint64 slot; ///< the order it was handed over in: its place among the LoadedValues
        std::unique_ptr<db::RowBatch> batch;
    };
    struct Part {
        std::unique_ptr<db::RowBatch> filling; ///< its reader's alone
        qint64 handedOver = 0;
        bool ended = false;
    };
    /// Thrown to a reader of a part once the rows are dropped.
    struct Dropped {};

    void stop() {
        {
            std::lock_guard lock(mutex_);
            dropped_ = true;
        }
        batchFull_.notify_all();
        batchMade_.notify_all();
        for (std::thread& t : threads_)
            t.join();
        threads_.clear();
    }

    /// The reader of a part other than the first, on a thread of its own.
    void read(int part, db::Statement& statement) {
        try {
            while (statement.step())
                batch(part).append(statement);
            std::lock_guard lock(mutex_);
            endPart(part);
        } catch (const Dropped&) {
        } catch (...) {
            std::lock_guard lock(mutex_);
            if (!failure_)
                failure_ = std::current_exception();
            batchFull_.notify_all();
            batchMade_.notify_all();
        }
    }

    /// Hands over the batch part `part`'s reader holds (the lock held).
    void handOver(int part) {
        Part& p = parts_[std::size_t(part)];
        full_.push_back({{part, p.handedOver++}, slots_++, std::move(p.filling)});
    }
    /// Hands over a part's last rows and notes it read (the lock held).
    void endPart(int part) {
        Part& p = parts_[std::size_t(part)];
        if (p.filling && p.filling->rowCount() > 0) {
            handOver(part);
            batchFull_.notify_one();
        } else if (p.filling) {
            empty_.push_back(std::move(p.filling));
        }
        p.ended = true;
        takeMade();
        batchMade_.notify_all();
    }

    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            batchFull_.wait(lock, [this] { return !full_.empty() || ended_ || dropped_; });
            if (dropped_ || failure_ || full_.empty())
                return;
            makeOldest(lock);
        }
    }

    /// Takes the oldest batch handed over and makes its rows, the lock given up meanwhile; a
    /// failure stops every maker and reader.
    void makeOldest(std::unique_lock<std::mutex>& lock) {
        Numbered next = std::move(full_.front());
        full_.pop_front();
        lock.unlock();
        const qint64 first = next.slot * kBatchRows;
        const int count = next.batch->rowCount();
        const int fields = loaded_.fields();
        QVariant* values = nullptr;
        try {
            values = loaded_.roomFor(first);
            int r = 0;
            try {
                for (; r < count; ++r)
                    next.batch->makeValues(r, values + qint64(r) * fields);
            } catch (...) {
                std::destroy_n(values, std::size_t(r) * fields);
                throw;
            }
            loaded_.noteMade(first, count);
        } catch (...) {
            lock.lock();
            if (!failure_)
                failure_ = std::current_exception();
            batchFull_.notify_all();
            batchMade_.notify_all();
            return;
        }
        next.batch->clear();
        lock.lock();
        empty_.push_back(std::move(next.batch));
        made_.emplace(next.place, Made{values, count});
        takeMade();
        if (readersWaiting_ > 0)
            batchMade_.notify_all();
    }

    /// Appends the batches made so far that follow the rows taken to the table, in order, each
    /// row's array a view of its values; past a part read whole to the next (the lock held).
    void takeMade() {
        const int fields = loaded_.fields();
        while (taken_.part < int(parts_.size())) {
            const auto made = made_.find(taken_);
            if (made == made_.end()) {
                const Part& p = parts_[std::size_t(taken_.part)];
                if (!p.ended || taken_.batch < p.handedOver)
                    return;
                taken_ = {taken_.part + 1, 0};
                continue;
            }
            for (int r = 0; r < made->second.rows; ++r) {
                MemTable::Row& row = rows_.emplace_back();
                row.values = QVector<QVariant>(QArrayDataPointer<QVariant>::fromRawData(
                    made->second.values + qint64(r) * fields, fields));
                typing_.see(row.values);
            }
            made_.erase(made);
            ++taken_.batch;
        }
    }

    /// Waits, as a reader, until `ready` holds, for a thread to finish a batch it is making.
    template <class Ready> void waitForMade(std::unique_lock<std::mutex>& lock, Ready&& ready) {
        ++readersWaiting_;
        batchMade_.wait(lock, ready);
        --readersWaiting_;
    }

    QVector<MemTable::Row>& rows_;
    FieldTyping& typing_;
    std::mutex mutex_;
    std::condition_variable batchFull_; ///< the makers wait for a batch handed over
    std::condition_variable batchMade_; ///< the readers wait for a batch made
    int readersWaiting_ = 0;
    std::vector<std::unique_ptr<db::RowBatch>> empty_;
    std::deque<Numbered> full_;
    MemTable::LoadedValues& loaded_;
    std::map<Place, Made> made_; ///< made, waiting for the batches before
    std::vector<Part> parts_;
    qint64 slots_ = 0;
    Place taken_; ///< the next batch to append
    bool ended_ = false;
    bool dropped_ = false;
    std::exception_ptr failure_;
    std::vector<std::thread> threads_;
};
} // namespace

MemTable& MemTable::operator=(MemTable other) noexcept {
    // The rows held so far leave with `other`, whose destructor releases them.
    std::swap(fields_, other.fields_);
    std::swap(byName_, other.byName_);
    std::swap(rows_, other.rows_);
    std::swap(loaded_, other.loaded_);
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
    loaded_.reset();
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
    FieldTyping typing(fields);
    // Destroyed in turn: the threads, the rows, the values the rows view.
    auto loaded = std::make_shared<LoadedValues>(n);
    QVector<Row> rows;
    std::unique_ptr<RowMaker> maker;
    const auto makeInPlace = [&](db::Statement& part) {
        QVector<QVariant>& values = rows.emplace_back().values;
        part.appendRowValues(values);
        typing.see(values);
    };
    // A result in parts is large: its parts are read side by side from the start. One statement's
    // rows are made beside the reading once it proves large; either way only once threads are to
    // be had.
    const auto startMaker = [&] {
        try {
            maker = std::make_unique<RowMaker>(rows, typing, *loaded, parts);
        } catch (const std::system_error&) {
        }
    };
    if (parts.size() > 1)
        startMaker();
    while (statement.step()) {
        if (maker) {
            maker->batch(0).append(statement);
            continue;
        }
        makeInPlace(statement);
        if (parts.size() == 1 && rows.size() == kRowsMadeInPlace)
            startMaker();
    }
    if (maker) {
        maker->finish();
    } else {
        // Readers of the other parts that began before a thread was refused have stepped their
        // statements: each part is read again from its first row.
        for (std::size_t p = 1; p < parts.size(); ++p) {
            parts[p]->rewind();
            while (parts[p]->step())
                makeInPlace(*parts[p]);
        }
    }
    typing.finish();
    fields_ = std::move(fields);
    rows_ = std::move(rows);
    if (maker)
        loaded_ = std::move(loaded);
    rebuildIndex();
    // Every row loaded is shown: no pass over a million rows to find it out.
    visible_.resize(rows_.size());
    std::iota(visible_.begin(), visible_.end(), 0);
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
    loaded_ = std::move(other.loaded_);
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
        if (rows_[i].state != RowState::Deleted)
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
            if (!row.values.isDetached())
                continue;
            const qint64 bytes = row.values.capacity() * qint64(sizeof(QVariant));
            if (spareBytes + bytes > kSpareRowsBytes) {
                rowsLeft = true;
                break;
            }
            row.values.fill(QVariant());
            spareBytes += bytes;
            spareRows.push_back(std::move(row.values));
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

} // namespace arap

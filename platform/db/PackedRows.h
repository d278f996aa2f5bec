#pragma once
#include <QVariant>
#include <QVector>
#include <cstdint>
#include <vector>

namespace arap::db {

class Statement;

/// Where a packed row lies among the PackedRows that hold it.
struct PackedRef {
    std::int32_t chunk = -1; ///< -1: no packed row
    std::uint32_t offset = 0;
    bool isNull() const { return chunk < 0; }
};

/// Rows of a result held in about the bytes their values take as the database gives them: each
/// value a byte of its kind and then its bytes (an integer in as few bytes as it needs, a real
/// in eight, a text in UTF-8 after its length, a null in nothing more), one row after another in
/// chunks of a megabyte, mapped on their own with their pages made at once, so that they go back
/// to the system when freed. A
/// value becomes the program's value (Statement::value's) only when it is read. A row begins with
/// where every eighth of its values lies, so that a value is found past at most seven others.
/// Rows are packed on one thread at a time; packed rows are read from any thread.
class PackedRows {
public:
    explicit PackedRows(int columns);
    ~PackedRows();
    PackedRows(const PackedRows&) = delete;
    PackedRows& operator=(const PackedRows&) = delete;

    int columns() const { return columns_; }
    /// Packs the current row of `statement`; answers its place. Throws std::bad_alloc.
    PackedRef append(const Statement& statement);
    /// Takes over the chunks of `other` (rows packed on another thread) after these; answers the
    /// number to add to the chunk of each of its places.
    std::int32_t takeChunks(PackedRows&& other);
    /// Gives the unused end of the last chunk back, once every row is packed.
    void finish();

    /// The value of column `column` of the row at `row` as Statement::value gives it; null past
    /// the row's columns.
    QVariant value(PackedRef row, int column) const;
    /// Every value of the row at `row`, `count` of them (nulls past its columns).
    QVector<QVariant> values(PackedRef row, int count) const;
    /// SQLite's type of the first value that is not null of each column packed so far, in the
    /// order the rows were packed (chunks taken over after these); 0 for a column of nulls.
    int firstType(int column) const { return firstTypes_[std::size_t(column)]; }
    /// The bytes the chunks take.
    std::int64_t bytes() const;

private:
    struct Chunk {
        char* data = nullptr;
        std::uint32_t used = 0;
        std::uint32_t size = 0;
        bool mapped = false; ///< mapped on its own (else from the allocator)
    };
    static void freeChunk(const Chunk& c);
    /// Room for `bytes` bytes more in the last chunk, a new chunk made when it has not.
    Chunk& roomFor(std::size_t bytes);
    const char* rowAt(PackedRef row) const { return chunks_[std::size_t(row.chunk)].data + row.offset; }
    /// The place of column `column`'s value in the row that begins at `row`.
    const char* find(const char* row, int column) const;
    const int columns_;
    const int marks_; ///< the places a row begins with: one for each eighth value past the first
    std::vector<Chunk> chunks_;
    std::vector<int> firstTypes_;
    int untyped_; ///< columns with no type yet
    struct Cell;
    std::vector<Cell> cells_; ///< the row being packed, kept for the next
};

} // namespace arap::db

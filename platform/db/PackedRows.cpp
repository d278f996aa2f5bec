/*
 * Packs a statement's rows into compact bytes and makes QVariants of them only on reading. append
 * measures the row in a first pass over its cells, gets that much room in one chunk from roomFor,
 * and writes it in a second pass. Readers go from a PackedRef to the row's start, then by marks
 * and skip to a value, which readAt hands to MakeResultValue. Writing and reading share one byte
 * layout, so a change in append needs its match in skip, readAt and find. Chunks may move while
 * rows are added, so a place is a chunk number and an offset.
 */
#include "platform/db/PackedRows.h"

#include "platform/db/Database.h"
#include "platform/db/ResultValue.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace arap::db {

namespace {

/// A value's kind, its first byte. An integer's kind is the count of its bytes.
enum Kind : unsigned char {
    kNull = 0,
    kLongestInteger = 8,
    kReal = 9,
    kText = 10,
    kBlob = 11,
    kNullBlob = 12, ///< a blob SQLite gave no pointer for: a null array
    kNullText = 13, ///< likewise a text
};

/// The bytes a chunk after the first takes at most, and the first chunk's: a table of a few rows
/// takes a few pages, a large one chunks that are mapped on their own.
constexpr std::size_t kChunkBytes = std::size_t(1) << 20;
constexpr std::size_t kFirstChunkBytes = std::size_t(4) << 10;

/// `bytes` rounded up to whole pages.
std::size_t pagesOf(std::size_t bytes) {
    static const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

/// A row's mark for a value past where a mark can say.
constexpr std::uint16_t kFarMark = 0xFFFF;

// The fewest bytes, one to eight, that hold `v` in two's complement: 127 and -128 take one, 128
// takes two. Zero takes one as well, since a kind of 0 means a null.
int integerBytes(std::int64_t v) {
    int n = 1;
    while (n < 8) {
        const std::int64_t bound = std::int64_t(1) << (8 * n - 1);
        if (v >= -bound && v < bound)
            break;
        ++n;
    }
    return n;
}

int lengthBytes(std::uint64_t n) {
    int bytes = 1;
    while (n >= 0x80) {
        n >>= 7;
        ++bytes;
    }
    return bytes;
}

// Seven bits a byte, lowest first, the high bit set on each but the last: 300 becomes 0xAC 0x02.
// It must write exactly as many bytes as lengthBytes counts, as append reserves room by that
// count.
char* writeLength(char* p, std::uint64_t n) {
    while (n >= 0x80) {
        *p++ = char((n & 0x7F) | 0x80);
        n >>= 7;
    }
    *p++ = char(n);
    return p;
}

const char* readLength(const char* p, std::uint64_t& n) {
    n = 0;
    int shift = 0;
    for (;;) {
        const auto byte = static_cast<unsigned char>(*p++);
        n |= std::uint64_t(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return p;
        shift += 7;
    }
}

/// The place past the value at `p`.
const char* skip(const char* p) {
    const auto kind = static_cast<unsigned char>(*p++);
    if (kind <= kLongestInteger)
        return p + kind;
    if (kind == kReal)
        return p + 8;
    if (kind == kText || kind == kBlob) {
        std::uint64_t n;
        p = readLength(p, n);
        return p + n;
    }
    return p;
}

/// A value copied as MakeResultValue reads it.
struct Packed {
    int kind;
    const char* bytes;
    std::uint64_t length;
    int type() const {
        // Tested before the integers, as kNull is 0 and would pass for an integer of no bytes.
        if (kind == kNull)
            return SQLITE_NULL;
        if (kind <= kLongestInteger)
            return SQLITE_INTEGER;
        if (kind == kReal)
            return SQLITE_FLOAT;
        return kind == kText || kind == kNullText ? SQLITE_TEXT : SQLITE_BLOB;
    }
    std::int64_t integer() const {
        // Sign-extended from its bytes, stored lowest first.
        std::uint64_t u = 0;
        std::memcpy(&u, bytes, std::size_t(kind));
        // The shift up brings the value's sign bit to the top, and the signed shift back copies it
        // down: for the single byte 0x80, `unused` is 56 and the result -128.
        const int unused = 64 - 8 * kind;
        return unused == 0 ? std::int64_t(u) : std::int64_t(u << unused) >> unused;
    }
    double real() const {
        double d;
        std::memcpy(&d, bytes, sizeof d);
        return d;
    }
    // A null pointer makes a null string or array, while a stored length of 0 keeps a pointer and
    // makes an empty one.
    const char* text() const { return kind == kNullText || kind == kNullBlob ? nullptr : bytes; }
    const char* blob() const { return text(); }
    int size() const { return int(length); }
};

Packed readAt(const char* p) {
    Packed v{static_cast<unsigned char>(*p), p + 1, 0};
    if (v.kind == kText || v.kind == kBlob)
        v.bytes = readLength(v.bytes, v.length);
    return v;
}

QVariant variantAt(const char* p) {
    return MakeResultValue(readAt(p), [](auto&&... held) { return QVariant(std::move(held)...); });
}

} // namespace

/// A value of the row being packed, as its first pass found it.
struct PackedRows::Cell {
    int kind;
    int bytes; ///< its bytes after the kind (a length's and a text's)
    union {
        std::int64_t integer;
        double real;
        const void* data;
    };
    std::uint64_t length;
};

// A row of 8 columns needs no mark, one of 9 needs one, and one of 17 needs two, for the values 8
// and 16.
PackedRows::PackedRows(int columns)
    : columns_(columns), marks_(columns > 0 ? (columns - 1) / 8 : 0),
      firstTypes_(std::size_t(columns), 0), untyped_(columns), cells_(std::size_t(columns)) {}

PackedRows::~PackedRows() {
    for (const Chunk& c : chunks_)
        freeChunk(c);
}

void PackedRows::freeChunk(const Chunk& c) {
    if (c.mapped)
        munmap(c.data, c.size);
    else
        std::free(c.data);
}

// A row lies whole in one chunk, so a request larger than the usual chunk gets a chunk made to its
// size. The reference holds until chunks_ next changes.
PackedRows::Chunk& PackedRows::roomFor(std::size_t bytes) {
    if (!chunks_.empty() && chunks_.back().size - chunks_.back().used >= bytes)
        return chunks_.back();
    if (!chunks_.empty())
        finish();
    // finish has just trimmed the last chunk, so the growth is four times what that chunk kept, up
    // to kChunkBytes.
    const std::size_t next =
        chunks_.empty() ? kFirstChunkBytes : std::min(kChunkBytes, chunks_.back().size * std::size_t(4));
    const std::size_t size = std::max(next, bytes);
    if (size > 0xFFFFFFFFu)
        throw std::bad_alloc();
    // Done before the memory is taken, so that push_back can't throw and leave that memory without
    // an owner.
    chunks_.reserve(chunks_.size() + 1);
    if (size >= kChunkBytes) {
        // Its pages made in one call, rather than each faulted in as the rows reach it: a large
        // read writes every byte of memory the system has just handed over.
        const std::size_t mapped = pagesOf(size);
        void* data = mmap(nullptr, mapped, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (data == MAP_FAILED)
            throw std::bad_alloc();
        chunks_.push_back({static_cast<char*>(data), 0, std::uint32_t(mapped), true});
        return chunks_.back();
    }
    char* data = static_cast<char*>(std::malloc(size));
    if (!data)
        throw std::bad_alloc();
    chunks_.push_back({data, 0, std::uint32_t(size), false});
    return chunks_.back();
}

PackedRef PackedRows::append(const Statement& statement) {
    sqlite3_stmt* st = statement.stmt_;
    std::size_t bytes = std::size_t(marks_) * sizeof(std::uint16_t);
    for (int i = 0; i < columns_; ++i) {
        Cell& cell = cells_[std::size_t(i)];
        sqlite3_value* v = sqlite3_column_value(st, i);
        const int type = sqlite3_value_type(v);
        cell.bytes = 0;
        switch (type) {
        case SQLITE_INTEGER:
            cell.integer = sqlite3_value_int64(v);
            cell.kind = integerBytes(cell.integer);
            cell.bytes = cell.kind;
            break;
        case SQLITE_FLOAT:
            cell.kind = kReal;
            cell.real = sqlite3_value_double(v);
            cell.bytes = 8;
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            cell.data = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(v))
                                            : sqlite3_value_blob(v);
            if (!cell.data) {
                cell.kind = type == SQLITE_TEXT ? kNullText : kNullBlob;
                break;
            }
            cell.kind = type == SQLITE_TEXT ? kText : kBlob;
            // Asked after the pointer: sqlite3_value_text may convert the text to UTF-8, and the
            // count must be of the converted bytes.
            cell.length = std::uint64_t(sqlite3_value_bytes(v));
            cell.bytes = lengthBytes(cell.length) + int(cell.length);
            break;
        default:
            cell.kind = kNull;
        }
        // Once each column has a type, untyped_ is 0 and later rows pass this with one test.
        if (untyped_ > 0 && type != SQLITE_NULL && firstTypes_[std::size_t(i)] == 0) {
            firstTypes_[std::size_t(i)] = type;
            --untyped_;
        }
        bytes += 1 + std::size_t(cell.bytes);
    }
    Chunk& chunk = roomFor(bytes);
    char* const row = chunk.data + chunk.used;
    char* p = row + std::size_t(marks_) * sizeof(std::uint16_t);
    for (int i = 0; i < columns_; ++i) {
        if (i > 0 && i % 8 == 0) {
            const std::size_t at = std::size_t(p - row);
            // Counted from the row's start, marks included. A place of 65535 or more is stored as
            // kFarMark, and find then falls back to an earlier mark.
            const std::uint16_t mark = at < kFarMark ? std::uint16_t(at) : kFarMark;
            std::memcpy(row + std::size_t(i / 8 - 1) * sizeof mark, &mark, sizeof mark);
        }
        const Cell& cell = cells_[std::size_t(i)];
        *p++ = char(cell.kind);
        if (cell.kind == kText || cell.kind == kBlob) {
            p = writeLength(p, cell.length);
            std::memcpy(p, cell.data, std::size_t(cell.length));
            p += cell.length;
        } else if (cell.kind == kReal) {
            std::memcpy(p, &cell.real, 8);
            p += 8;
        } else if (cell.kind != kNull && cell.kind <= kLongestInteger) {
            // Lowest byte first, as many as the value needs.
            const auto u = std::uint64_t(cell.integer);
            for (int b = 0; b < cell.kind; ++b)
                *p++ = char((u >> (8 * b)) & 0xFF);
        }
    }
    const PackedRef ref{std::int32_t(chunks_.size() - 1), chunk.used};
    chunk.used += std::uint32_t(bytes);
    return ref;
}

void PackedRows::finish() {
    if (chunks_.empty())
        return;
    Chunk& last = chunks_.back();
    if (last.used == last.size)
        return;
    if (last.mapped) {
        // Only whole pages can be unmapped, and at least one is kept. The new size is what
        // freeChunk later unmaps.
        const std::size_t kept = pagesOf(std::max<std::size_t>(last.used, 1));
        if (kept < last.size) {
            munmap(last.data + kept, last.size - kept);
            last.size = std::uint32_t(kept);
        }
        return;
    }
    // A smaller one may move.
    if (void* data = std::realloc(last.data, std::max<std::size_t>(last.used, 1))) {
        last.data = static_cast<char*>(data);
        last.size = std::max<std::uint32_t>(last.used, 1);
    }
}

// The chunks change owner without a copy of their bytes: with 3 chunks here, chunk 0 of `other`
// becomes chunk 3 and the answer is 3. Both must have the same number of columns, since the moved
// rows are read with this one's marks_.
std::int32_t PackedRows::takeChunks(PackedRows&& other) {
    const auto moved = std::int32_t(chunks_.size());
    chunks_.insert(chunks_.end(), other.chunks_.begin(), other.chunks_.end());
    // Emptied so that the destructor of `other` does not free chunks held here now.
    other.chunks_.clear();
    for (std::size_t c = 0; c < firstTypes_.size() && untyped_ > 0; ++c)
        if (firstTypes_[c] == 0 && other.firstTypes_[c] != 0) {
            firstTypes_[c] = other.firstTypes_[c];
            --untyped_;
        }
    return moved;
}

// For column 19 the group is 2: the second mark leads to value 16, and three skips to 19. If that
// mark is far, the first is tried, which leads to value 8; with no usable mark the walk starts at
// value 0.
const char* PackedRows::find(const char* row, int column) const {
    int group = column / 8;
    std::uint16_t mark = kFarMark;
    while (group > 0) {
        std::memcpy(&mark, row + std::size_t(group - 1) * sizeof mark, sizeof mark);
        if (mark != kFarMark)
            break;
        --group;
    }
    const char* p = group > 0 ? row + mark : row + std::size_t(marks_) * sizeof(std::uint16_t);
    for (int c = group * 8; c < column; ++c)
        p = skip(p);
    return p;
}

QVariant PackedRows::value(PackedRef row, int column) const {
    if (row.isNull() || column < 0 || column >= columns_)
        return {};
    return variantAt(find(rowAt(row), column));
}

// One walk from the row's first value, each skip starting where the last ended, where a find for
// each column would pass values again. `row` must name a packed row.
QVector<QVariant> PackedRows::values(PackedRef row, int count) const {
    QVector<QVariant> out;
    out.reserve(std::max(count, 0));
    const char* p = rowAt(row) + std::size_t(marks_) * sizeof(std::uint16_t);
    for (int c = 0; c < count; ++c) {
        if (c < columns_) {
            out.push_back(variantAt(p));
            p = skip(p);
        } else {
            out.push_back(QVariant());
        }
    }
    return out;
}

// Sums the chunks' sizes, so room not yet filled counts too.
std::int64_t PackedRows::bytes() const {
    std::int64_t total = 0;
    for (const Chunk& c : chunks_)
        total += c.size;
    return total;
}

} // namespace arap::db

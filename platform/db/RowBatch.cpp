/*
 * Copies a statement's rows into flat arrays while SQLite is stepped, and makes QVariants of them
 * later. append fills columns_ cells a row and puts texts and blobs end to end in bytes_;
 * makeValues reads them back through CopiedValue and keeps a few recent texts of each column to
 * share. makeValues changes that record, so two threads must not make values from one batch at
 * once, nor one while append or clear runs.
 */
#include "platform/db/RowBatch.h"

#include "platform/db/Database.h"
#include "platform/db/ResultValue.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace arap::db {

/// A copied value as MakeResultValue reads it.
struct RowBatch::CopiedValue {
    const Cell& cell;
    const char* bytes; ///< the batch's bytes
    int type() const { return cell.type; }
    std::int64_t integer() const { return cell.integer; }
    double real() const { return cell.real; }
    const char* text() const {
        // A size of -1 stands for a null pointer, which must stay one. With a size of 0 bytes_ may
        // itself be empty, so a literal gives the non-null pointer an empty text needs.
        return cell.size < 0 ? nullptr : cell.size == 0 ? "" : bytes + cell.offset;
    }
    const char* blob() const { return text(); }
    int size() const { return cell.size; }
};

void RowBatch::append(const Statement& statement) {
    // The reader's own work beside SQLite's: the cells and the bytes of a batch keep their room
    // from one batch to the next, so a row is written in place, without a check of a vector's
    // growth for each value.
    sqlite3_stmt* st = statement.stmt_;
    if (rows_ == 0)
        columns_ = sqlite3_column_count(st);
    const std::size_t first = std::size_t(rows_) * columns_;
    if (cells_.size() < first + columns_)
        cells_.resize(std::max(cells_.size() * 2, first + columns_));
    Cell* cells = cells_.data() + first;
    for (int i = 0; i < columns_; ++i) {
        const SqliteResultValue value{sqlite3_column_value(st, i)};
        Cell& cell = cells[i];
        cell.type = value.type();
        cell.size = 0;
        switch (cell.type) {
        case SQLITE_INTEGER:
            cell.integer = value.integer();
            break;
        case SQLITE_FLOAT:
            cell.real = value.real();
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const char* bytes = cell.type == SQLITE_TEXT ? value.text() : value.blob();
            // A null pointer (a blob of no bytes) stays one: it makes a null array.
            cell.size = bytes ? value.size() : -1;
            // An offset rather than a pointer, since bytes_ may move when it grows.
            cell.offset = bytesUsed_;
            if (cell.size > 0) {
                if (bytes_.size() < bytesUsed_ + cell.size)
                    bytes_.resize(std::max(bytes_.size() * 2, bytesUsed_ + cell.size));
                std::memcpy(bytes_.data() + bytesUsed_, bytes, std::size_t(cell.size));
                bytesUsed_ += std::size_t(cell.size);
            }
            break;
        }
        default:
            break;
        }
    }
    // Counted last, so that a resize that throws leaves the row out of the batch.
    ++rows_;
}

void RowBatch::makeValues(int row, QVariant* values) {
    if (madeTexts_.empty()) {
        madeTexts_.resize(std::size_t(columns_) * kMadeTexts);
        misses_.assign(columns_, 0);
        nextMadeText_.assign(columns_, 0);
    }
    const Cell* cells = cells_.data() + std::size_t(row) * columns_;
    // How many values stand built, so that a failure destroys just those.
    int made = 0;
    try {
        for (; made < columns_; ++made) {
            const Cell& cell = cells[made];
            // An empty text has no block to share.
            if (cell.type == SQLITE_TEXT && cell.size > 0 && misses_[made] < kMissesToGiveUp)
                new (values + made) QVariant(textValue(made, cell));
            else
                MakeResultValue(CopiedValue{cell, bytes_.data()}, [&](auto&&... held) {
                    new (values + made) QVariant(std::move(held)...);
                });
        }
    } catch (...) {
        std::destroy_n(values, made);
        throw;
    }
}

// Compares the bytes with the column's kept texts, by size first. On a miss the text takes the
// next place in turn: after four different texts the fifth replaces the first. The reference holds
// until its place is reused, so makeValues copies it at once.
const QVariant& RowBatch::textValue(int column, const Cell& cell) {
    MadeText* made = madeTexts_.data() + std::size_t(column) * kMadeTexts;
    const char* bytes = bytes_.data();
    for (int k = 0; k < kMadeTexts; ++k)
        if (made[k].size == cell.size &&
            std::memcmp(bytes + made[k].offset, bytes + cell.offset, std::size_t(cell.size)) == 0) {
            misses_[column] = 0;
            return made[k].value;
        }
    ++misses_[column];
    MadeText& next = made[nextMadeText_[column]];
    nextMadeText_[column] = (nextMadeText_[column] + 1) % kMadeTexts;
    next.size = cell.size;
    next.offset = cell.offset;
    next.value = MakeResultValue(CopiedValue{cell, bytes},
                                 [](auto&&... held) { return QVariant(std::move(held)...); });
    return next.value;
}

void RowBatch::clear() {
    bytesUsed_ = 0;
    rows_ = 0;
    // The kept texts are known by offsets into bytes_, which the next rows overwrite. Emptying
    // them also makes makeValues start the misses afresh, so a column that gave up is looked up
    // again.
    madeTexts_.clear();
}

} // namespace arap::db

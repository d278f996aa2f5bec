#include "platform/db/RowBatch.h"

#include "platform/db/Database.h"
#include "platform/db/ResultValue.h"

namespace arap::db {

/// A copied value as MakeResultValue reads it.
struct RowBatch::CopiedValue {
    const Cell& cell;
    const char* bytes; ///< the batch's bytes
    int type() const { return cell.type; }
    std::int64_t integer() const { return cell.integer; }
    double real() const { return cell.real; }
    const char* text() const {
        return cell.size < 0 ? nullptr : cell.size == 0 ? "" : bytes + cell.offset;
    }
    const char* blob() const { return text(); }
    int size() const { return cell.size; }
};

void RowBatch::append(const Statement& statement) {
    sqlite3_stmt* st = statement.stmt_;
    columns_ = sqlite3_column_count(st);
    for (int i = 0; i < columns_; ++i) {
        const SqliteResultValue value{sqlite3_column_value(st, i)};
        Cell& cell = cells_.emplace_back();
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
            cell.offset = bytes_.size();
            if (cell.size > 0)
                bytes_.insert(bytes_.end(), bytes, bytes + cell.size);
            break;
        }
        default:
            break;
        }
    }
    ++rows_;
}

void RowBatch::appendValues(int row, QVector<QVariant>& values) const {
    values.reserve(values.size() + columns_);
    const Cell* cells = cells_.data() + std::size_t(row) * columns_;
    for (int i = 0; i < columns_; ++i)
        AppendResultValue(CopiedValue{cells[i], bytes_.data()}, values);
}

void RowBatch::clear() {
    cells_.clear();
    bytes_.clear();
    rows_ = 0;
}

} // namespace arap::db

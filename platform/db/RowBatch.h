#pragma once
#include <QVariant>
#include <QVector>
#include <cstdint>
#include <vector>

namespace arap::db {

class Statement;

/// Rows of a statement's result copied as the database holds their values (numbers as they are,
/// texts and blobs as their bytes), to be made into the program's values later, on any thread:
/// a reader of many rows steps on while another thread makes them.
class RowBatch {
public:
    /// Copies every column of the current row of `statement`.
    void append(const Statement& statement);
    int rowCount() const { return rows_; }
    /// Appends the values of row `row` to `values`, each as Statement::value gives it.
    void appendValues(int row, QVector<QVariant>& values) const;
    /// Empties the batch, keeping its memory for the next rows.
    void clear();

private:
    struct Cell {
        int type; ///< SQLite's fundamental type
        int size; ///< a text's or a blob's bytes; -1 where SQLite gave no pointer
        union {
            std::int64_t integer;
            double real;
            std::size_t offset; ///< where a text's or a blob's bytes begin in bytes_
        };
    };
    struct CopiedValue;
    std::vector<Cell> cells_;
    std::vector<char> bytes_;
    int columns_ = 0;
    int rows_ = 0;
};

} // namespace arap::db

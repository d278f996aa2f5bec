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
    /// Makes the values of row `row` in `cells`, room for its columns' values not made yet,
    /// each as Statement::value gives it; a failure leaves none made. A text equal to one of
    /// the last few of its column made from this batch shares that one's characters: a column
    /// of few texts (an operator, an event, a day) makes each once a batch, where each of its
    /// rows would take a conversion and a block of its own.
    void makeValues(int row, QVariant* cells);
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
    /// A text made from this batch, found again by its bytes.
    struct MadeText {
        int size = -1; ///< its bytes; -1 for none
        std::size_t offset = 0;
        QVariant value;
    };
    /// How many texts of each column are kept to be found again.
    static constexpr int kMadeTexts = 4;
    /// The misses in a row after which a column's texts are no longer looked for in this batch:
    /// a column of texts that never come again (codes, keys) then costs no look-up.
    static constexpr int kMissesToGiveUp = 32;
    /// The value of the text `cell` of column `column`, made or found again.
    const QVariant& textValue(int column, const Cell& cell);
    std::vector<Cell> cells_; ///< the rows' cells, columns_ a row; room past them kept
    std::vector<char> bytes_; ///< the texts' and blobs' bytes, bytesUsed_ of them; room kept
    std::size_t bytesUsed_ = 0;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<MadeText> madeTexts_; ///< kMadeTexts a column, for the rows made so far
    std::vector<int> misses_;         ///< a column's misses in a row; past the bound it gave up
    std::vector<int> nextMadeText_;   ///< the place of a column's next text kept
};

} // namespace arap::db

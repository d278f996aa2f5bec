#pragma once
#include <QVariant>
#include <QVector>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace arap {

/// The arrays of values for the rows of a table built one row at a time on this thread (a
/// partner's open bills made into the lines of a receipt, each line's values set before it is
/// appended): each take() answers an array of `fields` null values. The arrays this thread kept
/// from its last tables (SpareRows, MemTable.h) come first. Past those, once the table has
/// grown large, a thread beside makes the arrays ahead of the builder: a new array's memory is
/// handed over by the system a page at a time, each page faulted in on first use, and over tens
/// of thousands of rows that is a cost of the order of building them, which the builder then no
/// longer bears. The thread makes a bounded number ahead, and what it made but the table did
/// not take is freed once the table is built. Not shared between threads.
class RowArrays {
public:
    /// The arrays a table takes on its own thread before the one beside starts.
    static constexpr int kBeforeAhead = 2048;
    /// The arrays the thread beside makes in one batch, and the batches it keeps ready at most.
    static constexpr int kBatch = 512;
    static constexpr int kReadyBatches = 8;

    explicit RowArrays(int fields) : fields_(fields) {}
    RowArrays(const RowArrays&) = delete;
    RowArrays& operator=(const RowArrays&) = delete;
    /// Stops the thread beside and frees the arrays it made that were not taken.
    ~RowArrays();

    /// An array of the table's `fields` null values, to fill and append as a row.
    QVector<QVariant> take();

private:
    using Batch = std::vector<QVector<QVariant>>;
    /// The thread beside: batches of arrays, until stopped.
    void makeAhead();
    /// The next batch ready, if the thread beside has one (never waits for it).
    bool nextBatch();

    const int fields_;
    int taken_ = 0;
    /// The batch being taken from, from its end.
    Batch current_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Batch> ready_;
    bool stop_ = false;
    bool started_ = false;
    std::thread ahead_;
};

} // namespace arap

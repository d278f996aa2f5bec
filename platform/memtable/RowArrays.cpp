#include "platform/memtable/RowArrays.h"

#include "platform/memtable/MemTable.h"

#include <exception>
#include <system_error>
#include <utility>

namespace arap {

RowArrays::~RowArrays() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (ahead_.joinable())
        ahead_.join();
}

QVector<QVariant> RowArrays::take() {
    ++taken_;
    if (SpareRows::keptBytes() > 0)
        return SpareRows::take(fields_);
    if (!started_ && taken_ > kBeforeAhead) {
        started_ = true;
        try {
            ahead_ = std::thread([this] { makeAhead(); });
        } catch (const std::system_error&) {
            // No thread to be had: the arrays are made here, as for a small table.
        }
    }
    if (current_.empty() && !nextBatch())
        return QVector<QVariant>(fields_);
    QVector<QVariant> values = std::move(current_.back());
    current_.pop_back();
    // The next array was written last on the thread beside, so its lines lie in another core's
    // cache: they are asked for now, while this row is filled, rather than one by one as the
    // next row's values are set.
    if (!current_.empty()) {
        const char* next = reinterpret_cast<const char*>(current_.back().constData());
        const char* const end = next + std::size_t(fields_) * sizeof(QVariant);
        for (const char* at = next - sizeof(QArrayData); at < end; at += 64)
            __builtin_prefetch(at, 1, 3);
    }
    return values;
}

bool RowArrays::nextBatch() {
    {
        std::lock_guard lock(mutex_);
        if (ready_.empty())
            return false;
        current_ = std::move(ready_.front());
        ready_.pop_front();
    }
    changed_.notify_all();
    return true;
}

void RowArrays::makeAhead() {
    try {
        for (;;) {
            Batch batch;
            batch.reserve(kBatch);
            for (int i = 0; i < kBatch; ++i)
                batch.emplace_back(fields_);
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stop_ || ready_.size() < kReadyBatches; });
            if (stop_)
                return;
            ready_.push_back(std::move(batch));
        }
    } catch (const std::exception&) {
        // Out of memory here: the builder makes the rest of its arrays itself.
    }
}

} // namespace arap

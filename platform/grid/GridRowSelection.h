#pragma once
#include <QVector>
#include <algorithm>

namespace arap {

/// The selected (ticked) rows of a grid: one byte per table row and a count, so that ticking,
/// testing, ticking all and clearing stay cheap on 100,000 rows.
class GridRowSelection {
public:
    /// Forgets every mark and sizes the selection for `rows` rows.
    void reset(int rows) {
        flags_.fill(0, rows);
        count_ = 0;
    }
    int size() const { return int(flags_.size()); }
    int count() const { return count_; }
    bool contains(int row) const { return row >= 0 && row < flags_.size() && flags_[row]; }
    /// Marks or unmarks a row; false when nothing changed.
    bool set(int row, bool selected) {
        if (row < 0 || row >= flags_.size() || contains(row) == selected)
            return false;
        flags_[row] = selected ? 1 : 0;
        count_ += selected ? 1 : -1;
        return true;
    }
    void setAll(bool selected) {
        std::fill(flags_.begin(), flags_.end(), quint8(selected ? 1 : 0));
        count_ = selected ? size() : 0;
    }
    void appendRow() { flags_.push_back(0); }
    /// Drops a row; the rows after it move up by one.
    void removeRow(int row) {
        if (row < 0 || row >= flags_.size())
            return;
        if (flags_[row])
            --count_;
        flags_.remove(row);
    }

private:
    QVector<quint8> flags_;
    int count_ = 0;
};

} // namespace arap

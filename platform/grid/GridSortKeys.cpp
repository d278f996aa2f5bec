/*
 * Orders field values by kind first, then by number or by collated text. The one-off text
 * comparisons and the precomputed keys both take their collator from sortCollator, so grouping and
 * sorting follow the same rule.
 */
#include "platform/grid/GridSortKeys.h"

#include "platform/grid/DisplayFormat.h"
#include "platform/memtable/MemTable.h"

#include <QCollator>
#include <QLocale>

namespace arap {

namespace {
QCollator sortCollator() {
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}
} // namespace

int CompareSortText(const QString& a, const QString& b) {
    if (a == b)
        return 0;
    // Built once per thread and reused, as setting up a collator costs far more than one
    // comparison.
    thread_local const QCollator collator = sortCollator();
    return collator.compare(a, b);
}

bool SameSortText(const QString& a, const QString& b) {
    return CompareSortText(a, b) == 0;
}

GridSortKeys::GridSortKeys(const MemTable& table, int field) {
    const int n = table.rowCount();
    kind_.resize(n);
    number_.resize(n);
    textIndex_.fill(-1, n);
    const QCollator collator = sortCollator();
    for (int r = 0; r < n; ++r) {
        // A negative field makes every row null, so all rows compare as equal.
        const QVariant v = field >= 0 ? table.value(r, field) : QVariant();
        if (!v.isValid() || v.isNull()) {
            kind_[r] = 0;
        } else if (IsNumericValue(v)) {
            kind_[r] = 1;
            number_[r] = v.toDouble();
        } else {
            kind_[r] = 2;
            // Taken before the push, so it is the index of the key added next; rows without text
            // keep -1.
            textIndex_[r] = int(texts_.size());
            texts_.push_back(collator.sortKey(v.toString()));
        }
    }
}

int GridSortKeys::compare(int a, int b) const {
    if (kind_[a] != kind_[b])
        return kind_[a] < kind_[b] ? -1 : 1;
    switch (kind_[a]) {
    case 1:
        return number_[a] < number_[b] ? -1 : (number_[a] > number_[b] ? 1 : 0);
    case 2:
        return texts_[size_t(textIndex_[a])].compare(texts_[size_t(textIndex_[b])]);
    default:
        return 0;
    }
}

} // namespace arap

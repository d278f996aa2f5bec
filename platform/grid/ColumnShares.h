#pragma once
#include <QVector>

namespace arap {

/// The widths of columns that share a view `available` pixels wide by what their cells need,
/// `needs` (one for each column shown, in order): where they all fit, each gets its need and the
/// room left over in proportion to it; where they do not, the columns that need no more than an
/// even share of what the others leave keep their need, and the others share the rest evenly
/// (their texts wrap), so no column that needs little takes room from one that needs much. The
/// widths add up to `available` (to the needs where it is not positive).
QVector<int> ShareWidthsByNeeds(const QVector<int>& needs, int available);

} // namespace arap

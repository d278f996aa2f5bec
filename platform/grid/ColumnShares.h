#pragma once
#include <QVector>

#include <optional>

namespace arap {

/// The widths of columns that share a view `available` pixels wide by what their cells need,
/// `needs` (one for each column shown, in order): where they all fit, each gets its need and the
/// room left over in proportion to it; where they do not, the columns that need no more than an
/// even share of what the others leave keep their need, and the others share the rest evenly
/// (their texts wrap), so no column that needs little takes room from one that needs much. The
/// widths add up to `available` (to the needs where it is not positive).
QVector<int> ShareWidthsByNeeds(const QVector<int>& needs, int available);

/// The widths of columns that share a view `available` pixels wide in proportion to `parts`
/// (the widths their specs give), what the rounding leaves to the widest; all 0 where there is
/// no room or no part.
QVector<int> ShareWidthsInProportion(const QVector<int>& parts, int available);

/// How columns share a view's width: ShareWidthsByNeeds or ShareWidthsInProportion.
using WidthShareRule = QVector<int> (*)(const QVector<int>& parts, int available);

/// The widths `share` gives columns of `parts` in a view `available` pixels wide, but none
/// narrower than its `leasts` (0: no least): a column its share leaves narrower takes its least,
/// and the others share what is left by the same rule, so that a code keeps its one line while
/// the texts beside it give up room. None where the leasts alone pass `available`: the view
/// cannot hold the columns side by side.
std::optional<QVector<int>> ShareWidthsEachAtLeast(WidthShareRule share, const QVector<int>& parts,
                                                   const QVector<int>& leasts, int available);

} // namespace arap

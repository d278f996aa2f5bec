#pragma once
#include <functional>

class QAbstractScrollArea;
class QWidget;

namespace arap {

/// How ScrollIntoView treats a widget that an area cannot show whole.
enum class SightRule {
    /// The box a refusal names: where it is larger than an area, that area shows its start.
    Whole,
    /// The widget the keys moved to: where it is larger than an area, that area moves only when
    /// none of it shows, to its start; a list or a grid moves an area only when less than half
    /// of it shows (its own scrolling shows its rows).
    Keys,
};

/// Scrolls each area that holds `box` (a dialog's scroller, a window's scrolling part, the main
/// window's area, a panel that scrolls; never a list's own rows), the innermost first and out to
/// `outermost` where given, so that the box comes whole into sight, or as `rule` says where it
/// cannot or need not: an outer area brings into sight only what the inner ones show of it.
/// Nothing for null.
void ScrollIntoView(QWidget* box, SightRule rule, const QAbstractScrollArea* outermost = nullptr);

/// Has `area` follow the keys inside `window` from now on: each time the keys move from one
/// widget of `window` to one that `area` scrolls, once the window's layout has placed it and
/// while the keys stayed there since, the area brings it into sight (ScrollIntoView,
/// SightRule::Keys). Keys
/// that enter the window (its tab brought to the front) find it where it was left, and keys that
/// pass a box on the way to another (lent to a wait box as the window loads) move nothing.
/// `applies`, where given, says whether the area follows them now. Ends with `window`.
void FollowKeysInside(QAbstractScrollArea& area, QWidget& window,
                      std::function<bool()> applies = {});

} // namespace arap

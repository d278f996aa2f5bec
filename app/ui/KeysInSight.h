#pragma once
#include <functional>

class QAbstractScrollArea;
class QWidget;

namespace arap {

/// Scrolls the areas that hold `focused`, from the innermost out to `outermost` (a window's
/// scrolling part, the main window's area; never a list's own rows), so that it shows in each:
/// a box or a button whole, a list or a grid only when less than half of it shows (its own
/// scrolling shows its rows). Where it is larger than an area, that area moves only when none
/// of it shows, to its start.
void BringKeysIntoSight(QWidget& focused, QAbstractScrollArea& outermost);

/// Has `area` follow the keys inside `window` from now on: each time the keys move from one
/// widget of `window` to one that `area` scrolls, once the window's layout has placed it and
/// while the keys stayed there since, the area brings it into sight (BringKeysIntoSight). Keys
/// that enter the window (its tab brought to the front) find it where it was left, and keys that
/// pass a box on the way to another (lent to a wait box as the window loads) move nothing.
/// `applies`, where given, says whether the area follows them now. Ends with `window`.
void FollowKeysInside(QAbstractScrollArea& area, QWidget& window,
                      std::function<bool()> applies = {});

} // namespace arap

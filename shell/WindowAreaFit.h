#pragma once

class QMdiSubWindow;

namespace arap {

/// Keeps the window that `frame` holds usable in its window area at any size of the main
/// window. The window's least size is the one it asked for before it was added, cut to what the
/// area shows, but never below what its layout needs: a grid that may shrink gives up height
/// first. Whatever the layout cannot give up, the area scrolls to (its scroll bars show as
/// needed). Follows the area's size and the window's layout from then on. GUI thread.
void FitIntoWindowArea(QMdiSubWindow& frame);

} // namespace arap

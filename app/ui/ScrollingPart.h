#pragma once
#include <QScrollArea>

namespace arap {

/// The least width of `area`: its widget's least width with a vertical scroll bar beside it and
/// the area's frame, so that the widget keeps its width whenever it scrolls and the area never
/// scrolls across.
int ScrollingWidth(const QScrollArea& area);

/// The part of a window that scrolls where the window is lower than the part's layout needs,
/// while the window's parts around it stay in sight: a bill's title above its header, its lines
/// and buttons below, a report's command button under its conditions. Its widgets are children
/// of `contents()`, whose layout they are placed in; where there is room they take all of it (a
/// grid among them grows). It asks for the width its contents need with a scroll bar beside them
/// (ScrollingWidth), so that it never scrolls across, and for no more height than a scroll bar's;
/// it takes no focus of its own and follows the keys inside `window` as the window area does (only
/// a box the keys stay in moves it: FollowKeysInside). A part made to scroll `across` too asks for
/// no width of its own, for a window narrower than its contents need (a dialog on a small screen).
class ScrollingPart : public QScrollArea {
public:
    ScrollingPart(QWidget& window, QWidget* parent, bool across = false);

    QWidget* contents() const { return widget(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    /// Tab moves the keys as everywhere; the keys' follower, not Qt's margins, brings the box
    /// that takes them into sight.
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const bool across_;
};

} // namespace arap

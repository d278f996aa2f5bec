#pragma once
#include <QMargins>
#include <QPoint>
#include <QSize>

class QWidget;

namespace arap {

/// What the desktop draws around `window` (title bar, borders): its own frame once it shows,
/// else its owner window's, which the same desktop frames alike; nothing without a desktop.
QSize FrameExtentOf(const QWidget& window);

/// The desktop's frame around `window`, side by side: its own once the desktop has framed it,
/// else its owner window's, which the same desktop frames alike; nothing for a window without a
/// frame or without a desktop.
QMargins FrameMarginsOf(const QWidget& window);

/// The room the screen `window` shows on gives its own area: the work area (the screen without
/// panels and docks) less the desktop's `frame`. Invalid when no screen is known.
QSize RoomOnScreen(const QWidget& window, QSize frame);

/// `topLeft` for `window` in the desktop's `frame`, moved as little as keeps the frame inside the
/// work area (where it is larger, its top left corner stays inside).
QPoint KeptInWorkArea(QPoint topLeft, const QWidget& window, QSize frame);

/// `size` cut to the room the screen `window` shows on gives its own area: the work area (the
/// screen without panels and docks) less the frame the desktop draws around the window (its own
/// once it shows, else its owner window's); unchanged when no screen is known.
QSize CappedToWorkArea(const QSize& size, const QWidget& window);

/// The size of a window's own area that makes its outer size `outer`, the desktop's frame
/// (`frame`: title bar and borders) included, cut to what a work area of `workArea` leaves for
/// it. Pure.
QSize InnerSizeForOuter(const QSize& outer, const QSize& frame, const QSize& workArea);

/// InnerSizeForOuter for `window` on the screen it shows on, with the frame the desktop draws
/// around it (its own once it shows, else its owner window's; none without a desktop). A window
/// with a least outer size (the main window's 835 x 500) takes this as its minimum once its
/// frame is known. GUI thread.
QSize WindowSizeForOuter(const QSize& outer, const QWidget& window);

/// Moves `window` so that the centre of its frame lies on the centre of `over`'s window's frame
/// (of the screen's work area when `over` is null, and of its screen's work area when `over`'s
/// window is maximised), whatever owns `window`, also before the desktop has framed it. The one
/// routine for every window the program centres.
void CentreOverWindow(QWidget& window, const QWidget* over);

/// On a sizeable window's first show: three quarters of the work area (never below the
/// window's minimum nor `least`, never beyond the room the work area gives it), centred over the
/// window's owner, or over the work area for a window without one.
void FitToWorkArea(QWidget& window, QSize least = {});

} // namespace arap

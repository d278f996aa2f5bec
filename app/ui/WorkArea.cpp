#include "app/ui/WorkArea.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace arap {

namespace {
/// The work area of the screen `window` shows on: its own screen once it has one, else its
/// owner's (a dialog opens over its owner), else the primary screen.
QRect workAreaOf(const QWidget& window) {
    const QWidget* placed = &window;
    if (!window.windowHandle() && window.parentWidget())
        placed = window.parentWidget()->window();
    const QScreen* screen = placed->screen() ? placed->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

/// `topLeft` of a frame of `outer` size moved as little as keeps it inside `area` (its top left
/// corner inside where it is larger); unmoved without an area.
QPoint keptIn(const QRect& area, QPoint topLeft, QSize outer) {
    if (area.isEmpty())
        return topLeft;
    return {std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - outer.width())),
            std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - outer.height()))};
}

QSize roomOnScreen(const QWidget& window) {
    return RoomOnScreen(window, FrameExtentOf(window));
}
} // namespace

QSize FrameExtentOf(const QWidget& window) {
    const QWidget* framed = &window;
    if (!window.isVisible() && window.parentWidget())
        framed = window.parentWidget()->window();
    if (!framed->isVisible())
        return QSize(0, 0);
    return (framed->frameGeometry().size() - framed->size()).expandedTo({0, 0});
}

QMargins FrameMarginsOf(const QWidget& window) {
    if (window.windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    const QWidget* framed = &window;
    // A window the desktop has not framed yet (hidden, or shown a moment ago) will have its
    // owner's frame. So will one whose frame, as Qt took it, does not enclose it: Qt may take a
    // passing size of the desktop's parent window (1 x 1 as the desktop makes it) for the frame,
    // and keeps it.
    const QRect own = window.frameGeometry();
    if ((!window.isVisible() || own == window.geometry() || !own.contains(window.geometry())) &&
        window.parentWidget())
        framed = window.parentWidget()->window();
    if (!framed->isVisible())
        return {};
    const QRect outer = framed->frameGeometry();
    const QRect inner = framed->geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

QSize RoomOnScreen(const QWidget& window, QSize frame) {
    const QRect area = workAreaOf(window);
    if (area.isEmpty())
        return QSize();
    return (area.size() - frame).expandedTo({0, 0});
}

QPoint KeptInWorkArea(QPoint topLeft, const QWidget& window, QSize frame) {
    return keptIn(workAreaOf(window), topLeft, window.size() + frame);
}

QSize InnerSizeForOuter(const QSize& outer, const QSize& frame, const QSize& workArea) {
    const QSize inner = (outer - frame).expandedTo({0, 0});
    return workArea.isValid() ? inner.boundedTo((workArea - frame).expandedTo({0, 0})) : inner;
}

QSize WindowSizeForOuter(const QSize& outer, const QWidget& window) {
    const QRect area = workAreaOf(window);
    return InnerSizeForOuter(outer, FrameExtentOf(window), area.isEmpty() ? QSize() : area.size());
}

QSize CappedToWorkArea(const QSize& size, const QWidget& window) {
    const QSize room = roomOnScreen(window);
    return room.isValid() ? size.boundedTo(room) : size;
}

void CentreOverWindow(QWidget& window, const QWidget* over) {
    const QWidget* host = over ? over->window() : nullptr;
    // The window goes onto the screen of the window it is centred over, which it may not stand
    // on yet as it shows.
    QScreen* screen = host ? host->screen() : nullptr;
    const QRect area = screen ? screen->availableGeometry() : workAreaOf(window);
    QRect around = host ? host->frameGeometry() : area;
    // A maximised window fills its screen's work area even before the desktop has given it that
    // size (the main window at start-up, when the first windows open over it).
    if (host && host->isMaximized() && screen)
        around = area;
    if (around.isEmpty())
        return;
    const QMargins frame = FrameMarginsOf(window);
    const QRect outer(QPoint(), window.size().grownBy(frame));
    // A window larger than the one it is centred over (or over one not yet placed) would reach
    // past the screen's edges: keep it inside the work area, its frame included.
    const QPoint corner = keptIn(area, around.center() - outer.center(), outer.size());
    if (screen && window.windowHandle() && window.windowHandle()->screen() != screen)
        window.windowHandle()->setScreen(screen);
    // The window's own area is placed, never its frame by a move: Qt puts a frame it does not
    // know yet where its own guess of it says, and the title bar above the window outweighs the
    // border below it, which a frame's size alone does not tell.
    window.setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), window.size()));
}

void FitToWorkArea(QWidget& window, QSize least) {
    const QRect area = workAreaOf(window);
    if (area.isEmpty())
        return;
    const QSize wanted(area.width() / 4 * 3, area.height() / 4 * 3);
    window.resize(
        wanted.expandedTo(window.minimumSize()).expandedTo(least).boundedTo(roomOnScreen(window)));
    CentreOverWindow(window, window.parentWidget());
}

} // namespace arap

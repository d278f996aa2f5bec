#include "shell/WindowAreaFit.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>

namespace arap {

namespace {

/// Watches the area's size, the window's layout, the keyboard focus and the windows the area turns
/// to: sets the window's least size anew, scrolls the area to the box that takes the keys, and
/// shows the window from its start when the area turns to it.
class WindowAreaFit : public QObject {
public:
    WindowAreaFit(QMdiSubWindow& frame, QWidget& window, QMdiArea& area)
        : QObject(&frame), frame_(&frame), window_(&window), area_(&area),
          asked_(window.minimumSize()) {
        area.viewport()->installEventFilter(this);
        window.installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
            ++focusMoves_;
            // Only a move inside the window: one that enters it (its tab brought to the front)
            // finds the window where it was left.
            if (!old || !now || !window_ || !window_->isAncestorOf(old))
                return;
            // Once the window's layout has placed the box, and only while the keys stayed there
            // since: keys that left the box and came back (lent to a wait box as the window
            // loads) only passed through it.
            QMetaObject::invokeMethod(
                this,
                [this, focused = QPointer<QWidget>(now), move = focusMoves_] {
                    if (move == focusMoves_)
                        showFocused(focused);
                },
                Qt::QueuedConnection);
        });
        // The main window's own deactivation leaves the area without an active window, and its
        // activation gives the same window back: only a window the area turns to from another one
        // is shown anew.
        connect(&area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* now) {
            if (!now)
                return;
            const bool shownAnew = now == frame_ && !active_;
            active_ = now == frame_;
            if (shownAnew)
                showFromItsStart();
        });
        fit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The area's size reaches this filter before the area resizes the windows it holds.
        if ((area_ && watched == area_->viewport() && event->type() == QEvent::Resize) ||
            (watched == window_ && event->type() == QEvent::LayoutRequest))
            fit();
        return QObject::eventFilter(watched, event);
    }

private:
    void fit() {
        if (!frame_ || !window_ || !area_)
            return;
        const QMargins margins = frame_->contentsMargins();
        const QSize frameExtra(margins.left() + margins.right(), margins.top() + margins.bottom());
        const QSize needed = window_->minimumSizeHint().expandedTo({0, 0});
        // The room the area shows, less a scroll bar in each direction where the layout needs
        // more than the area: judged from the area without bars, so the outcome does not depend
        // on which bars happen to show now.
        const QSize whole = area_->maximumViewportSize() - frameExtra;
        const int barWidth = area_->verticalScrollBar()->sizeHint().width();
        const int barHeight = area_->horizontalScrollBar()->sizeHint().height();
        bool across = needed.width() > whole.width();
        bool down = needed.height() > whole.height() - (across ? barHeight : 0);
        across = needed.width() > whole.width() - (down ? barWidth : 0);
        down = needed.height() > whole.height() - (across ? barHeight : 0);
        const QSize room(whole.width() - (down ? barWidth : 0),
                         whole.height() - (across ? barHeight : 0));
        // A least size below the layout's would squeeze the controls over one another.
        const QSize least = asked_.boundedTo(room.expandedTo({0, 0})).expandedTo(needed);
        if (window_->minimumSize() != least)
            window_->setMinimumSize(least);
        // The area sizes a maximised window to its own size, bars or not, and not again once its
        // bars show: the window takes the room left beside them after the area is done.
        room_ = room + frameExtra;
        if (!settling_) {
            settling_ = true;
            QMetaObject::invokeMethod(this, &WindowAreaFit::settle, Qt::QueuedConnection);
        }
    }

    /// The window shown anew starts at its top left corner, whatever the area was scrolled to for
    /// the window shown before it, and whole where it fits.
    void showFromItsStart() {
        area_->horizontalScrollBar()->setValue(0);
        area_->verticalScrollBar()->setValue(0);
        fit();
    }

    void settle() {
        settling_ = false;
        if (!frame_ || !frame_->isMaximized())
            return;
        const QSize size = room_.expandedTo(frame_->minimumSizeHint());
        if (frame_->size() != size)
            frame_->resize(size);
    }

    /// Scrolls the area so that `focused`, when it is in this window and still has the keys,
    /// shows: a box or a button whole, a list or a grid when less than half of it shows (its own
    /// scrolling shows its rows). Where it is larger than the area, the area moves that way only
    /// when none of it shows, to its start.
    void showFocused(QWidget* focused) {
        // A box that had the keys only on the way to another (a window placing its first focus)
        // moves nothing.
        if (!focused || focused != QApplication::focusWidget() || !window_ || !area_ ||
            !window_->isAncestorOf(focused) || area_->activeSubWindow() != frame_)
            return;
        QWidget* viewport = area_->viewport();
        const QRect at(focused->mapTo(viewport, QPoint(0, 0)), focused->size());
        const QRect shown = at.intersected(viewport->rect());
        if (qobject_cast<QAbstractScrollArea*>(focused) &&
            2 * qint64(shown.width()) * shown.height() >= qint64(at.width()) * at.height())
            return;
        auto follow = [](QScrollBar* bar, int low, int high, int room) {
            if (high - low + 1 > room) {
                if (high < 0 || low >= room)
                    bar->setValue(bar->value() + low);
            } else if (high >= room) {
                bar->setValue(bar->value() + high - room + 1);
            } else if (low < 0) {
                bar->setValue(bar->value() + low);
            }
        };
        follow(area_->verticalScrollBar(), at.top(), at.bottom(), viewport->height());
        follow(area_->horizontalScrollBar(), at.left(), at.right(), viewport->width());
    }

    QPointer<QMdiSubWindow> frame_;
    QPointer<QWidget> window_;
    QPointer<QMdiArea> area_;
    const QSize asked_;
    /// The frame's size when maximised, as the last fit found it.
    QSize room_;
    bool settling_ = false;
    /// Whether this window was the one the area turned to last.
    bool active_ = false;
    /// Focus changes in the application so far.
    quint64 focusMoves_ = 0;
};

} // namespace

void FitIntoWindowArea(QMdiSubWindow& frame) {
    QWidget* window = frame.widget();
    QMdiArea* area = frame.mdiArea();
    if (!window || !area)
        return;
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The area maximises a window where it is scrolled to: a new one opens at its top left.
    area->horizontalScrollBar()->setValue(0);
    area->verticalScrollBar()->setValue(0);
    new WindowAreaFit(frame, *window, *area);
}

} // namespace arap

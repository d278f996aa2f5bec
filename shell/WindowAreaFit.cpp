#include "shell/WindowAreaFit.h"

#include "app/ui/KeysInSight.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>

namespace arap {

namespace {

/// Watches the area's size, the window's layout and the windows the area turns to: sets the
/// window's least size anew, and shows the window from its start when the area turns to it. The
/// area follows the keys inside the window.
class WindowAreaFit : public QObject {
public:
    WindowAreaFit(QMdiSubWindow& frame, QWidget& window, QMdiArea& area)
        : QObject(&frame), frame_(&frame), window_(&window), area_(&area),
          asked_(window.minimumSize()) {
        area.viewport()->installEventFilter(this);
        window.installEventFilter(this);
        FollowKeysInside(area, window,
                         [frame = QPointer<QObject>(&frame), area = QPointer<QObject>(&area)] {
                             auto* shown = qobject_cast<QMdiArea*>(area.data());
                             return shown && frame && shown->activeSubWindow() == frame;
                         });
        // The main window's own deactivation leaves the area without an active window, and its
        // activation gives the same window back: only a window the area turns to from another one
        // is shown anew.
        connect(&area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* now) {
            if (!now)
                return;
            const bool shownAnew = now == this->frame() && !active_;
            active_ = now == this->frame();
            if (shownAnew)
                showFromItsStart();
        });
        fit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The area's size reaches this filter before the area resizes the windows it holds.
        QMdiArea* area = this->area();
        if ((area && watched == area->viewport() && event->type() == QEvent::Resize) ||
            (watched == window_ && event->type() == QEvent::LayoutRequest))
            fit();
        return QObject::eventFilter(watched, event);
    }

private:
    void fit() {
        QMdiSubWindow* frame = this->frame();
        QMdiArea* area = this->area();
        if (!frame || !window_ || !area)
            return;
        const QMargins margins = frame->contentsMargins();
        const QSize frameExtra(margins.left() + margins.right(), margins.top() + margins.bottom());
        const QSize needed = window_->minimumSizeHint().expandedTo({0, 0});
        // The room the area shows, less a scroll bar in each direction where the layout needs
        // more than the area: judged from the area without bars, so the outcome does not depend
        // on which bars happen to show now.
        const QSize whole = area->maximumViewportSize() - frameExtra;
        const int barWidth = area->verticalScrollBar()->sizeHint().width();
        const int barHeight = area->horizontalScrollBar()->sizeHint().height();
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
        QMdiArea* area = this->area();
        if (!area)
            return;
        area->horizontalScrollBar()->setValue(0);
        area->verticalScrollBar()->setValue(0);
        fit();
    }

    void settle() {
        settling_ = false;
        QMdiSubWindow* frame = this->frame();
        if (!frame || !frame->isMaximized())
            return;
        const QSize size = room_.expandedTo(frame->minimumSizeHint());
        if (frame->size() != size)
            frame->resize(size);
    }

    // The frame and the area are no longer themselves once their destructors have begun, while
    // the pointers clear only as their QObject parts go and events still come until then: they
    // are kept as objects and cast at each use.
    QMdiSubWindow* frame() const { return qobject_cast<QMdiSubWindow*>(frame_.data()); }
    QMdiArea* area() const { return qobject_cast<QMdiArea*>(area_.data()); }

    QPointer<QObject> frame_;
    QPointer<QWidget> window_;
    QPointer<QObject> area_;
    const QSize asked_;
    /// The frame's size when maximised, as the last fit found it.
    QSize room_;
    bool settling_ = false;
    /// Whether this window was the one the area turned to last.
    bool active_ = false;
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

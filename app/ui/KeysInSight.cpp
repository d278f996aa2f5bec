#include "app/ui/KeysInSight.h"

#include "app/ui/WaitBox.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QPointer>
#include <QScrollBar>

namespace arap {

namespace {

/// Moves `bar` so that the stretch from `low` to `high` of what its area shows (in its
/// viewport's pixels, `room` of them shown) comes into sight as `rule` says.
void follow(QScrollBar* bar, int low, int high, int room, SightRule rule) {
    if (high - low + 1 > room) {
        if (rule == SightRule::Whole || high < 0 || low >= room)
            bar->setValue(bar->value() + low);
    } else if (high >= room) {
        bar->setValue(bar->value() + high - room + 1);
    } else if (low < 0) {
        bar->setValue(bar->value() + low);
    }
}

/// Whether `widget` is a wait box or lies in one.
bool lentToWaitBox(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (dynamic_cast<const TFrm_WaitLoading1*>(w))
            return true;
    return false;
}

class KeysFollower : public QObject {
public:
    KeysFollower(QAbstractScrollArea& area, QWidget& window, std::function<bool()> applies)
        : QObject(&window), area_(&area), window_(&window), applies_(std::move(applies)) {
        connect(qApp, &QApplication::focusChanged, this, [this] {
            ++moves_;
            if (!window_)
                return;
            // Where the keys are now: a frame that takes them passes them on to a box of its
            // window while the change that gave them to it is still being told.
            QWidget* now = QApplication::focusWidget();
            // Keys lent to a wait box come back once its work is done: the box is no place to
            // scroll to, however long the work holds them (a load on a busy machine takes some
            // turns of the loop), and the keys are still where they were lent from.
            if (lentToWaitBox(now))
                return;
            // Only a move inside the window: one that enters it finds the window where it was
            // left. The window's own frames (its host, the area's frame) pass the keys on to a
            // box of it on their way: through them the keys stay inside.
            const bool wasInside = inside_;
            if (!now ||
                (now != window_ && !window_->isAncestorOf(now) && !now->isAncestorOf(window_)))
                inside_ = false;
            else if (window_->isAncestorOf(now))
                inside_ = true;
            if (!wasInside || !inside_ || !window_->isAncestorOf(now))
                return;
            // Once the window's layout has placed the box, and only while the keys stayed there
            // since.
            QMetaObject::invokeMethod(
                this,
                [this, focused = QPointer<QWidget>(now), move = moves_] {
                    if (move == moves_)
                        show(focused);
                },
                Qt::QueuedConnection);
        });
    }

private:
    void show(QWidget* focused) {
        // An area whose destructor has begun is no longer one: it is kept as an object.
        auto* area = qobject_cast<QAbstractScrollArea*>(area_.data());
        if (!focused || focused != QApplication::focusWidget() || !area || !window_ ||
            !window_->isAncestorOf(focused) || !area->viewport()->isAncestorOf(focused) ||
            (applies_ && !applies_()))
            return;
        ScrollIntoView(focused, SightRule::Keys, area);
    }

    QPointer<QObject> area_;
    QPointer<QWidget> window_;
    std::function<bool()> applies_;
    /// Focus changes in the application so far.
    quint64 moves_ = 0;
    /// Whether the keys are in the window, or on their way through its frames from a box of it.
    bool inside_ = false;
};

} // namespace

void ScrollIntoView(QWidget* box, SightRule rule, const QAbstractScrollArea* outermost) {
    if (!box)
        return;
    // Where the box and the areas stand once what changed in this turn of the loop is laid out:
    // a layout still to run places the box elsewhere and sizes the contents by what they held,
    // and an area shows or hides its scroll bars for a new range only once it lays out its parts,
    // which takes their room from what it shows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (QWidget* up = box->parentWidget(); up && !up->isWindow(); up = up->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(up)) {
            QEvent settle(QEvent::LayoutRequest);
            QCoreApplication::sendEvent(area, &settle);
        }
        if (up == outermost)
            break;
    }
    // The viewports passed on the way out: an outer area brings into sight only what the inner
    // ones show of the box.
    QList<QWidget*> inner;
    for (QWidget* up = box->parentWidget(); up && !up->isWindow(); up = up->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(up);
        if (area && !qobject_cast<QAbstractItemView*>(area) &&
            area->viewport()->isAncestorOf(box)) {
            QWidget* viewport = area->viewport();
            QRect at(box->mapTo(viewport, QPoint(0, 0)), box->size());
            for (const QWidget* passed : inner)
                at &= QRect(passed->mapTo(viewport, QPoint(0, 0)), passed->size());
            inner << viewport;
            const QRect shown = at.intersected(viewport->rect());
            const bool halfShownList =
                rule == SightRule::Keys && qobject_cast<QAbstractScrollArea*>(box) &&
                2 * qint64(shown.width()) * shown.height() >= qint64(at.width()) * at.height();
            if (!at.isEmpty() && !halfShownList) {
                follow(area->verticalScrollBar(), at.top(), at.bottom(), viewport->height(), rule);
                follow(area->horizontalScrollBar(), at.left(), at.right(), viewport->width(), rule);
            }
        }
        if (up == outermost)
            break;
    }
}

void FollowKeysInside(QAbstractScrollArea& area, QWidget& window, std::function<bool()> applies) {
    new KeysFollower(area, window, std::move(applies));
}

} // namespace arap

#include "app/ui/PanesInArea.h"

#include "platform/grid/DataGrid.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMoveEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace arap {

namespace {

/// Fits the panes' least heights to the area at each resize of the window and each change of a
/// pane's top row, once the layouts have taken the change in.
class PanesInArea : public QObject {
public:
    PanesInArea(QWidget& window, const QList<DataGrid*>& panes) : QObject(&window) {
        for (DataGrid* pane : panes) {
            panes_ << pane;
            connect(pane, &DataGrid::topRowHeightChanged, this, &PanesInArea::fitSoon);
        }
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A layout request reaches this filter before the window's layout is done again, its
        // least size then as the panes' rows make it.
        if (watched == parent() && event->type() == QEvent::LayoutRequest)
            fit();
        else if (watched == parent() &&
                 (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            fitSoon();
        return QObject::eventFilter(watched, event);
    }

private:
    void fitSoon() {
        if (std::exchange(queued_, true))
            return;
        QTimer::singleShot(0, this, [this] {
            queued_ = false;
            fit();
        });
    }

    /// Has the area take its scroll bars anew once the layouts have taken the window's new
    /// least height in. The area sizes them at a move or a resize of a tab only: where the
    /// least height shrank after the tab's last one (the panes fitted to an area that a bar of
    /// that moment made smaller), the bar stayed with nothing to scroll, the area stayed smaller
    /// by it, and the window's commands at its edge stayed out of sight. A move of the tab where
    /// it stands is what the area takes them from, and changes nothing else.
    void refreshBarsSoon() {
        if (std::exchange(barsQueued_, true))
            return;
        QTimer::singleShot(0, this, [this] {
            barsQueued_ = false;
            auto* window = qobject_cast<QWidget*>(parent());
            auto* tab = window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
            if (!tab || !tab->mdiArea())
                return;
            QMoveEvent moved(tab->pos(), tab->pos());
            QCoreApplication::sendEvent(tab, &moved);
        });
    }

    void fit() {
        // A window whose destructor has begun is no longer one, while this part of it still
        // sees its events as it goes.
        auto* window = qobject_cast<QWidget*>(parent());
        auto* tab = window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
        QMdiArea* area = tab ? tab->mdiArea() : nullptr;
        if (!area)
            return;
        refreshBarsSoon();
        // The height the window may take inside the area, beside the tab's own frame and the
        // area's scroll bar across where the window is wider than the area.
        const QMargins margins = tab->contentsMargins();
        const QSize whole = area->maximumViewportSize() -
                            QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
        const bool across = window->minimumSizeHint().width() > whole.width();
        const int room =
            whole.height() - (across ? area->horizontalScrollBar()->sizeHint().height() : 0);
        // What the window's least height holds beside what the panes' rows add to it now.
        int added = 0;
        for (const QPointer<DataGrid>& pane : panes_)
            if (pane) {
                int least = pane->topRowHeight();
                if (pane->leastRowLimit() > 0)
                    least = std::min(least, std::max(pane->rowHeight(), pane->leastRowLimit()));
                added += least - pane->rowHeight();
            }
        int left = room - std::max(window->minimumSizeHint().height(), 0) + added;
        for (const QPointer<DataGrid>& pane : panes_) {
            if (!pane)
                continue;
            const int grown = pane->topRowHeight() - pane->rowHeight();
            const int given = std::clamp(grown, 0, std::max(left, 0));
            left -= given;
            const int limit = given < grown ? pane->rowHeight() + given : 0;
            const bool changed = pane->leastRowLimit() != limit;
            // Asked even when the limit stays, since the row it cuts may have changed.
            pane->setLeastRowLimit(limit);
            if (!changed)
                continue;
            // Every widget between the pane and the window takes its new least height in, so
            // the window's own is known anew at its next layout request.
            for (QWidget* up = pane; up && up != window; up = up->parentWidget())
                up->updateGeometry();
        }
    }

    QList<QPointer<DataGrid>> panes_;
    bool queued_ = false;
    bool barsQueued_ = false;
};

} // namespace

void KeepPanesInsideTheArea(QWidget& window, const QList<DataGrid*>& panes) {
    new PanesInArea(window, panes);
}

} // namespace arap

#pragma once
// Which of a window's commands the operator cannot bring into sight: a button or a grid's totals
// row that stays cut off, partly or wholly, once the scroll areas around it have scrolled to it.
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridView.h"
#include "platform/popup/PopupEdit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QApplication>
#include <QLayout>
#include <QPointer>
#include <QRegion>
#include <QScrollBar>
#include <QStringList>
#include <QTabBar>

#include <algorithm>

namespace arap::test {

/// Scrolls the scroll areas around `widget`, innermost first and up to (not including) `outside`
/// (all of them when it is null), until `widget` lies inside each one's viewport where it can.
inline void ScrollIntoSight(QWidget* widget, const QWidget* outside = nullptr) {
    for (QWidget* up = widget->parentWidget(); up && up != outside && !up->isWindow();
         up = up->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(up);
        if (!area || !area->viewport()->isAncestorOf(widget))
            continue;
        const QRect at(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size());
        const QRect shown = area->viewport()->rect();
        auto follow = [](QScrollBar* bar, int low, int high, int shownLow, int shownHigh) {
            if (high > shownHigh)
                bar->setValue(bar->value() + std::min(high - shownHigh, low - shownLow));
            else if (low < shownLow)
                bar->setValue(bar->value() - (shownLow - low));
        };
        follow(area->verticalScrollBar(), at.top(), at.bottom(), shown.top(), shown.bottom());
        follow(area->horizontalScrollBar(), at.left(), at.right(), shown.left(), shown.right());
        QApplication::processEvents();
    }
}

/// What names `control` in a failure: its objectName, else its text.
inline QString ControlName(const QWidget* control) {
    if (const auto* footer = qobject_cast<const GridFooter*>(control)) {
        const QWidget* grid = footer->parentWidget();
        while (grid && grid->objectName().isEmpty())
            grid = grid->parentWidget();
        return QStringLiteral("合计 of ") + (grid ? grid->objectName() : QString());
    }
    if (!control->objectName().isEmpty())
        return control->objectName();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    return QString::fromLatin1(control->metaObject()->className());
}

/// The buttons of `window`'s row of commands that it does not show whole as it stands, before
/// anything in it is scrolled, each as "name at y of height in the window's height": the row is
/// the lowest button that is no toggle, in no list's cells and no part of a box, with every such
/// button beside it. A button inside a part that scrolls lies where that part lies, so a row
/// below the part is lower than anything in it, and is one of the window's commands only where
/// the part takes the whole window (the window scrolls whole): a pane of the window's own that
/// scrolls holds no commands of the window. A dialog taller than its screen scrolls what lies
/// above that row; the row itself stays in sight.
inline QStringList CommandsOutOfSightAsItOpens(QWidget& window) {
    const auto partOfABox = [&](const QWidget* w) {
        for (const QWidget* up = w->parentWidget(); up && up != &window; up = up->parentWidget())
            if (qobject_cast<const QAbstractItemView*>(up) ||
                qobject_cast<const QAbstractSpinBox*>(up) || qobject_cast<const QComboBox*>(up) ||
                qobject_cast<const QTabBar*>(up) || qobject_cast<const PopupEdit*>(up))
                return true;
        return false;
    };
    struct Placed {
        QAbstractButton* button;
        QRect at;           ///< in the window, as its scroll areas stand
        const QWidget* part; ///< the outermost scroll area it lies in, or null
        QRect place;        ///< where it lies in the window: that part's place, else its own
    };
    const auto at = [&](const QWidget* w) { return QRect(w->mapTo(&window, QPoint(0, 0)), w->size()); };
    QList<Placed> buttons;
    qsizetype lowest = -1;
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&window) || button->window() != window.window() ||
            button->isCheckable() || button->size().isEmpty() || partOfABox(button))
            continue;
        const QWidget* part = nullptr;
        for (const QWidget* up = button->parentWidget(); up && up != &window; up = up->parentWidget())
            if (qobject_cast<const QAbstractScrollArea*>(up))
                part = up;
        if (part && at(part) != window.rect())
            continue;
        const Placed placed{button, at(button), part, part ? at(part) : at(button)};
        buttons.append(placed);
        if (lowest >= 0) {
            const Placed& low = buttons.at(lowest);
            const bool lower = placed.part == low.part ? placed.at.bottom() > low.at.bottom()
                                                       : placed.place.bottom() > low.place.bottom();
            if (!lower)
                continue;
        }
        lowest = buttons.size() - 1;
    }
    QStringList out;
    if (lowest < 0)
        return out;
    const Placed row = buttons.at(lowest);
    for (const Placed& b : buttons) {
        if (b.part != row.part || b.at.bottom() < row.at.top() || b.at.top() > row.at.bottom())
            continue;
        if (!window.rect().contains(b.at) ||
            !QRegion(b.button->rect()).subtracted(b.button->visibleRegion()).isEmpty())
            out << QStringLiteral("%1 at %2 of %3 high in %4")
                       .arg(ControlName(b.button))
                       .arg(b.at.top())
                       .arg(b.at.height())
                       .arg(window.height());
    }
    return out;
}

/// The buttons (push, tool, check and radio) and grid totals rows that `window` shows, and the
/// lines of its grids, that stay cut off however the scroll areas around them scroll, each as
/// "name (shown part of width x height)", and every widget of `window` (itself included) that is
/// smaller than its layout needs, whose controls therefore overlap. The scroll areas inside
/// `window` are scrolled here; a scroll area around it (the main window's area) must follow the
/// keyboard to each button that takes the focus by Tab, and is scrolled here only to the others.
/// The buttons of a list's cells belong to the list and are left out; a grid counts as cut off when
/// less than one whole line shows between its headers and its footer.
inline QStringList ControlsOutOfSight(QWidget& window) {
    QList<QPointer<QWidget>> controls;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisible() || w->size().isEmpty())
            continue;
        if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<GridFooter*>(w))
            continue;
        bool inCells = false;
        for (QWidget* up = w->parentWidget(); up && up != &window; up = up->parentWidget())
            inCells =
                inCells || (qobject_cast<QAbstractItemView*>(up) && !qobject_cast<GridFooter*>(w));
        if (!inCells)
            controls << w;
    }
    QStringList out;
    for (const QPointer<QWidget>& control : controls) {
        // A box that takes the focus may rebuild what lies around it.
        if (!control || !control->isVisible())
            continue;
        ScrollIntoSight(control, &window);
        if (control->isEnabled() && (control->focusPolicy() & Qt::TabFocus)) {
            control->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
        } else {
            ScrollIntoSight(control);
        }
        const QRect shown = control->visibleRegion().boundingRect();
        // A row wider than the view it scrolls in (a grid's totals) shows as much as the view.
        const QWidget* view = control->parentWidget();
        while (view != &window && !qobject_cast<const QAbstractScrollArea*>(view->parentWidget()))
            view = view->parentWidget();
        const bool whole =
            QRegion(control->rect()).subtracted(control->visibleRegion()).isEmpty() ||
            ((shown.width() == control->width() || shown.width() >= view->width()) &&
             (shown.height() == control->height() || shown.height() >= view->height()));
        if (!whole) {
            out << QStringLiteral("%1 (%2x%3 of %4x%5 shown)")
                       .arg(ControlName(control))
                       .arg(shown.width())
                       .arg(shown.height())
                       .arg(control->width())
                       .arg(control->height());
        }
    }
    QList<QWidget*> laidOut = window.findChildren<QWidget*>();
    laidOut.prepend(&window);
    for (QWidget* w : laidOut) {
        const QLayout* layout = w->layout();
        if (!layout || !w->isVisible())
            continue;
        const QSize needed = layout->totalMinimumSize();
        if (w->width() < needed.width() || w->height() < needed.height())
            out << QStringLiteral("%1 squeezed (%2x%3 of %4x%5 needed)")
                       .arg(w == &window ? QStringLiteral("the window") : ControlName(w))
                       .arg(w->width())
                       .arg(w->height())
                       .arg(needed.width())
                       .arg(needed.height());
    }
    for (DataGrid* grid : window.findChildren<DataGrid*>()) {
        if (grid->isVisible() && grid->view()->viewport()->height() < grid->rowHeight())
            out << QStringLiteral("lines of %1 (%2 of %3 high)")
                       .arg(grid->objectName())
                       .arg(grid->view()->viewport()->height())
                       .arg(grid->rowHeight());
    }
    return out;
}

} // namespace arap::test

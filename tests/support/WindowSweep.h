#pragma once
// What a sweep over the program's windows checks in each one, on a small screen: every pop-up
// of it inside the screen, no caption cut, a Tab chain that turns round inside it, a typed value
// kept over a minimise and restore. Each answers what failed, named, or nothing.
#include "data/Worker.h"
#include "masterdata/PickListFrame.h"
#include "platform/grid/DataGrid.h"
#include "platform/popup/DateEdit.h"
#include "platform/popup/PopupEdit.h"
#include "tests/support/CodeCells.h"
#include "tests/support/HeaderCaptions.h"
#include "tests/support/PaintedTexts.h"
#include "tests/support/UiDriver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <functional>

namespace arap::test {

/// Makes the window of `window` active again: the offscreen platform leaves the activation on a
/// closed pop-up, where a desktop hands it back.
inline void ActivateAgain(QWidget& window) {
    QWidget* top = window.window();
    // A desktop may hand the activation to the window a modal one just closed over after the
    // new one has it: asked again until it stays.
    for (int ask = 0; ask < 5 && QApplication::activeWindow() != top; ++ask) {
        top->activateWindow();
        // Whether it took is what the loop asks next.
        static_cast<void>(QTest::qWaitForWindowActive(top, 1000));
        QApplication::processEvents();
    }
}

/// The available area of the screen that shows the middle of `widget`.
inline QRect ScreenAreaOf(const QWidget& widget) {
    const QPoint middle = widget.mapToGlobal(widget.rect().center());
    const QScreen* screen = QGuiApplication::screenAt(middle);
    return (screen ? screen : widget.screen())->availableGeometry();
}

/// Whether `widget` is a part of `window` the operator sees: shown, in no list's cells and in
/// no pop-up of the window (a pick list's own search box and buttons).
inline bool ShownPartOf(const QWidget& window, const QWidget* widget) {
    if (!widget->isVisible() || widget->window() != window.window())
        return false;
    for (const QWidget* up = widget->parentWidget(); up && up != &window; up = up->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(up))
            return false;
    return true;
}

/// `r` as "wxh at x,y", for a failure.
inline QString RectText(const QRect& r) {
    return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

/// Where PopupsOutsideTheScreen opens each box's pop-up: with the window where it lies, or
/// with the window moved so that the box lies in the corner of its screen's foot and right edge,
/// where the pop-up fits neither below the box nor to the right of it.
enum class BoxPlace { AsItLies, InTheScreensFootCorner };

/// The buttons and boxes of the pop-up `popup` that do not lie whole inside it and on the
/// screen's available `area` (its fixed parts: paging bar, search box, commands; the rows of its
/// list scroll and are none), named.
inline QStringList FixedPartsOutOfSight(const QWidget& popup, const QRect& area) {
    QStringList out;
    const QRect at = popup.geometry();
    for (const QWidget* part : popup.findChildren<QWidget*>()) {
        if (!qobject_cast<const QAbstractButton*>(part) && !qobject_cast<const QLineEdit*>(part))
            continue;
        if (!ShownPartOf(popup, part) || part->size().isEmpty())
            continue;
        const QRect shown(part->mapToGlobal(QPoint(0, 0)), part->size());
        if (!at.contains(shown) || !area.contains(shown))
            out << QStringLiteral("%1 at %2").arg(part->objectName(), RectText(shown));
    }
    return out;
}

/// Opens each pick box, date box and drop-down list of `window` that can be used, with the box
/// where `place` says, and answers those whose pop-up does not lie inside the screen's available
/// area, with where it lay; those of a pick box or date box that cover the box or whose fixed
/// parts are out of sight (FixedPartsOutOfSight), with which. A window moved is put back.
inline QStringList PopupsOutsideTheScreen(QWidget& window, BoxPlace place = BoxPlace::AsItLies) {
    QStringList out;
    QWidget* top = window.window();
    const QPoint origin = top->pos();
    // Moves the window so that `box` has its bottom right in the corner of its screen.
    const auto placeBox = [&](const QWidget& box) {
        if (place != BoxPlace::InTheScreensFootCorner)
            return;
        const QRect area = ScreenAreaOf(box);
        const auto off = [&] {
            return area.bottomRight() - QPoint(2, 2) - box.mapToGlobal(box.rect().bottomRight());
        };
        top->move(top->pos() + off());
        ProcessUntil([&] { return off().manhattanLength() <= 8; }, 5000);
    };
    // The pop-up's rows come on a worker and may grow it, which places it again.
    const auto settle = [](const QWidget* popup) {
        if (!popup)
            return;
        const QList<PickListFrame*> lists = popup->findChildren<PickListFrame*>();
        ProcessUntil(
            [&] {
                return std::none_of(lists.begin(), lists.end(),
                                    [](const PickListFrame* l) { return l->isLoadPending(); });
            },
            10000);
        for (int round = 0; round < 5; ++round)
            QApplication::processEvents();
    };
    const auto check = [&](const QWidget& box, const QWidget* popup, bool clearOfTheBox) {
        if (!popup || !popup->isVisible()) {
            out << QStringLiteral("%1 (opened nothing)").arg(box.objectName());
            return;
        }
        const QRect area = ScreenAreaOf(box);
        const QRect at = popup->geometry();
        if (!area.contains(at))
            out << QStringLiteral("%1 (%2)").arg(box.objectName(), RectText(at));
        if (!clearOfTheBox)
            return;
        // The offscreen platform moves a window placed on the screen's top edge down by its
        // frame's margin, two pixels of the device, which then cover as much of the box.
        const QRect boxAt(box.mapToGlobal(QPoint(0, 0)), box.size());
        const int margin = int(std::ceil(2 / popup->devicePixelRatio()));
        const int moved = at.top() - area.top() <= margin ? at.top() - area.top() : 0;
        if (at.intersected(boxAt).height() > moved)
            out << QStringLiteral("%1 (%2 covers its box at %3 in %4)")
                       .arg(box.objectName(), RectText(at), RectText(boxAt), RectText(area));
        const QStringList parts = FixedPartsOutOfSight(*popup, area);
        if (!parts.isEmpty())
            out << QStringLiteral("%1 (out of sight: %2)")
                       .arg(box.objectName(), parts.join(QStringLiteral(", ")));
    };
    for (PopupEdit* box : window.findChildren<PopupEdit*>()) {
        if (!ShownPartOf(window, box) || !box->isEnabled() || !box->popupControl())
            continue;
        placeBox(*box);
        box->showPopup();
        settle(box->popupControl());
        check(*box, box->popupControl(), true);
        box->closePopup();
        QApplication::processEvents();
    }
    for (DateEdit* box : window.findChildren<DateEdit*>()) {
        if (!ShownPartOf(window, box) || !box->isEnabled() || box->isReadOnly())
            continue;
        placeBox(*box);
        box->showCalendar();
        const QWidget* calendar = box->calendarWidget()->window();
        check(*box, calendar, true);
        box->calendarWidget()->window()->hide();
        QApplication::processEvents();
    }
    for (QComboBox* box : window.findChildren<QComboBox*>()) {
        if (!ShownPartOf(window, box) || !box->isEnabled() || box->count() == 0)
            continue;
        placeBox(*box);
        box->showPopup();
        // Qt lays a list that cannot be typed in over its box.
        check(*box, box->view()->window(), false);
        box->hidePopup();
        QApplication::processEvents();
    }
    if (top->pos() != origin) {
        top->move(origin);
        ProcessUntil([&] { return top->pos() == origin; }, 5000);
    }
    return out;
}

/// The labels and buttons of `window` whose one-line caption is wider than the room they give
/// it, so that part of it is cut off, and the empty boxes that do not paint their fixed hint
/// (placeholder) whole on one line inside them.
inline QStringList CaptionsCut(QWidget& window) {
    QStringList out;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!ShownPartOf(window, w))
            continue;
        QString text;
        int room = 0;
        if (auto* box = qobject_cast<QLineEdit*>(w)) {
            if (box->placeholderText().isEmpty() || !box->text().isEmpty())
                continue;
            const ShownText shown = TextShownWithin(*box);
            if (shown.text != box->placeholderText() || shown.lines != 1 || !shown.within)
                out << QStringLiteral("%1 hint “%2” (drawn “%3” in %4)")
                           .arg(box->objectName(), box->placeholderText(), shown.text)
                           .arg(box->width());
            continue;
        }
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->wordWrap() || label->textFormat() == Qt::RichText ||
                (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
                continue;
            text = label->text();
            room =
                label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            // A tool button that shows only its icon keeps its text for the tip.
            if (auto* tool = qobject_cast<QToolButton*>(button);
                tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
                continue;
            text = button->text();
            text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
            // A picture beside the caption takes its width; one above it takes none.
            const auto* tool = qobject_cast<QToolButton*>(button);
            const bool pictureBeside = !button->icon().isNull() &&
                                       !(tool && tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon);
            room = button->width() - (pictureBeside ? button->iconSize().width() : 0);
        } else {
            continue;
        }
        if (text.isEmpty() || text.contains('\n'))
            continue;
        const int needed = QFontMetrics(w->font()).horizontalAdvance(text);
        if (needed > room)
            out << QStringLiteral("“%1” (%2 of %3)").arg(text).arg(room).arg(needed);
    }
    return out;
}

/// The column captions that the grids and lists of `window` (on every page of its page controls)
/// do not show whole, and the codes their code columns do not show whole on one line, named by
/// the grid.
inline QStringList GridTextsCut(QWidget& window) {
    QStringList out;
    const auto note = [&](const QString& grid, const QStringList& cut) {
        for (const QString& each : cut) {
            const QString named = grid + QStringLiteral(": ") + each;
            if (!out.contains(named))
                out << named;
        }
    };
    const auto check = [&] {
        for (QAbstractItemView* view : window.findChildren<QAbstractItemView*>()) {
            QHeaderView* header = nullptr;
            if (auto* table = qobject_cast<QTableView*>(view))
                header = table->horizontalHeader();
            else if (auto* tree = qobject_cast<QTreeView*>(view))
                header = tree->header();
            if (!ShownPartOf(window, view))
                continue;
            auto* grid = qobject_cast<DataGrid*>(view->parentWidget());
            const QString name = grid ? grid->objectName() : view->objectName();
            if (header && header->isVisible())
                note(name, CaptionsCutIn(*header));
            if (grid)
                note(name, CodesCutIn(*grid));
        }
    };
    check();
    for (QTabWidget* pages : window.findChildren<QTabWidget*>()) {
        if (!ShownPartOf(window, pages))
            continue;
        const int current = pages->currentIndex();
        for (int page = 0; page < pages->count(); ++page) {
            if (page == current || !pages->isTabEnabled(page) || !pages->isTabVisible(page))
                continue;
            pages->setCurrentIndex(page);
            QApplication::processEvents();
            WaitForWorkers();
            check();
        }
        pages->setCurrentIndex(current);
        QApplication::processEvents();
    }
    return out;
}

/// Presses Tab from the control of `window` with the keys (its first one that takes Tab when
/// none has them) until the keys are back there or come round to a control a second time:
/// answers where they left the window or that they never came round.
inline QString TabChainBroken(QWidget& window) {
    ActivateAgain(window);

    QWidget* start = QApplication::focusWidget();
    // Keys held by a control out of the Tab chain (a page that took them when it was shown)
    // are as none: the chain is asked from its first control.
    if (!start || !window.isAncestorOf(start) || !(start->focusPolicy() & Qt::TabFocus)) {
        start = nullptr;
        for (QWidget* w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain())
            if (window.isAncestorOf(w) && ShownPartOf(window, w) && w->isEnabled() &&
                (w->focusPolicy() & Qt::TabFocus)) {
                start = w;
                break;
            }
        if (!start)
            return {};
        start->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        start = QApplication::focusWidget();
        if (!start || !window.isAncestorOf(start))
            return QStringLiteral("no control takes the keys (%1 active, %2 focused)")
                .arg(QApplication::activeWindow()
                         ? QString::fromLatin1(
                               QApplication::activeWindow()->metaObject()->className())
                         : QStringLiteral("none"),
                     start ? start->objectName() : QStringLiteral("nothing"));
    }
    // A control made for the keys only (a grid's cell editor) goes when they leave it: they
    // come back to what held it.
    QList<QPointer<QWidget>> anchors;
    for (QWidget* up = start; up && up != &window; up = up->parentWidget())
        anchors << up;
    const QString startName =
        start->objectName() + QStringLiteral(" (") +
        QString::fromLatin1(start->metaObject()->className()) + QStringLiteral(" in ") +
        (start->parentWidget() ? start->parentWidget()->objectName() : QString()) +
        QStringLiteral(")");
    QStringList trail;
    QPointer<QWidget> anchor;
    const auto inside = [&](const QWidget* w) {
        anchor = nullptr;
        for (const QPointer<QWidget>& up : anchors)
            if (up) {
                anchor = up;
                break;
            }
        return w && anchor && (w == anchor || anchor->isAncestorOf(w) || w->isAncestorOf(anchor));
    };
    // A control the keys come to twice came round, also when the one they started on (a grid's
    // cell editor) is out of the chain; a grid takes a Tab for each of its cells first.
    QList<const QWidget*> passed;
    QPointer<QWidget> last = start;
    int handedBack = 0;
    for (int press = 0; press < 2000; ++press) {
        // A busy desktop may take the activation away between two presses (a focus change of a
        // window it framed late): the keys are handed back to where the last press left them.
        // Keys gone while the window stays active are the window's own fault.
        if (!QApplication::focusWidget() && !window.isActiveWindow() && last && handedBack++ < 5) {
            ActivateAgain(window);
            last->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
        }
        const QPointer<QWidget> keys = QApplication::focusWidget();
        if (!keys)
            return QStringLiteral("the keys went nowhere after %1 Tab from %2 (%3 active)")
                .arg(press)
                .arg(last ? last->objectName() : QStringLiteral("a control gone"),
                     QApplication::activeWindow()
                         ? QString::fromLatin1(
                               QApplication::activeWindow()->metaObject()->className())
                         : QStringLiteral("none"));
        last = keys;
        const QString from = keys->objectName();
        QTest::keyClick(keys, Qt::Key_Tab);
        QApplication::processEvents();
        QWidget* now = QApplication::focusWidget();
        if (now && !window.isAncestorOf(now) && now != &window)
            return QStringLiteral("Tab left the window for %1 (%2) of %3, from %4")
                .arg(now->objectName(), QString::fromLatin1(now->metaObject()->className()),
                     now->window()->objectName(), from);
        if (inside(now))
            return {};
        if (now && !qobject_cast<QAbstractItemView*>(now)) {
            if (passed.contains(now))
                return {};
            passed << now;
        }
        if (press < 12 && now)
            trail << now->objectName() + QLatin1Char(':') +
                         QString::fromLatin1(now->metaObject()->className());
    }
    return QStringLiteral("Tab never came back to %1; it went %2 …")
        .arg(startName, trail.join(QStringLiteral(", ")));
}

/// The first box of `window` the operator can type a line into.
inline QLineEdit* FirstTypingBox(QWidget& window) {
    for (QLineEdit* box : window.findChildren<QLineEdit*>())
        if (ShownPartOf(window, box) && box->isEnabled() && !box->isReadOnly() &&
            !qobject_cast<QAbstractSpinBox*>(box->parentWidget()) &&
            !qobject_cast<QComboBox*>(box->parentWidget()))
            return box;
    return nullptr;
}

/// Types into the first box of `window` that takes a line, minimises the window with
/// `minimise` and brings it back with `restore`: answers what the box shows when it lost what
/// was typed.
inline QString TypedValueLost(QWidget& window, const std::function<void()>& minimise,
                              const std::function<void()>& restore) {
    QLineEdit* box = FirstTypingBox(window);
    if (!box)
        return {};
    ActivateAgain(window);
    box->setFocus(Qt::OtherFocusReason);
    box->end(false);
    QTest::keyClicks(box, QStringLiteral("Xy"));
    const QString typed = box->text();
    minimise();
    QApplication::processEvents();
    restore();
    if (!ProcessUntil([&] { return box->isVisible(); }))
        return QStringLiteral("%1 was not shown again within a minute").arg(box->objectName());
    QApplication::processEvents();
    if (box->text() != typed)
        return QStringLiteral("%1 shows “%2” for “%3”").arg(box->objectName(), box->text(), typed);
    return {};
}

/// A command the operator gives a window by the mouse: one of its push buttons or an item of one
/// of its menus (a list's row commands), named by its caption.
struct WindowCommand {
    QString name;
    QPointer<QObject> control; ///< the QAbstractButton or the QAction
    /// The grid whose row a menu item acts on: the operator opens its menu on a row.
    QPointer<DataGrid> rowOf = {};
};

/// The commands of `window` that can be given now, in the window's own order, so that the same
/// window opened again answers them at the same places: its shown and enabled buttons that are
/// no toggle and no part of a box or a page strip, and the shown and enabled items of its menus
/// as they are when the menu opens.
inline QList<WindowCommand> CommandsOf(QWidget& window) {
    const auto plain = [](QString text) {
        return text.remove(QRegularExpression(QStringLiteral("&(?!&)"))).simplified();
    };
    const auto partOfABox = [&](const QWidget* w) {
        for (const QWidget* up = w->parentWidget(); up && up != &window; up = up->parentWidget())
            if (qobject_cast<const PopupEdit*>(up) || qobject_cast<const QAbstractSpinBox*>(up) ||
                qobject_cast<const QComboBox*>(up) || qobject_cast<const QTabBar*>(up))
                return true;
        return false;
    };
    QList<WindowCommand> out;
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!ShownPartOf(window, button) || !button->isEnabled() || button->isCheckable() ||
            partOfABox(button))
            continue;
        const QString name = plain(button->text());
        out << WindowCommand{name.isEmpty() ? button->objectName() : name, button};
    }
    for (QMenu* menu : window.findChildren<QMenu*>()) {
        // What the menu shows depends on the row it is opened on.
        Q_EMIT menu->aboutToShow();
        auto* grid = qobject_cast<DataGrid*>(menu->parentWidget());
        for (QAction* item : menu->actions())
            if (!item->isSeparator() && item->isVisible() && item->isEnabled() && !item->menu())
                out << WindowCommand{plain(item->text()), item, grid};
    }
    return out;
}

/// Gives `command` by the mouse and hands each modal window it opens over the one modal now (if
/// any) to `check`, with the command's name, while it is the modal one, closing it then, also when
/// the command opens one after another; answers how many it opened. A button that pops up a menu of
/// choices (the print styles) has each of them given so, but those in `given`. Message boxes are
/// the test's answerer's.
inline int CheckWhatOpens(const WindowCommand& command,
                          const std::function<void(QWidget& opened, const QString& by)>& check,
                          const QList<WindowCommand>& given = {}) {
    // One window is checked at a time: a check's own turns of the event loop hand no other
    // window to a check.
    static bool checking = false;
    const QPointer<QWidget> under = QApplication::activeModalWidget();
    const bool overAModal = under;
    int opened = 0;
    QList<WindowCommand> choices;
    {
        QList<QPointer<QWidget>> seen;
        UiScript script([&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (checking || !modal || modal == under || !modal->isVisible())
                return false;
            checking = true;
            if (!seen.contains(modal)) {
                seen << modal;
                ++opened;
                check(*modal, command.name);
            }
            if (modal->isVisible())
                CloseModal(*modal);
            checking = false;
            return false;
        });
        if (command.rowOf) {
            // On its first row, as a click there makes it the current one.
            QTableView* view = command.rowOf->view();
            const QHeaderView* header = view->horizontalHeader();
            const QModelIndex first =
                view->indexAt(QPoint(header->sectionSize(header->logicalIndexAt(0)) / 2, 1));
            if (first.isValid())
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                                  view->visualRect(first).center());
            WaitForWorkers();
        }
        if (auto* button = qobject_cast<QAbstractButton*>(command.control.data()))
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        else if (auto* item = qobject_cast<QAction*>(command.control.data()))
            item->trigger();
        WaitForWorkers();
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            const auto listed = [&](const QAction* item) {
                return std::any_of(given.begin(), given.end(),
                                   [&](const WindowCommand& g) { return g.control == item; });
            };
            for (QAction* item : menu->actions())
                if (!item->isSeparator() && item->isVisible() && item->isEnabled() &&
                    !item->menu() && !listed(item))
                    choices << WindowCommand{command.name + QStringLiteral(" › ") +
                                                 item->text().remove(QLatin1Char('&')),
                                             item};
            menu->close();
        }
        // Done when what it opened is closed, or when it closed the window it was given in.
        const bool closed = ProcessUntil([&] {
            // A list or menu it left open is closed, as a click elsewhere does.
            if (QWidget* popup = QApplication::activePopupWidget(); popup && !checking)
                popup->close();
            return !checking && !QApplication::activePopupWidget() &&
                   (QApplication::activeModalWidget() == under ||
                    (overAModal && (!under || !under->isVisible())));
        });
        EXPECT_TRUE(closed) << command.name.toStdString() << ": what it opened, "
                            << WindowNameOf(QApplication::activeModalWidget())
                            << ", was still open after a minute";
    }
    for (const WindowCommand& choice : choices)
        opened += CheckWhatOpens(choice, check);
    return opened;
}

} // namespace arap::test

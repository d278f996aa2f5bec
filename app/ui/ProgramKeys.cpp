// The program's key router: the one application-wide filter that gives the keys (and the wheel)
// every window shares their meaning. Each rule below is tried in this order, so what comes first
// is plain to see:
//
//   a window whose work runs        keys and clicks held back, shortcuts kept quiet, from
//   behind its wait box             the work's start, box on screen or not  (WaitBoxHoldsInput)
//   a command's key while a number  the box takes what was typed as on leaving it; a number out
//   or date box, or a grid's        of range, or digits that make no date, are refused there and
//   number cell, has the keys       the command does not run                 (refusedByTypedValue)
//   a press beside the date box     the box takes what was typed, as on leaving it, as the
//   with the keys, or on a command  press comes to its window, before the keys move or anything
//   beside the number box or grid   is pressed; after digits that make no date, or a number out
//   cell with the keys              of range, a press on a command (a push or tool button, the
//                                   ribbon's) goes no further, as a command's key runs nothing
//                                                                           (takeTypedBeside)
//   a close of a window (its ×,     the box or cell with the keys inside it takes what was
//   the tab's, the desktop's close  typed; after a number out of range, or digits that make no
//   and Alt+F4, 退出系统)            date, the close runs nothing, as a command does: the
//                                   refusal comes alone, the operator closes again
//                                                                (closeRefusedByTypedValue)
//   the ribbon                      lone Alt, F10's route: arrows, Enter, Esc (Ribbon::routeEvent)
//   a key in a window with key      the window's own handler sees it before the control with the
//   preview                         keys, and may take it               (SetKeyPreview, previewKey)
//   Tab, Shift+Tab, Ctrl+Tab        leave a grid from its last, first or any cell
//                                   (GridTableView::leaveByTab), ahead of the window's pages, the
//                                   window area's Ctrl+Tab and a cell editor's own Tab; Ctrl+Tab
//                                   in a grid on a window's page is the pages' (turnPage)
//   Ctrl+Tab, Ctrl+Shift+Tab in a   the next or previous page of the window, its first control
//   window with pages (not the      taking the keys                                (turnPage)
//   main window)
//   Enter on a push or tool button  presses it, once the button and its Enter chain left it
//   Shift+F10                       opens the context menu of the widget with the keys, as the
//                                   Menu key does                            (openContextMenu)
//   F4, Alt+Down in a box with a    presses the button (a pick box's list, a folder or account
//   button at its end               chooser, a grid cell's button)           (pressBoxButton)
//   the wheel over a drop-down or   scrolls what lies beneath; no choice, number, date or time
//   a box that steps its value      changes, and the wheel gives such a box no focus
//   typing in a read-only box       a beep, as a number box gives for a key it refuses, so the
//                                   key is not lost unnoticed (a pick box's typing is its own)
//                                                                             (beepInReadOnlyBox)
//   a window area (QMdiArea)        its own filter, Ctrl+Tab through its windows, comes last,
//                                   and sees only keys typed in its own window
//
// As boxes are readied for the screen, a box of several lines lets Tab move the focus on, and a
// text box beeps for a key it refuses (one past its length, one its validator refuses).
//
// The idle watcher (platform/sys/InputIdleWatcher.h) stays a filter of its own: it only notes
// that some input came, takes and changes no event, so its place among the filters is of no
// account. Keys of one window only (an Enter chain, Esc that closes it) stay with that window.
#include "app/ui/KeyboardFocus.h"

#include "app/ui/NumberEdit.h"
#include "app/ui/WaitBox.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridView.h"
#include "platform/popup/DateEdit.h"
#include "platform/popup/PopupEdit.h"
#include "platform/ribbon/Ribbon.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolButton>
#include <QWindow>

namespace arap {

namespace {

/// The windows with key preview and their handlers.
QHash<const QWidget*, std::function<bool(const QKeyEvent&)>>& KeyPreviews() {
    static QHash<const QWidget*, std::function<bool(const QKeyEvent&)>> previews;
    return previews;
}

class ProgramKeyRouter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish) {
            readyForScreen(watched);
            return false;
        }
        if (WaitBoxHoldsInput(watched, event))
            return true;
        if (event->type() == QEvent::Shortcut && refusedByTypedValue())
            return true;
        if (event->type() == QEvent::MouseButtonPress && takeTypedBeside(watched, event))
            return true;
        if (event->type() == QEvent::Close && closeRefusedByTypedValue(watched)) {
            event->ignore();
            return true;
        }
        for (const QPointer<QObject>& kept : ribbons_)
            if (auto* ribbon = qobject_cast<Ribbon*>(kept.data());
                ribbon && ribbon->routeEvent(watched, event))
                return true;
        if (event->type() == QEvent::KeyPress) {
            const auto& key = *static_cast<QKeyEvent*>(event);
            if (previewKey(watched, key) || leaveGridByTab(watched, key) ||
                turnPage(watched, key) || pressFocusedButton(watched, key) ||
                openContextMenu(watched, key) || pressBoxButton(watched, key))
                return true;
            beepInReadOnlyBox(watched, key);
        }
        if (event->type() == QEvent::Wheel && leavesWheelToWindow(watched)) {
            // Ignored and held back from the box: the application offers the turn to the parent.
            event->ignore();
            return true;
        }
        const bool isKey = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
        auto* widget = qobject_cast<QWidget*>(watched);
        for (const QPointer<QObject>& kept : areas_) {
            auto* area = qobject_cast<QMdiArea*>(kept.data());
            // A key typed in another window (a modal one over the area's) is not the area's to
            // take through its windows.
            if (!area || (isKey && (!widget || widget->window() != area->window())))
                continue;
            // Called through QObject, where the filter is public.
            if (static_cast<QObject*>(area)->eventFilter(watched, event))
                return true;
        }
        return false;
    }

private:
    /// A widget as it is readied for the screen, once.
    void readyForScreen(QObject* object) {
        if (auto* plain = qobject_cast<QPlainTextEdit*>(object))
            plain->setTabChangesFocus(true);
        else if (auto* rich = qobject_cast<QTextEdit*>(object);
                 rich && !qobject_cast<QTextBrowser*>(object))
            rich->setTabChangesFocus(true);
        else if (auto* box = qobject_cast<QWidget*>(object);
                 box && leavesWheelToWindow(box) && box->focusPolicy() == Qt::WheelFocus)
            // A click or Tab gives the box the focus, the wheel does not.
            box->setFocusPolicy(Qt::StrongFocus);
        else if (auto* text = qobject_cast<QLineEdit*>(object);
                 text && !qobject_cast<QAbstractSpinBox*>(text->parentWidget()))
            // A key the box refuses (past its length, against its validator) beeps, as the
            // number box's do, so that nothing typed is lost unnoticed.
            connect(text, &QLineEdit::inputRejected, text, [] { QApplication::beep(); });
        else if (auto* ribbon = qobject_cast<Ribbon*>(object); ribbon && !ribbons_.contains(ribbon))
            ribbons_.append(ribbon);
        else if (auto* area = qobject_cast<QMdiArea*>(object); area && !areas_.contains(area)) {
            // The area filters the whole application from its construction; it is asked here,
            // after the rules above, instead.
            QCoreApplication::instance()->removeEventFilter(area);
            areas_.append(area);
        }
    }

    /// The number or date box with the keys, if any: the spin box, whose text box may hold them.
    static QAbstractSpinBox* spinBoxWithKeys() {
        QWidget* focus = QApplication::focusWidget();
        if (focus && qobject_cast<QLineEdit*>(focus) &&
            qobject_cast<QAbstractSpinBox*>(focus->parentWidget()))
            focus = focus->parentWidget();
        return qobject_cast<QAbstractSpinBox*>(focus);
    }

    /// The grid whose cell editor, a text box, has the keys, if any: a number typed there is
    /// refused only once the typing ends, which a press or a command's key does not end before
    /// the command runs. A cell's date box is a spin box with the keys.
    static DataGrid* gridTypingInCell() {
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!editor || qobject_cast<QAbstractSpinBox*>(editor->parentWidget()))
            return nullptr;
        GridTableView* view = gridHolding(editor);
        return view && view->isEditingCell() ? view->grid() : nullptr;
    }

    /// What has the keys and may hold a value typed and not yet taken: a number box, a date box
    /// (a grid cell's among them) or a grid's number cell; none of them when `typing` is null.
    struct TypedValue {
        NumberEdit* number = nullptr;
        DateEdit* date = nullptr;
        DataGrid* grid = nullptr;
        /// The box, or the cell's editor, with the button at its end.
        QWidget* typing = nullptr;

        /// Ends the typing as leaving the box or cell does. False when it refused what was
        /// typed (a number out of range, digits that make no date) and shows the value from
        /// before again.
        bool take() const {
            if (number)
                return number->takeTyped();
            if (date)
                return date->takeTyped();
            return !(grid && grid->refuseTypedNumberPastRange());
        }
    };

    /// The one road to the value typed with the keys, for a command's key and for a press.
    static TypedValue typedValueWithKeys() {
        TypedValue typed;
        if (QAbstractSpinBox* box = spinBoxWithKeys()) {
            typed.number = qobject_cast<NumberEdit*>(box);
            typed.date = qobject_cast<DateEdit*>(box);
            if (typed.number || typed.date)
                typed.typing = box;
        } else if ((typed.grid = gridTypingInCell())) {
            typed.typing = QApplication::focusWidget();
        }
        return typed;
    }

    /// A command's key (a button's mnemonic, an action's shortcut) leaves the focus where it is:
    /// the number or date box, or the grid's number cell, that has it ends its typing as on
    /// leaving, so that no command runs while the box shows a number or date it will not take.
    /// True when the box or cell refused its number, or its typing made no date and the box holds
    /// the date from before it again.
    static bool refusedByTypedValue() {
        const TypedValue typed = typedValueWithKeys();
        return typed.typing && !typed.take();
    }

    /// A press beside the number or date box, or the grid's number cell, with the keys ends its
    /// typing as leaving the box does, so that what the press starts reads the value the box then
    /// shows: a date box's on any press (a button, the ribbon, a list, another box), a number
    /// box's or cell's on a command (leaving them refuses a number out of range in any case). It
    /// is taken as the press comes to the window, before the window gives the keys to what lies
    /// under the pointer: by the time the pressed widget sees it, a command pressed after digits
    /// that make no date, or a number out of range, would run with the value from before, which
    /// the box showed only once the press had begun. True when the press goes no further: the
    /// box or cell refused what was typed and the left button pressed a command, which then runs
    /// nothing, as after its key, the keys staying in the box or cell.
    static bool takeTypedBeside(QObject* watched, QEvent* event) {
        auto* window = qobject_cast<QWindow*>(watched);
        const TypedValue typed = typedValueWithKeys();
        // A pop-up or a widget holding the mouse takes the press wherever it lands.
        if (!window || !typed.typing || QApplication::activePopupWidget() ||
            QWidget::mouseGrabber())
            return false;
        const auto& press = *static_cast<QMouseEvent*>(event);
        QWidget* pressed = widgetUnderPress(*window, press);
        if (!pressed || pressed == typed.typing || typed.typing->isAncestorOf(pressed))
            return false;
        // A frame of the window area under the press itself is its title bar or border: its ×
        // closes the window, which runs nothing after a refusal, however soon the release comes.
        const bool command =
            (qobject_cast<QPushButton*>(pressed) || qobject_cast<QToolButton*>(pressed) ||
             qobject_cast<QMdiSubWindow*>(pressed)) &&
            pressed->isEnabled() && press.button() == Qt::LeftButton;
        if (!command && !typed.date)
            return false;
        return !typed.take() && command;
    }

    /// A close of a window, or of a frame of the window area, whose box or grid cell with the
    /// keys holds what was typed: the typing ends as on leaving the box, and a number out of
    /// range, or digits that make no date, leave the window open, whichever road asked for the
    /// close (its ×, its tab's, the desktop's close of the main window or a dialog, 退出系统). So
    /// the refusal comes alone, before any question the close would ask, and the operator closes
    /// again, as after a command that ran nothing. True when the close goes no further.
    static bool closeRefusedByTypedValue(QObject* watched) {
        if (!watched->isWidgetType())
            return false;
        auto* closing = static_cast<QWidget*>(watched);
        const bool frame = qobject_cast<QMdiSubWindow*>(closing) != nullptr;
        if (!frame && (!closing->isWindow() || closing->windowType() == Qt::Popup ||
                       closing->windowType() == Qt::ToolTip))
            return false;
        const TypedValue typed = typedValueWithKeys();
        if (!typed.typing || !closing->isAncestorOf(typed.typing))
            return false;
        return !typed.take();
    }

    /// The widget of the program's window `window` that a press there reaches first: the one under
    /// the pointer, else the window itself. Null for a window that shows no widget.
    static QWidget* widgetUnderPress(const QWindow& window, const QMouseEvent& press) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->windowHandle() != &window)
                continue;
            QWidget* under = top->childAt(press.position().toPoint());
            return under ? under : top;
        }
        return nullptr;
    }

    /// A key that would type, or delete, in a read-only text box with the keys beeps; the key
    /// goes on as before. A pick box (PopupEdit) reads typed codes of its own.
    static void beepInReadOnlyBox(QObject* watched, const QKeyEvent& key) {
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (!box || !box->isReadOnly() || box != QApplication::focusWidget() ||
            qobject_cast<PopupEdit*>(box))
            return;
        const QString text = key.text();
        const bool types = !text.isEmpty() && text.front().isPrint() &&
                           !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (types || key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete)
            QApplication::beep();
    }

    /// The boxes whose value a wheel would step: drop-down lists (editable or not, font lists
    /// among them) and spin boxes (numbers, dates, times).
    static bool leavesWheelToWindow(QObject* object) {
        return qobject_cast<QComboBox*>(object) || qobject_cast<QAbstractSpinBox*>(object);
    }

    /// The widget a key press is first delivered to: the one with the keys, or the window when
    /// nothing in it has them. Null on the way up to its parents.
    static QWidget* firstReceiver(QObject* watched) {
        auto* widget = qobject_cast<QWidget*>(watched);
        QWidget* focus = QApplication::focusWidget();
        return widget && (widget == focus || (!focus && widget->isWindow())) ? widget : nullptr;
    }

    /// A key press on its way to the control with the keys goes to its window's key preview
    /// first, which takes it or lets it go on.
    static bool previewKey(QObject* watched, const QKeyEvent& key) {
        QWidget* receiver = firstReceiver(watched);
        if (!receiver)
            return false;
        // A copy: the handler may open or close windows with key preview of their own.
        const auto preview = KeyPreviews().value(receiver->window());
        return preview && preview(key);
    }

    /// Ctrl+Tab and Ctrl+Shift+Tab in a window with pages (a tab widget of two pages or more that
    /// can be shown) turn to its next and previous page, round the ends, and give the keys to the
    /// page's first control: the pages of the tab widget the keys are in, else the window's only
    /// such tab widget. The main window leaves the keys to its window area, which goes through
    /// its windows.
    static bool turnPage(QObject* watched, const QKeyEvent& key) {
        if ((key.key() != Qt::Key_Tab && key.key() != Qt::Key_Backtab) ||
            !(key.modifiers() & Qt::ControlModifier))
            return false;
        QWidget* receiver = firstReceiver(watched);
        QTabWidget* pages = receiver ? pagesToTurn(receiver) : nullptr;
        if (!pages)
            return false;
        // An open cell editor's value is kept, as when Ctrl+Tab leaves a grid without pages.
        if (GridTableView* grid = gridHolding(receiver))
            grid->closeCellEditor(receiver);
        const bool forward = key.key() == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier);
        int page = pages->currentIndex();
        do
            page = (page + (forward ? 1 : pages->count() - 1)) % pages->count();
        while (!pages->isTabVisible(page) || !pages->isTabEnabled(page));
        pages->setCurrentIndex(page);
        QWidget* shown = pages->currentWidget();
        QWidget* first = shown;
        do
            first = first->nextInFocusChain();
        while (first != shown && !(shown->isAncestorOf(first) && first->isVisible() &&
                                   first->isEnabled() && (first->focusPolicy() & Qt::TabFocus)));
        (first != shown ? first : pages->tabBar())->setFocus(Qt::TabFocusReason);
        return true;
    }

    /// The pages Ctrl+Tab turns for `receiver`, which has the keys: those of the tab widget it
    /// lies in, else its window's only tab widget; none in the main window, whose window area
    /// goes through its windows, and none where no tab widget has two pages to show.
    static QTabWidget* pagesToTurn(QWidget* receiver) {
        if (receiver->window()->findChild<QMdiArea*>())
            return nullptr;
        const auto turnable = [](const QTabWidget* tabs) {
            int pages = 0;
            for (int i = 0; i < tabs->count(); ++i)
                pages += tabs->isTabVisible(i) && tabs->isTabEnabled(i) ? 1 : 0;
            return tabs->isVisible() && pages > 1;
        };
        for (QWidget* w = receiver; w; w = w->isWindow() ? nullptr : w->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(w); tabs && turnable(tabs))
                return tabs;
        QTabWidget* pages = nullptr;
        for (QTabWidget* tabs : receiver->window()->findChildren<QTabWidget*>()) {
            if (!turnable(tabs) || tabs->window() != receiver->window())
                continue;
            if (pages)
                return nullptr; // several: which one is not the key's to guess
            pages = tabs;
        }
        return pages;
    }

    /// The grid whose view or open cell editor `focused` is, if any.
    static GridTableView* gridHolding(QWidget* focused) {
        for (QWidget* w = focused; w; w = w->isWindow() ? nullptr : w->parentWidget())
            if (auto* view = qobject_cast<GridTableView*>(w))
                return view;
        return nullptr;
    }

    /// A grid lying on a page of the window that Ctrl+Tab turns.
    static bool onTurnedPage(GridTableView* grid) {
        QTabWidget* pages = pagesToTurn(grid);
        return pages && pages->isAncestorOf(grid);
    }

    /// Tab keys typed in a grid or its open cell editor that take the keyboard out of the grid.
    static bool leaveGridByTab(QObject* watched, const QKeyEvent& key) {
        if (key.key() != Qt::Key_Tab && key.key() != Qt::Key_Backtab)
            return false;
        auto* focused = qobject_cast<QWidget*>(watched);
        if (!focused || focused != QApplication::focusWidget())
            return false;
        GridTableView* view = gridHolding(focused);
        if (!view)
            return false;
        // Ctrl+Tab in a grid on a page turns the pages round, from the last page back to the
        // first, rather than leaving the grid for the box after the pages.
        if ((key.modifiers() & Qt::ControlModifier) && onTurnedPage(view))
            return false;
        return view->leaveByTab(focused, key);
    }

    /// A key press the focused widget left unused passes on to its parents; an Enter arriving
    /// there from a focused push or tool button presses the button, and goes no further, so a
    /// dialog's default button is not pressed as well.
    static bool pressFocusedButton(QObject* watched, const QKeyEvent& key) {
        if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter)
            return false;
        QWidget* focus = QApplication::focusWidget();
        auto* button = qobject_cast<QAbstractButton*>(focus);
        if (!button || !(qobject_cast<QPushButton*>(focus) || qobject_cast<QToolButton*>(focus)))
            return false;
        auto* parent = qobject_cast<QWidget*>(watched);
        if (!parent || parent == focus || !parent->isAncestorOf(focus))
            return false;
        if (button->isEnabled())
            button->click();
        return true;
    }

    /// Shift+F10 reaching the widget that has the keys asks it for its context menu as the
    /// desktop's Menu key does (which the window system turns into a context-menu request
    /// itself): at the widget's text cursor or current cell, passed on to its parents while none
    /// takes it.
    static bool openContextMenu(QObject* watched, const QKeyEvent& key) {
        if (key.key() != Qt::Key_F10 ||
            (key.modifiers() & ~Qt::KeypadModifier) != Qt::ShiftModifier)
            return false;
        auto* target = qobject_cast<QWidget*>(watched);
        if (!target || !target->isEnabled())
            return false;
        const QPoint at = target->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, target->mapToGlobal(at));
        QCoreApplication::sendEvent(target, &menu);
        return true;
    }

    /// F4 or Alt+Down typed in a box that carries a button of its own at its end (a line edit's
    /// trailing action) presses that button, so that what the button chooses is open to the
    /// keyboard as it is to the mouse. Qt's own clear button is no such button.
    static bool pressBoxButton(QObject* watched, const QKeyEvent& key) {
        if (key.key() != Qt::Key_F4 &&
            !(key.key() == Qt::Key_Down && (key.modifiers() & Qt::AltModifier)))
            return false;
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (!box || box != QApplication::focusWidget() || !box->isEnabled())
            return false;
        for (QAction* action : box->actions()) {
            if (action->objectName() == QLatin1String("_q_qlineeditclearaction") ||
                !action->isEnabled() || !action->isVisible())
                continue;
            action->trigger();
            return true;
        }
        return false;
    }

    // Kept as objects and cast at each use: a ribbon or an area whose destructor has begun is
    // no longer one (its class is what is left of it), while the pointer clears only as its
    // QObject part goes, and events still come to it and its parts until then.
    QList<QPointer<QObject>> ribbons_;
    QList<QPointer<QObject>> areas_;
};

} // namespace

void InstallProgramKeys(QApplication& app) {
    app.installEventFilter(new ProgramKeyRouter(&app));
}

void SetKeyPreview(QWidget& window, std::function<bool(const QKeyEvent&)> preview) {
    KeyPreviews().insert(&window, std::move(preview));
    QObject::connect(&window, &QObject::destroyed, [w = &window] { KeyPreviews().remove(w); });
}

} // namespace arap

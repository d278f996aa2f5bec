#include "app/ui/KeyboardFocus.h"

#include "app/ui/KeysInSight.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/NumberEdit.h"

#include <QAbstractSpinBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

#include <functional>

namespace arap {

namespace {

/// Runs its action on an Esc that reaches the watched window unhandled. A key press travels from
/// the focused widget up to its window only while each widget on the way ignores it, so the
/// window sees Esc only when no list, editor or row inside wanted it.
class EscapeCloses : public QObject {
public:
    EscapeCloses(QObject* window, std::function<void()> close)
        : QObject(window), close_(std::move(close)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != parent() || event->type() != QEvent::KeyPress ||
            !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel))
            return false;
        close_();
        return true;
    }

private:
    std::function<void()> close_;
};

/// Brings to the front each page (of a tab or a stacked widget) that holds `box`, the outermost
/// first, so that the box the keys go to is shown and takes them.
void showPagesOf(QWidget* box) {
    QList<std::function<void()>> turns;
    for (QWidget* page = box; page && !page->isWindow(); page = page->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
        if (!stack || stack->currentWidget() == page)
            continue;
        // A tab widget's pages are turned through the tab widget, so its tabs follow.
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
            turns.prepend([tabs, page] { tabs->setCurrentWidget(page); });
        else
            turns.prepend([stack, page] { stack->setCurrentWidget(page); });
    }
    for (const auto& turn : turns)
        turn();
}

/// Puts the caret or the selection of `box`, which has (or will have) the keys, where
/// FocusForTyping says.
void readyForTyping(QWidget* box, TypedNumber typed) {
    if (qobject_cast<QDateTimeEdit*>(box))
        return;
    auto* number = qobject_cast<QAbstractSpinBox*>(box);
    if (number && typed == TypedNumber::Replaces) {
        number->selectAll();
        return;
    }
    // "0.00" with the caret after it would refuse every digit typed on: the number box shows
    // the plain number, which takes them.
    if (auto* held = qobject_cast<NumberEdit*>(box)) {
        held->showForTypingOn();
        return;
    }
    // A spin box types into a line edit of its own.
    auto* text = number ? number->findChild<QLineEdit*>() : qobject_cast<QLineEdit*>(box);
    if (text) {
        text->deselect();
        text->setCursorPosition(int(text->text().size()));
    }
}

} // namespace

bool LeavesForAnotherControl(const QEvent& event) {
    if (event.type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent&>(event).reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

void FocusForTyping(QWidget* box, TypedNumber typed) {
    if (!box)
        return;
    showPagesOf(box);
    box->setFocus(Qt::OtherFocusReason);
    readyForTyping(box, typed);
    if (box->hasFocus())
        return;
    // A window still on its way to the screen (focused from its show event) hands its focus
    // widget the keys once it shows, as Tab would, and a line edit then selects its whole text:
    // the next key would replace a proposed name. The caret goes back once that has happened.
    QMetaObject::invokeMethod(
        box,
        [held = QPointer<QWidget>(box), typed] {
            if (held && held->window()->focusWidget() == held)
                readyForTyping(held, typed);
        },
        Qt::QueuedConnection);
}

void ShowRefusalAt(QWidget* window, const QString& refusal, QWidget* box, RefusedBoxKeys keys) {
    // The box shows while the refusal is read; the mending starts there.
    const bool usable = box && box->isEnabled();
    if (usable) {
        showPagesOf(box);
        ScrollIntoView(box, SightRule::Whole);
    }
    ShowMessage(window, refusal);
    if (!usable || !box->isVisible())
        return;
    ScrollIntoView(box, SightRule::Whole);
    if (keys == RefusedBoxKeys::Take)
        FocusForTyping(box);
}

void CloseOnEscape(QWidget& window, std::function<void()> close) {
    window.installEventFilter(new EscapeCloses(&window, std::move(close)));
}

} // namespace arap

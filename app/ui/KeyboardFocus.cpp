#include "app/ui/KeyboardFocus.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

namespace arap {

namespace {

/// The program's shared keys (InstallProgramKeys), watching every object of the application.
class ProgramKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish)
            passTabOn(watched);
        else if (event->type() == QEvent::KeyPress)
            return pressFocusedButton(watched, *static_cast<QKeyEvent*>(event));
        return false;
    }

private:
    /// A box of several lines lets Tab move the focus on: set as it is readied for the screen.
    static void passTabOn(QObject* widget) {
        if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
            plain->setTabChangesFocus(true);
        else if (auto* rich = qobject_cast<QTextEdit*>(widget);
                 rich && !qobject_cast<QTextBrowser*>(widget))
            rich->setTabChangesFocus(true);
    }

    /// A key press the focused widget left unused passes on to its parents; an Enter arriving
    /// there from a focused push or tool button presses the button.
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
};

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

} // namespace

void FocusForTyping(QWidget* box, TypedNumber typed) {
    if (!box)
        return;
    box->setFocus(Qt::OtherFocusReason);
    if (qobject_cast<QDateTimeEdit*>(box))
        return;
    auto* number = qobject_cast<QAbstractSpinBox*>(box);
    if (number && typed == TypedNumber::Replaces) {
        number->selectAll();
        return;
    }
    // A spin box types into a line edit of its own.
    auto* text = number ? number->findChild<QLineEdit*>() : qobject_cast<QLineEdit*>(box);
    if (text) {
        text->deselect();
        text->setCursorPosition(int(text->text().size()));
    }
}

void CloseOnEscape(QWidget& window, std::function<void()> close) {
    window.installEventFilter(new EscapeCloses(&window, std::move(close)));
}

void InstallProgramKeys(QApplication& app) {
    app.installEventFilter(new ProgramKeys(&app));
}

} // namespace arap

#include "app/ui/KeyboardFocus.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

namespace arap {

namespace {

/// Presses the watched button on Enter; the key goes no further, so a dialog's default button
/// is not pressed as well.
class EnterPressesButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || (key != Qt::Key_Return && key != Qt::Key_Enter))
            return false;
        if (button->isEnabled())
            button->click();
        return true;
    }
};

} // namespace

void FocusForTyping(QWidget* box) {
    if (!box)
        return;
    box->setFocus(Qt::OtherFocusReason);
    if (auto* number = qobject_cast<QAbstractSpinBox*>(box);
        number && !qobject_cast<QDateTimeEdit*>(box)) {
        number->selectAll();
        return;
    }
    if (auto* text = qobject_cast<QLineEdit*>(box))
        text->setCursorPosition(int(text->text().size()));
}

void PressButtonsOnEnter(QWidget* window) {
    auto* filter = new EnterPressesButton(window);
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button))
            button->installEventFilter(filter);
}

} // namespace arap

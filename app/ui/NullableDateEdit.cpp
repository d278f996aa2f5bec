#include "app/ui/NullableDateEdit.h"

#include "platform/sys/Clock.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>

namespace arap {

namespace {
// The empty state is the box's minimum, shown by the special-value text: no date that an
// operator enters can reach it.
const QDate NoDate(1752, 9, 14);
} // namespace

NullableDateEdit::NullableDateEdit(QWidget* parent) : DateEdit(parent) {
    setMinimumDate(NoDate);
    setSpecialValueText(QStringLiteral(" "));
    clearDate();
}

std::optional<QDate> NullableDateEdit::heldDate() const {
    if (isEmptyDate())
        return std::nullopt;
    return date();
}

void NullableDateEdit::clearDate() {
    setDate(NoDate);
}

bool NullableDateEdit::isEmptyDate() const {
    return date() == NoDate;
}

void NullableDateEdit::keyPressEvent(QKeyEvent* event) {
    // Backspace while typing takes back a character typed, as in every date box.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && !isTyping() &&
        (isEmptyDate() || lineEdit()->selectedText() == lineEdit()->text())) {
        clearDate();
        event->accept();
        return;
    }
    DateEdit::keyPressEvent(event);
}

void NullableDateEdit::mousePressEvent(QMouseEvent* event) {
    // The calendar of an empty box opens on today; the box stays empty until a day is taken.
    const bool wasEmpty = isEmptyDate();
    DateEdit::mousePressEvent(event);
    if (wasEmpty && isCalendarShown())
        calendarWidget()->setSelectedDate(Clock::today());
}

} // namespace arap

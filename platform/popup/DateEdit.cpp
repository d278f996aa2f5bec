#include "platform/popup/DateEdit.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace arap {

DateEdit::DateEdit(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
}

void DateEdit::showCalendar() {
    if (isReadOnly() || !isEnabled() || isCalendarShown())
        return;
    // The calendar belongs to the date box, which opens it (placed, set to the box's date and
    // range, wired to take the chosen day) on a press of its arrow button: the keys press there.
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QRect arrow =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    const QPointF at =
        arrow.isValid() ? QPointF(arrow.center()) : QPointF(width() - 2, height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // Through the override of a derived box, which may first set the date the calendar opens on.
    mousePressEvent(&press);
}

bool DateEdit::isCalendarShown() const {
    // Looked up rather than asked for: asking makes the calendar of a box that never opened it.
    const auto* calendar = findChild<QCalendarWidget*>();
    return calendar && calendar->window() != window() && calendar->window()->isVisible();
}

void DateEdit::keyPressEvent(QKeyEvent* event) {
    const bool alt = event->modifiers() & Qt::AltModifier;
    if ((event->key() == Qt::Key_F4 && !alt) ||
        (alt && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up))) {
        showCalendar();
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void DateEdit::mousePressEvent(QMouseEvent* event) {
    const bool wasShown = isCalendarShown();
    const QDate before = date();
    QDateEdit::mousePressEvent(event);
    if (wasShown || !isCalendarShown())
        return;
    dateBeforeCalendar_ = before;
    if (!watchingCalendar_) {
        calendarWidget()->window()->installEventFilter(this);
        watchingCalendar_ = true;
    }
}

bool DateEdit::eventFilter(QObject* watched, QEvent* event) {
    // An Esc that the calendar left unused reaches its window, which closes on it: the days the
    // arrows passed over were never taken.
    if (watched != this && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel))
        setDate(dateBeforeCalendar_);
    return QDateEdit::eventFilter(watched, event);
}

} // namespace arap

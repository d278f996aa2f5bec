#include "platform/popup/DateEdit.h"

#include "platform/popup/PopupPlacement.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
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
    // An empty box (a special-value text) has no part to step to.
    const bool showsDate = specialValueText().isEmpty() || date() != minimumDate();
    if ((event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) && showsDate &&
        !(event->modifiers() & (Qt::AltModifier | Qt::ShiftModifier))) {
        selectNeighbourPart(event->key() == Qt::Key_Right);
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void DateEdit::mousePressEvent(QMouseEvent* event) {
    QDateEdit::mousePressEvent(event);
    if (!isCalendarShown())
        return;
    // Qt places its calendar under the box or moved up over it, uncut: it is placed as every
    // pop-up of the program is.
    PlacePopup(*calendarWidget()->window(), GlobalRect(*this));
    if (calendarTakesOnlyChosenDays_)
        return;
    // The calendar's window sets the box to every day its selection passes over. That window is
    // Qt's own class, whose signal no function pointer can name; its day taken (Enter, a click)
    // and its Esc reach the box by their own connections, which stay.
    calendarTakesOnlyChosenDays_ = QObject::disconnect(
        calendarWidget()->window(), SIGNAL(newDateSelected(QDate)), this, SLOT(setDate(QDate)));
}

void DateEdit::focusOutEvent(QFocusEvent* event) {
    // Opening the calendar moves the keyboard into it, but the edit goes on there: the box says
    // its edit finished only when the focus leaves it for another box. Digits typed before still
    // count as typed.
    const auto* calendar = findChild<QCalendarWidget*>();
    if (event->reason() == Qt::PopupFocusReason && calendar &&
        calendar->isAncestorOf(QApplication::focusWidget())) {
        interpretText();
        const QSignalBlocker quiet(this);
        QDateEdit::focusOutEvent(event);
        return;
    }
    QDateEdit::focusOutEvent(event);
}

bool DateEdit::focusNextPrevChild(bool next) {
    // The date edit would step through its parts and keep the focus until the last one.
    return QWidget::focusNextPrevChild(next);
}

void DateEdit::selectNeighbourPart(bool next) {
    const int part = currentSectionIndex() + (next ? 1 : -1);
    if (part >= 0 && part < sectionCount())
        setCurrentSectionIndex(part);
    setSelectedSection(currentSection());
}

} // namespace arap

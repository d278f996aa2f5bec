#include "platform/popup/DateEdit.h"

#include "platform/popup/PopupPlacement.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QValidator>

namespace arap {

namespace {

/// The parts of the date as the box shows it, "yyyy-MM-dd": where each begins and how many digits
/// it takes.
struct DatePart {
    QDateTimeEdit::Section section;
    int position;
    int width;
};
const DatePart DateParts[] = {{QDateTimeEdit::YearSection, 0, 4},
                              {QDateTimeEdit::MonthSection, 5, 2},
                              {QDateTimeEdit::DaySection, 8, 2}};

const QString ShownFormat = QStringLiteral("yyyy-MM-dd");

/// Digits typed into part `part` (-1: none) and no more than it takes.
bool typedIntoPart(const QString& typed, int part) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return part >= 0 && typed.size() <= DateParts[part].width && digits.match(typed).hasMatch();
}

/// `typed` is a date or the beginning of one: digits alone ("yyyymmdd"), or a year of four digits,
/// then the month and the day after one separator, "-" or "/", twice the same.
bool beginsDate(const QString& typed) {
    static const QRegularExpression shape(
        QStringLiteral("^([0-9]{0,8}|[0-9]{4}([-/])([0-9]{0,2}|[0-9]{1,2}\\2[0-9]{0,2}))$"));
    return shape.match(typed).hasMatch();
}

/// The date `typed` writes out whole, whatever its range; invalid when it writes none.
QDate wholeDate(const QString& typed) {
    static const QRegularExpression digits(QStringLiteral("^([0-9]{4})([0-9]{2})([0-9]{2})$"));
    static const QRegularExpression separated(
        QStringLiteral("^([0-9]{4})([-/])([0-9]{1,2})\\2([0-9]{1,2})$"));
    if (const auto m = digits.match(typed); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (const auto m = separated.match(typed); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    return QDate();
}

} // namespace

DateEdit::DateEdit(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(ShownFormat);
    setCalendarPopup(true);
    lineEdit()->installEventFilter(this);
    // A date set from elsewhere (a day taken from the calendar, a window's own) ends what was
    // typed before it.
    connect(this, &QDateTimeEdit::dateChanged, this, [this] {
        if (!settingTypedDate_)
            typing_.reset();
    });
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

bool DateEdit::takeTyped() {
    return endTyping();
}

bool DateEdit::isTyping() const {
    return typing_.has_value();
}

void DateEdit::keyPressEvent(QKeyEvent* event) {
    if (typeKey(*event)) {
        event->accept();
        return;
    }
    const bool modifierAlone = event->key() == Qt::Key_Shift || event->key() == Qt::Key_Control ||
                               event->key() == Qt::Key_Alt || event->key() == Qt::Key_Meta;
    if (!modifierAlone)
        endTyping();
    const bool alt = event->modifiers() & Qt::AltModifier;
    if ((event->key() == Qt::Key_F4 && !alt) ||
        (alt && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up))) {
        showCalendar();
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) && showsDate() &&
        !(event->modifiers() & (Qt::AltModifier | Qt::ShiftModifier))) {
        selectNeighbourPart(event->key() == Qt::Key_Right);
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void DateEdit::mousePressEvent(QMouseEvent* event) {
    // The calendar opens on the date the box holds, never on one half typed.
    endTyping();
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
    // However the box is left (another box, a click elsewhere, a menu, another window, its own
    // calendar), what was typed is taken now, before the spin box puts its own text back.
    endTyping();
    // Opening the calendar moves the keyboard into it, but the edit goes on there: the box says
    // its edit finished only when the focus leaves it for another box.
    const auto* calendar = findChild<QCalendarWidget*>();
    if (event->reason() == Qt::PopupFocusReason && calendar &&
        calendar->isAncestorOf(QApplication::focusWidget())) {
        // What the spin box's own keys left in the text still counts, before the quiet part.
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

bool DateEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress) {
        // The press lands on the date held, whose parts it then finds.
        endTyping();
        pressedAt_ = static_cast<QMouseEvent*>(event)->position().toPoint();
    } else if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease) {
        // A click (not a drag over some of the text) selects the part it landed on, so that
        // digits typed next change that part.
        const auto* release = static_cast<QMouseEvent*>(event);
        if (release->button() == Qt::LeftButton && showsDate() &&
            (release->position().toPoint() - pressedAt_).manhattanLength() <
                QApplication::startDragDistance())
            selectPartAt(lineEdit()->cursorPositionAt(pressedAt_));
    }
    return QDateEdit::eventFilter(watched, event);
}

void DateEdit::selectNeighbourPart(bool next) {
    const int part = currentSectionIndex() + (next ? 1 : -1);
    if (part >= 0 && part < sectionCount())
        setCurrentSectionIndex(part);
    setSelectedSection(currentSection());
}

void DateEdit::selectPartAt(int position) {
    int part = 0;
    while (part + 1 < int(std::size(DateParts)) && position >= DateParts[part + 1].position)
        ++part;
    selectPart(part);
}

void DateEdit::selectPart(int part) {
    for (int i = 0; i < sectionCount(); ++i)
        if (sectionAt(i) == DateParts[part].section) {
            setCurrentSectionIndex(i);
            setSelectedSection(sectionAt(i));
            return;
        }
}

int DateEdit::selectedPart() const {
    for (int part = 0; part < int(std::size(DateParts)); ++part)
        if (currentSection() == DateParts[part].section)
            return part;
    return 0;
}

bool DateEdit::showsDate() const {
    return specialValueText().isEmpty() || date() != minimumDate();
}

bool DateEdit::typeKey(const QKeyEvent& event) {
    if (isReadOnly() ||
        (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    if (event.key() == Qt::Key_Backspace && typing_) {
        typing_->typed.chop(1);
        if (!typing_->typed.isEmpty()) {
            followTyping();
            return true;
        }
        // All that was typed is taken back: the date held before, its part selected again.
        const Typing taken = *typing_;
        holdTypedDate(taken.before);
        typing_.reset();
        showHeldDate(taken.part);
        return true;
    }
    const QString text = event.text();
    if (text.size() != 1 || !text.at(0).isPrint())
        return false;
    Typing next = typing_.value_or(
        Typing{.part = showsDate() ? selectedPart() : -1, .base = date(), .before = date()});
    next.typed += text;
    if (!typedIntoPart(next.typed, next.part) && !beginsDate(next.typed)) {
        QApplication::beep();
        return true;
    }
    typing_ = next;
    followTyping();
    return true;
}

std::optional<QDate> DateEdit::dateOf(const Typing& typing) const {
    QDate made;
    if (typedIntoPart(typing.typed, typing.part)) {
        int parts[] = {typing.base.year(), typing.base.month(), typing.base.day()};
        parts[typing.part] = typing.typed.toInt();
        made = QDate(parts[0], parts[1], parts[2]);
    } else {
        made = wholeDate(typing.typed);
    }
    // The least date of a box that may be empty stands for no date.
    if (!made.isValid() || made < minimumDate() || made > maximumDate() ||
        (!specialValueText().isEmpty() && made == minimumDate()))
        return std::nullopt;
    return made;
}

void DateEdit::followTyping() {
    const Typing& typing = *typing_;
    holdTypedDate(dateOf(typing).value_or(typing.before));
    QString shown = typing.typed;
    int caret = int(shown.size());
    if (typedIntoPart(typing.typed, typing.part)) {
        const DatePart& part = DateParts[typing.part];
        shown = typing.base.toString(ShownFormat).replace(part.position, part.width, typing.typed);
        caret = part.position + int(typing.typed.size());
    }
    showText(shown, caret);
}

bool DateEdit::endTyping() {
    if (!typing_)
        return true;
    const Typing typing = *typing_;
    typing_.reset();
    const bool made = dateOf(typing).has_value();
    if (!made)
        holdTypedDate(typing.before);
    showHeldDate(typing.part);
    if (!made)
        QApplication::beep();
    return made;
}

void DateEdit::showHeldDate(int part) {
    const QString shown = showsDate() ? textFromDateTime(dateTime()) : specialValueText();
    showText(shown, int(shown.size()));
    if (part >= 0 && showsDate())
        selectPart(part);
}

void DateEdit::showText(const QString& text, int caret) {
    // Written past the spin box and its validator, which would read the text as a date of its own
    // (and fill in what was not typed).
    QLineEdit* edit = lineEdit();
    const QSignalBlocker quiet(edit);
    const QValidator* validator = edit->validator();
    edit->setValidator(nullptr);
    edit->setText(text);
    edit->setCursorPosition(caret);
    edit->setValidator(validator);
}

void DateEdit::holdTypedDate(const QDate& date) {
    if (this->date() == date)
        return;
    settingTypedDate_ = true;
    setDate(date);
    settingTypedDate_ = false;
}

} // namespace arap

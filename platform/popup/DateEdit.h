#pragma once
#include <QDate>
#include <QDateEdit>
#include <QPoint>

#include <optional>

namespace arap {

/// The date box of every window and grid cell: a "yyyy-mm-dd" date with a drop-down calendar.
/// F4, Alt+Down and Alt+Up open the calendar on the box's date, as the arrow button does; in it
/// the arrows move the calendar's day and nothing else: the box, and whatever follows its date,
/// changes only when a day is taken (Enter or a click), and Esc closes the calendar with the box
/// untouched (no dateChanged, no editingFinished). The calendar is a window of its own, so none of
/// its keys reaches the box's window. The box is one Tab stop: Tab and Shift+Tab leave it from any
/// part of the date, Left and Right move between its parts (year, month, day), and Up/Down change
/// the part selected. The wheel changes nothing (the program's key router, InstallProgramKeys).
///
/// A date is taken as typed. Tab selects the year, Shift+Tab the day, a click the part under the
/// pointer. Digits typed into the part selected change that part (at most its own width: four
/// for the year, two for the month and the day), the rest of the date kept; a whole date
/// typed from any part ("yyyymmdd", "yyyy-mm-dd", "yyyy/mm/dd", the month and the day of one or two
/// digits where separated) replaces the date. The box shows the characters as typed until the
/// typing ends, and holds the date they make from each key on, else the date held before the
/// typing: digits that make no date in the box's range (an impossible day, a date not finished)
/// never stand for another date, and when the typing ends (Enter, any other key than a typing
/// one, a click, leaving the box however it is left, takeTyped: a command's key and a press
/// beside the box, by the program's key router) the box shows the date held before it again and
/// beeps. A key past what a date takes (a ninth digit, a separator out of
/// place, a letter) beeps and types nothing; Backspace takes back the last character typed. An
/// empty box (a special-value text standing for its least date) has no part: what is typed there
/// is a whole date.
class DateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    /// Opens the drop-down calendar under the box with the keyboard in it; nothing for a box that
    /// is read-only or disabled.
    void showCalendar();
    /// The drop-down calendar is open.
    bool isCalendarShown() const;

    /// Ends the typing as leaving the box does, for whatever reads the box while it still has the
    /// keys (a command's key, a grid cell's edit ending): the box shows the date it holds. False
    /// when the typing made no date: the box holds and shows the date held before it again, and
    /// has beeped.
    bool takeTyped();

protected:
    /// Characters typed are still to be taken.
    bool isTyping() const;

    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// What has been typed since the typing began, into which part (-1: none, an empty box), over
    /// which date, and the date held before it.
    struct Typing {
        QString typed;
        int part = -1;
        QDate base;
        QDate before;
    };

    /// Selects the part of the date before or after the selected one; nothing past either end.
    void selectNeighbourPart(bool next);
    /// Selects the part whose text holds the caret's place `position`.
    void selectPartAt(int position);
    /// Selects part `part` (0 year, 1 month, 2 day) and makes it the current one.
    void selectPart(int part);
    /// The part selected, 0 year, 1 month, 2 day.
    int selectedPart() const;
    /// The box shows a date rather than its empty state.
    bool showsDate() const;
    /// A key that types: digits, separators, Backspace while typing, and printable keys the box
    /// refuses. False for every other key.
    bool typeKey(const QKeyEvent& event);
    /// The date `typing` makes within the box's range, if any.
    std::optional<QDate> dateOf(const Typing& typing) const;
    /// Holds the date the typing makes (else the one held before it) and shows what was typed.
    void followTyping();
    /// Ends the typing: the box shows the date it holds; false (after a beep, with the date held
    /// before the typing again) when the typing made no date.
    bool endTyping();
    /// Shows the date held, its part `part` selected (-1: none).
    void showHeldDate(int part);
    /// Shows `text` with the caret at `caret`, as it is.
    void showText(const QString& text, int caret);
    /// Sets the date the typing stands for, without taking it for a date set from elsewhere.
    void holdTypedDate(const QDate& date);

    bool calendarTakesOnlyChosenDays_ = false;
    std::optional<Typing> typing_;
    bool settingTypedDate_ = false;
    QPoint pressedAt_;
};

} // namespace arap

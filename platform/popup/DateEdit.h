#pragma once
#include <QDateEdit>

namespace arap {

/// The date box of every window and grid cell: a "yyyy-mm-dd" date with a drop-down calendar.
/// F4, Alt+Down and Alt+Up open the calendar on the box's date, as the arrow button does; in it
/// the arrows move the calendar's day and nothing else: the box, and whatever follows its date,
/// changes only when a day is taken (Enter or a click), and Esc closes the calendar with the box
/// untouched (no dateChanged, no editingFinished). The calendar is a window of its own, so none of
/// its keys reaches the box's window. The box is one Tab stop: Tab and Shift+Tab leave it from any
/// part of the date, Left and Right move between its parts (year, month, day), and typed digits
/// and Up/Down change the part selected. The wheel changes nothing (the program's key router,
/// InstallProgramKeys).
class DateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    /// Opens the drop-down calendar under the box with the keyboard in it; nothing for a box that
    /// is read-only or disabled.
    void showCalendar();
    /// The drop-down calendar is open.
    bool isCalendarShown() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    /// Selects the part of the date before or after the selected one; nothing past either end.
    void selectNeighbourPart(bool next);

    bool calendarTakesOnlyChosenDays_ = false;
};

} // namespace arap

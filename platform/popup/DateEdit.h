#pragma once
#include <QDateEdit>

namespace arap {

/// The date box of every window and grid cell: a "yyyy-mm-dd" date with a drop-down calendar.
/// F4, Alt+Down and Alt+Up open the calendar on the box's date, as the arrow button does; in it
/// the arrows move the day (the box shows it as it moves), Enter or a click takes the day and
/// closes it, and Esc closes only the calendar, with the box back at the date it had when the
/// calendar opened: the calendar is a window of its own, so none of its keys reaches the box's
/// window. Typed digits and Up/Down change the part of the date under the caret; the wheel
/// changes nothing (the program's key router, InstallProgramKeys).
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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// The date the box held when its calendar opened.
    QDate dateBeforeCalendar_;
    bool watchingCalendar_ = false;
};

} // namespace arap

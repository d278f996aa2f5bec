#pragma once

class QAbstractSpinBox;

namespace arap {

/// Leaves the mouse wheel over `box` to what lies beneath it, so the window or list under the
/// pointer scrolls, and lets the box take the focus from a click or Tab but not from the wheel:
/// turning the wheel over a form never changes a stored number, date or time unseen. Every box
/// of the program that edits a stored value by steps (number, date and time boxes) goes through
/// it.
void LeaveWheelToWindow(QAbstractSpinBox& box);

} // namespace arap

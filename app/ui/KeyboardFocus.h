#pragma once
#include <functional>

class QWidget;

namespace arap {

/// Gives `box` the keyboard focus for the operator's next keys. A number box (amount, quantity,
/// price: a spin box other than a date box) gets its whole text selected, so what is typed
/// replaces the value instead of joining the digits already shown; a text box keeps its text with
/// the caret after the last character. Other widgets only take the focus. Nothing for null.
void FocusForTyping(QWidget* box);

/// Makes Enter (Return or the keypad's Enter) on any push or tool button of `window` that has the
/// focus press it, as Space does. Buttons added later are not covered.
void PressButtonsOnEnter(QWidget* window);

/// Makes Esc close `window` by running `close`, but only an Esc that nothing inside the window
/// took: a pop-up list (a window of its own, so its keys never reach `window`) closes itself, a
/// cell editor ends its edit, a row in edit is cancelled, an open combo list closes, and only the
/// next Esc, with nothing open or in edit, reaches `close`.
void CloseOnEscape(QWidget& window, std::function<void()> close);

} // namespace arap

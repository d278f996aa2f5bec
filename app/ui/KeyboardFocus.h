#pragma once
#include <functional>

class QApplication;
class QEvent;
class QKeyEvent;
class QString;
class QWidget;

namespace arap {

/// What the operator's next keys do to the number in a number box that FocusForTyping focuses.
enum class TypedNumber {
    /// They replace it: the whole text is selected.
    Replaces,
    /// They go on after it: the caret after its last character, nothing selected. A NumberEdit
    /// shows its value as the plain number for that ("1750" for 1,750.00, nothing for 0), so
    /// that a digit typed on is taken (NumberEdit::showForTypingOn).
    Follows,
};

/// Gives `box` the keyboard focus for the operator's next keys. A number box (amount, quantity,
/// price: a spin box other than a date box) gets its whole text selected, so what is typed
/// replaces the value instead of joining the digits already shown, unless `number` says the keys
/// follow it; a text box keeps its text with the caret after the last character. Other widgets
/// only take the focus. A box on a page not in front (of a tab or stacked widget, in every window
/// with pages) brings its page to the front first. Nothing for null.
void FocusForTyping(QWidget* box, TypedNumber number = TypedNumber::Replaces);

/// Whether `event`, seen by a box, is the box's leaving for another control of its window: the
/// keys taken away by a move of their own, not by another window coming to the front (a
/// message, another program) or a menu opening, which leave the box as it was.
bool LeavesForAnotherControl(const QEvent& event);

/// Where the keys go after a refusal that names a box.
enum class RefusedBoxKeys {
    /// To the box, for typing (FocusForTyping).
    Take,
    /// They stay where they were: the refusal only shows the box (a pair of flags of which one
    /// must be ticked).
    Stay,
};

/// Shows `refusal` over `window` through the message seam with `box`, the box the refusal names,
/// in sight (its page brought to the front, its window scrolled to it: ScrollIntoView with
/// SightRule::Whole), then gives the box the focus for typing unless `keys` says they stay, so
/// the operator sees what to mend and the keys go there; a disabled, hidden or null box is
/// neither shown nor focused.
void ShowRefusalAt(QWidget* window, const QString& refusal, QWidget* box,
                   RefusedBoxKeys keys = RefusedBoxKeys::Take);

/// The keys every window of the program shares, given their meaning in one place, the key router
/// installed once on the application (the program's start and the tests' do it; its rules, in
/// the order they are tried, head app/ui/ProgramKeys.cpp):
/// - A window under a wait box takes no keys.
/// - The ribbon's keys (a lone Alt, and the route F10 starts) go to the ribbon.
/// - A window with key preview (SetKeyPreview) sees each key press in it before the control with
///   the keys does.
/// - Tab past a grid's last cell, Shift+Tab before its first and Ctrl+Tab from any cell (the
///   grid or its open cell editor) leave the grid for the window's next or previous box, ahead
///   of a window's pages and a window area's Ctrl+Tab.
/// - Elsewhere Ctrl+Tab and Ctrl+Shift+Tab in a window with pages (a tab widget of two pages or
///   more) turn to its next and previous page, whose first control takes the keys; in the main
///   window they go through its windows (its window area), which a modal window's keys never do.
/// - Enter (Return or the keypad's Enter) on a push or tool button that has the focus presses it,
///   as Space does, in every window and dialog. The button and whatever watches it come first (a
///   dialog's button presses itself, an Enter chain that goes on from it moves on); only an Enter
///   they all left unused presses it, and it goes no further, so a dialog's default button is not
///   pressed as well.
/// - Shift+F10 opens the context menu of the widget that has the keys, as the Menu key does: the
///   widget gets the same keyboard context-menu request, which its parents take when it has no
///   menu (a grid's menu is its frame's).
/// - F4 and Alt+Down in a box with a button at its end (a pick box's list, a folder or account
///   chooser, a grid cell's button) press that button.
/// - Tab and Shift+Tab leave every box of several lines (plain or rich text boxes that take
///   input, the grid's cell editors among them) as they leave any other box, instead of typing a
///   Tab character. Text browsers keep Tab for their links.
/// - The mouse wheel over a drop-down list (editable or not, in a window or a grid cell) or a
///   box that steps its value (number, date, time) changes nothing there and scrolls the window
///   or list under it; the wheel gives such a box no focus.
void InstallProgramKeys(QApplication& app);

/// Gives `window` key preview: each key press in it (a pop-up is a window of its own) reaches
/// `preview` before the control that has the keys, whichever it is; `preview` returns true for a
/// key it took, which then goes no further, false to let it go on.
void SetKeyPreview(QWidget& window, std::function<bool(const QKeyEvent&)> preview);

/// Makes Esc close `window` by running `close`, but only an Esc that nothing inside the window
/// took: a pop-up list (a window of its own, so its keys never reach `window`) closes itself, a
/// cell editor ends its edit, a row in edit is cancelled, an open combo list closes, and only the
/// next Esc, with nothing open or in edit, reaches `close`.
void CloseOnEscape(QWidget& window, std::function<void()> close);

} // namespace arap

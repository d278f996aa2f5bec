#pragma once

class QAction;
class QLineEdit;

namespace arap {

/// Gives `box` its one button at the right end, drawn as an ellipsis ("…"): the sign that the
/// button opens a chooser whose pick replaces the text. Returns the button's action, whose
/// `triggered` the caller connects.
QAction* AddEllipsisButton(QLineEdit& box);

} // namespace arap

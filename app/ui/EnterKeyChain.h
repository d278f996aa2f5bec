#pragma once
#include <QList>

class QWidget;

namespace arap {

/// Makes Enter (Return or the keypad's Enter) in each widget of `chain` but the last move the
/// focus to the widget after it, or past it to the first one after it that is enabled (a box on
/// a page not in front counts: its page comes to the front); nothing when none is. The key goes no further, so a dialog's default button is not pressed by it. The chain
/// lives as long as its first widget.
void ChainEnterKey(const QList<QWidget*>& chain);

/// Makes Enter in `from` move the focus to the first of `choices` that is enabled and shown
/// (a window's buttons, of which some may be refused or hidden); nothing when none is.
void ChainEnterKeyToFirstUsable(QWidget* from, const QList<QWidget*>& choices);

} // namespace arap

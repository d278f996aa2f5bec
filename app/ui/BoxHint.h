#pragma once

class QLineEdit;

namespace arap {

/// Keeps the fixed hint of `box` (its placeholder text) whole: the box never becomes narrower
/// than the hint needs on one line beside its buttons, in the box's font as it changes, so that a
/// layout short of room gives up room elsewhere instead of cutting the hint to "…". Call it once
/// the box has its hint and its buttons (actions).
void KeepsItsHintWhole(QLineEdit& box);

} // namespace arap

#pragma once

class QObject;

namespace arap {

/// Ends every connection from `window`'s parts (its children at any depth) to `window` itself:
/// the first step of a window's destructor whose handlers read its own members. QWidget deletes
/// the parts only after the window's own destructor and members have gone, and they still signal
/// as they go (the box that had the keys ends its editing as its window takes them away, a view
/// shows another page), which must not reach a handler of a window that is no longer whole.
void LetGoOfParts(QObject& window);

} // namespace arap

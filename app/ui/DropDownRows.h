#pragma once

class QComboBox;

namespace arap {

/// Lets `box` drop down `rows` entries at most and scroll the rest. A box that cannot be typed in
/// drops down as a menu in most styles, as tall as the screen allows whatever its visible-items
/// count says; as a plain list under the box it keeps to that count.
void DropDownRows(QComboBox& box, int rows);

/// Gives each entry of `box`'s drop-down `height` pixels, drawn as the style draws them.
void DropDownItemHeight(QComboBox& box, int height);

} // namespace arap

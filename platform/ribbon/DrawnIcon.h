#pragma once
#include <QIcon>

#include <functional>

class QPainter;

namespace arap {

/// Draws a picture laid out on a square of the design size, in that square's own units; the mode
/// says whether the picture stands for a selected item (a tree's node), since the disabled look
/// is made from the normal one.
using PictureDrawing = std::function<void(QPainter& painter, QIcon::Mode mode)>;

/// An icon that draws `drawing` afresh for every size and pixel ratio asked of it, so that it
/// stays sharp on a screen at 125 % or 150 % as at 100 % and 200 %, instead of shrunk from one
/// drawing. Disabled, it is greyed as the style greys a picture.
QIcon DrawnIcon(PictureDrawing drawing, int designSize);

} // namespace arap

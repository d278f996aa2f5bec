#pragma once
#include <QRect>

class QWidget;

namespace arap {

/// Where a pop-up of the size `wanted` opens for the box it serves, `box` (global), inside the
/// screen's available `area`: below the box when it fits there, above it when it fits there,
/// else on the side with more room, as high as that room (its list scrolls, its fixed parts
/// stay), never below `leastHeight`; as wide as wanted up to the area's width, from the box's
/// left edge, moved left where it would pass the area's right edge. Whatever is given, the
/// answer lies inside `area`.
QRect PopupGeometry(const QRect& box, const QSize& wanted, int leastHeight, const QRect& area);

/// Places the pop-up window `popup` (a pick list's panel, a calendar, a hint) for the box it
/// serves, `box` (global), inside the available area of the screen that shows most of the box,
/// or of the one it is nearest where no screen shows it (PopupGeometry). Every pop-up of the
/// program is placed here. The height it wants is the one its owner gave it: a height this routine
/// cut for a small room is given back at the next placement, unless the owner set another
/// meanwhile. It is placed for the size its content has (its layout brought up to date first),
/// and placed again for the same box, inside the screen, whenever its size changes while it is
/// shown (rows that come in and grow after it opened), the new size taken as the one it wants.
/// GUI thread.
void PlacePopup(QWidget& popup, const QRect& box);

/// The global rectangle of `widget`, the box a pop-up serves.
QRect GlobalRect(const QWidget& widget);

} // namespace arap

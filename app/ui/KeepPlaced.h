#pragma once
#include <QRect>
#include <functional>

class QWidget;

namespace arap {

/// Gives `part`, a child of `area` outside its layout, the place `where` answers for the area,
/// now and each time the area is resized or shown, and raises it over what lies there. The watch
/// goes with `part`.
void KeepPlaced(QWidget& part, QWidget& area, std::function<QRect(const QWidget& area)> where);

} // namespace arap

#include "platform/popup/WheelToWindow.h"

#include <QAbstractSpinBox>
#include <QEvent>

namespace arap {

namespace {

/// Hands a wheel turn on to the watched box's parent instead of letting the box step its value.
class WheelToParent : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Wheel)
            return false;
        // Ignored and held back from the box: the application offers the turn to the parent.
        event->ignore();
        return true;
    }
};

} // namespace

void LeaveWheelToWindow(QAbstractSpinBox& box) {
    box.setFocusPolicy(Qt::StrongFocus);
    box.installEventFilter(new WheelToParent(&box));
}

} // namespace arap

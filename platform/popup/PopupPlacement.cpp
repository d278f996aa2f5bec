#include "platform/popup/PopupPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace arap {

namespace {

/// The height the owner gave a pop-up, and the one PlacePopup gave it last (dynamic properties
/// of the pop-up, so that a cut height is not taken for the owner's next time).
constexpr char kOwnersHeight[] = "arapPopupOwnersHeight";
constexpr char kPlacedHeight[] = "arapPopupPlacedHeight";
/// The box the pop-up was placed for last (global).
constexpr char kBox[] = "arapPopupBox";

/// Places a pop-up on screen again for its box when its size changes by anything but its
/// placement: rows that come in after it opened and grow raise its least size, which Qt gives
/// it at once, past the screen's foot where it was placed low. The growth is taken as the size
/// it wants.
class PlacementWatch : public QObject {
public:
    static constexpr const char* kName = "arapPopupPlacementWatch";

    explicit PlacementWatch(QWidget& popup) : QObject(&popup), popup_(popup) {
        setObjectName(QLatin1String(kName));
        popup.installEventFilter(this);
    }

    /// Set while PlacePopup gives the pop-up its place.
    bool placing = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &popup_ && event->type() == QEvent::Resize && !placing && !queued_ &&
            popup_.isVisible() && popup_.height() != popup_.property(kPlacedHeight).toInt()) {
            queued_ = true;
            QTimer::singleShot(0, this, [this] {
                queued_ = false;
                if (popup_.isVisible())
                    PlacePopup(popup_, popup_.property(kBox).toRect());
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& popup_;
    bool queued_ = false;
};

PlacementWatch& placementWatchOf(QWidget& popup) {
    if (auto* watch = popup.findChild<PlacementWatch*>(QLatin1String(PlacementWatch::kName),
                                                       Qt::FindDirectChildrenOnly))
        return *watch;
    return *new PlacementWatch(popup);
}

/// The screen of the pop-up's box.
const QScreen* screenOfBox(const QRect& box) {
    // The screen that shows most of the box: a box cut by the screen's edge still has it. A box
    // no screen shows (its window dragged partly past the desktop's edge) has the screen it is
    // nearest, the one its window reaches off, never the one the pop-up showed on last.
    const QScreen* screen = nullptr;
    qint64 shown = 0;
    qint64 distance = 0;
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        const QRect part = g.intersected(box);
        if (!part.isEmpty()) {
            if (qint64(part.width()) * part.height() > shown) {
                shown = qint64(part.width()) * part.height();
                screen = s;
            }
            continue;
        }
        if (shown > 0)
            continue;
        const qint64 across = std::max({g.left() - box.right(), box.left() - g.right(), 0});
        const qint64 down = std::max({g.top() - box.bottom(), box.top() - g.bottom(), 0});
        if (!screen || across * across + down * down < distance) {
            distance = across * across + down * down;
            screen = s;
        }
    }
    return screen;
}

} // namespace

QRect PopupGeometry(const QRect& box, const QSize& wanted, int leastHeight, const QRect& area) {
    const int width = std::clamp(wanted.width(), 1, std::max(1, area.width()));
    int height = std::max(wanted.height(), 1);
    const int below = area.bottom() - box.bottom();
    const int above = box.top() - area.top();
    int top;
    if (height <= below) {
        top = box.bottom() + 1;
    } else if (height <= above) {
        top = box.top() - height;
    } else {
        height = std::max(std::max(below, above), leastHeight);
        top = below >= above ? box.bottom() + 1 : box.top() - height;
    }
    height = std::min(height, std::max(1, area.height()));
    top = std::clamp(top, area.top(), area.bottom() + 1 - height);
    const int left = std::clamp(box.left(), area.left(), area.right() + 1 - width);
    return {left, top, width, height};
}

QRect GlobalRect(const QWidget& widget) {
    return {widget.mapToGlobal(QPoint(0, 0)), widget.size()};
}

void PlacePopup(QWidget& popup, const QRect& box) {
    const QScreen* screen = screenOfBox(box);
    if (!screen)
        screen = popup.screen();
    if (!screen)
        return;
    // Placed for the size its content has: the layout's least size is brought up to date first.
    if (QLayout* layout = popup.layout())
        layout->activate();
    bool known = false;
    const int placed = popup.property(kPlacedHeight).toInt(&known);
    const int owners = known && placed == popup.height() ? popup.property(kOwnersHeight).toInt()
                                                          : popup.height();
    const int least = std::max(popup.minimumSizeHint().height(), popup.minimumHeight());
    const QRect at =
        PopupGeometry(box, QSize(popup.width(), owners), least, screen->availableGeometry());
    PlacementWatch& watch = placementWatchOf(popup);
    popup.setProperty(kOwnersHeight, owners);
    popup.setProperty(kPlacedHeight, at.height());
    popup.setProperty(kBox, box);
    watch.placing = true;
    popup.setGeometry(at);
    watch.placing = false;
}

} // namespace arap

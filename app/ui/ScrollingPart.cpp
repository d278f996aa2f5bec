#include "app/ui/ScrollingPart.h"

#include "app/ui/KeysInSight.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>

namespace arap {

int ScrollingWidth(const QScrollArea& area) {
    const int needed = area.widget() ? std::max(area.widget()->minimumSizeHint().width(), 0) : 0;
    return needed + area.verticalScrollBar()->sizeHint().width() + 2 * area.frameWidth();
}

ScrollingPart::ScrollingPart(QWidget& window, QWidget* parent, bool across)
    : QScrollArea(parent), across_(across) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Window);
    auto* contents = new QWidget;
    contents->setObjectName(QStringLiteral("ScrollingContents"));
    setWidget(contents);
    contents->installEventFilter(this);
    FollowKeysInside(*this, window);
}

QSize ScrollingPart::minimumSizeHint() const {
    const int neededHeight = std::max(widget()->minimumSizeHint().height(), 0);
    return {across_ ? QScrollArea::minimumSizeHint().width() : ScrollingWidth(*this),
            std::min(neededHeight, QScrollArea::minimumSizeHint().height()) + 2 * frameWidth()};
}

QSize ScrollingPart::sizeHint() const {
    const int frame = 2 * frameWidth();
    return (widget()->sizeHint() + QSize(frame, frame)).expandedTo(minimumSizeHint());
}

bool ScrollingPart::focusNextPrevChild(bool next) {
    return QWidget::focusNextPrevChild(next);
}

bool ScrollingPart::eventFilter(QObject* watched, QEvent* event) {
    // What the contents need is what this part asks its window's layout for.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

} // namespace arap

#include "app/ui/ScrollingPart.h"

#include "app/ui/KeysInSight.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>

namespace arap {

ScrollingPart::ScrollingPart(QWidget& window, QWidget* parent) : QScrollArea(parent) {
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
    const QSize needed = widget()->minimumSizeHint().expandedTo({0, 0});
    const int frame = 2 * frameWidth();
    // Room for the bar beside the contents whenever they scroll, so that they keep their width.
    const int bar = verticalScrollBar()->sizeHint().width();
    return {needed.width() + bar + frame,
            std::min(needed.height(), QScrollArea::minimumSizeHint().height()) + frame};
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

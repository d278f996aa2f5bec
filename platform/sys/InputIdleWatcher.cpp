#include "platform/sys/InputIdleWatcher.h"

#include "platform/sys/Clock.h"

#include <QCoreApplication>
#include <QEvent>

namespace arap {

InputIdleWatcher& InputIdleWatcher::instance() {
    static InputIdleWatcher* watcher = new InputIdleWatcher;
    return *watcher;
}

InputIdleWatcher::InputIdleWatcher() {
    noteInput();
    if (QCoreApplication* app = QCoreApplication::instance()) {
        setParent(app);
        app->installEventFilter(this);
    }
}

qint64 InputIdleWatcher::idleSeconds() const {
    const qint64 elapsed = Clock::now().toMSecsSinceEpoch() - lastInputMs_;
    return elapsed > 0 ? elapsed / 1000 : 0;
}

void InputIdleWatcher::noteInput() {
    lastInputMs_ = Clock::now().toMSecsSinceEpoch();
}

bool InputIdleWatcher::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TabletMove:
    case QEvent::TabletPress:
        noteInput();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace arap

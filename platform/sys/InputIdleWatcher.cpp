/*
 * Works out how long the user has been idle from two sources, the last input event the
 * application's event filter saw and the desktop's own idle time. Filtered events and direct calls
 * both go through noteInput, which stamps lastInputMs_. idleSeconds measures from that stamp and
 * takes the smaller of the two times.
 */
#include "platform/sys/InputIdleWatcher.h"

#include "platform/sys/Clock.h"
#include "platform/sys/DesktopIdleTime.h"

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>

namespace arap {

InputIdleWatcher& InputIdleWatcher::instance() {
    static InputIdleWatcher* watcher = new InputIdleWatcher;
    return *watcher;
}

InputIdleWatcher::InputIdleWatcher() {
    // Without this first stamp the idle time would count from 1970.
    noteInput();
    if (QCoreApplication* app = QCoreApplication::instance()) {
        setParent(app);
        app->installEventFilter(this);
    }
}

qint64 InputIdleWatcher::idleSeconds() const {
    qint64 elapsed = Clock::now().toMSecsSinceEpoch() - lastInputMs_;
    // The program's own input is desktop input too; a login noted here counts even where the
    // desktop saw no key (a login window filled in by a test, say).
    const std::optional<qint64> desktop = desktopIdle_ ? desktopIdle_() : DesktopIdleMilliseconds();
    if (desktop)
        elapsed = std::min(elapsed, *desktop);
    // Rounds down, so 1999 ms gives 1; a clock set back since the last input makes the time
    // negative, which counts as 0.
    return elapsed > 0 ? elapsed / 1000 : 0;
}

InputIdleWatcher::DesktopIdleSource
InputIdleWatcher::setDesktopIdleSource(DesktopIdleSource source) {
    DesktopIdleSource previous = std::move(desktopIdle_);
    desktopIdle_ = std::move(source);
    return previous;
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
    // QObject's filter returns false, so the event still reaches its receiver.
    return QObject::eventFilter(watched, event);
}

} // namespace arap

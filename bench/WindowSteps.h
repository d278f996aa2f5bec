#pragma once
// A window goal's steps as its operator takes them: keys typed where the keyboard sends them,
// each step waited for as the program's own event loop waits, the operator who works.
#include "bench/BenchFolder.h"
#include "data/Clt_DM2.h"
#include "data/SessionState.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

namespace arap::bench {

/// A key pressed and let go where the keyboard sends it: to the open pop-up's focused control,
/// else to the one that has the focus.
inline void typeKey(int key, const QString& text = QString()) {
    QWidget* target = QApplication::focusWidget();
    if (QWidget* popup = QApplication::activePopupWidget())
        target = popup->focusWidget() ? popup->focusWidget() : popup;
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &event);
    }
}

/// Handles events until `done` holds.
// A step that never comes (a pick that finds no partner, a save that never ends) ends the run
// as a failure rather than leaving it waiting; no step of a sound run takes minutes.
// Between events the window's thread sleeps, as the program's own event loop does, rather than
// spinning beside the worker it waits for; the tick wakes it for what no event of its own
// announces (a pool thread's end).
inline void processUntil(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(std::chrono::minutes(5));
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.start(1);
    while (!done()) {
        if (deadline.hasExpired()) {
            std::fprintf(stderr, "a step of the window did not come within 5 minutes\n");
            std::exit(1);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

/// Counts the paints of a widget: what the operator sees of it.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

/// The factory administrator works the windows, as stored.
inline void actAsAdministrator() {
    EditSession().OperatorId = 1;
    EditSession().OperatorName = QStringLiteral("管理员");
    EditSession().OperatorRole = QStringLiteral("管理员权限");
}

/// A filled program folder (MakeFilledFolder in a temporary folder) with its data module open
/// and the factory administrator at work: where a window goal runs.
struct FilledProgram {
    explicit FilledProgram(const std::function<QString(const QString& file)>& fill)
        : file(MakeFilledFolder(dir, fill)) {
        if (file.isEmpty())
            return;
        dm.emplace();
        actAsAdministrator();
    }
    QTemporaryDir dir;
    QString file; ///< the business data file; empty when the factory tool failed
    std::optional<TClt_DM1> dm;
};

} // namespace arap::bench

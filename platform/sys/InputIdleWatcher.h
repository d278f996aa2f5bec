#pragma once
#include <QObject>
#include <functional>
#include <optional>

namespace arap {

/// Measures how long the user has given no keyboard, mouse, wheel, touch or tablet input. On
/// an X11 desktop the X server counts the input to every program (DesktopIdleMilliseconds);
/// elsewhere (Wayland, offscreen) only the program's own input is seen, on the program clock
/// (Clock), through an event filter on the application. GUI thread only.
class InputIdleWatcher : public QObject {
public:
    /// Gives the desktop's idle time in milliseconds, or nothing where it cannot be known.
    using DesktopIdleSource = std::function<std::optional<qint64>()>;

    /// The one watcher, installed on the application when first asked for.
    static InputIdleWatcher& instance();

    /// Whole seconds since the last input (or since the watcher was installed): the desktop's
    /// idle time where the desktop gives it, and never more than the time since the program's
    /// own last input or noteInput().
    qint64 idleSeconds() const;
    /// Replaces where the desktop's idle time comes from (DesktopIdleMilliseconds by default)
    /// and returns the source replaced; an empty source puts the default back.
    DesktopIdleSource setDesktopIdleSource(DesktopIdleSource source);
    /// Counts as input now (a login, for instance).
    void noteInput();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    InputIdleWatcher();
    qint64 lastInputMs_ = 0;
    DesktopIdleSource desktopIdle_;
};

} // namespace arap

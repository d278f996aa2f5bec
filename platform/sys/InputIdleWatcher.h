#pragma once
#include <QObject>

namespace arap {

/// Measures how long the program has had no keyboard, mouse, wheel, touch or tablet input, on
/// the program clock (Clock), through an event filter on the application. Input to other
/// programs of the desktop is not seen. GUI thread only.
class InputIdleWatcher : public QObject {
public:
    /// The one watcher, installed on the application when first asked for.
    static InputIdleWatcher& instance();

    /// Whole seconds since the last input (or since the watcher was installed).
    qint64 idleSeconds() const;
    /// Counts as input now (a login, for instance).
    void noteInput();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    InputIdleWatcher();
    qint64 lastInputMs_ = 0;
};

} // namespace arap

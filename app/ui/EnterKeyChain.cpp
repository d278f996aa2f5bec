/*
 * An event filter on each source widget swallows the press of Enter and calls a function that
 * looks for the target at that moment, so a widget enabled or disabled after the set-up is judged
 * by its present state. The filter is a child of the first widget, or of `from`, and goes with it.
 */
#include "app/ui/EnterKeyChain.h"

#include "app/ui/KeyboardFocus.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace arap {

namespace {

/// Eats Enter in the widgets it watches and hands the widget to `onEnter`.
class EnterKeyFilter : public QObject {
public:
    EnterKeyFilter(std::function<void(QObject*)> onEnter, QObject* parent)
        : QObject(parent), onEnter_(std::move(onEnter)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        onEnter_(watched);
        // Also reached when `onEnter_` found no target: the key is swallowed all the same.
        return true;
    }

private:
    std::function<void(QObject*)> onEnter_;
};

// A QPointer turns null once its widget is destroyed, so the filters pass over a target that is
// gone.
QList<QPointer<QWidget>> Guarded(const QList<QWidget*>& widgets) {
    QList<QPointer<QWidget>> out;
    for (QWidget* w : widgets)
        out << w;
    return out;
}

} // namespace

void ChainEnterKeyToFirstUsable(QWidget* from, const QList<QWidget*>& choices) {
    if (!from)
        return;
    auto* filter = new EnterKeyFilter(
        [choices = Guarded(choices)](QObject*) {
            for (const QPointer<QWidget>& w : choices)
                if (w && w->isEnabled() && w->isVisible()) {
                    FocusForTyping(w);
                    return;
                }
        },
        from);
    from->installEventFilter(filter);
}

void ChainEnterKey(const QList<QWidget*>& chain) {
    if (chain.size() < 2)
        return;
    auto* filter = new EnterKeyFilter(
        [chain = Guarded(chain)](QObject* watched) {
            int i = 0;
            // With A, B, C and B disabled, Enter in A stops here at 0; the search then starts at
            // 1, passes B and focuses C.
            while (i < chain.size() && chain[i] != watched)
                ++i;
            // A box that cannot take the keys (a stored bill's partner) is passed over.
            for (++i; i < chain.size(); ++i)
                if (chain[i] && chain[i]->isEnabled()) {
                    FocusForTyping(chain[i]);
                    return;
                }
        },
        chain.first());
    // The last widget gets no filter, so its Enter is handled as usual.
    for (int i = 0; i + 1 < chain.size(); ++i)
        chain[i]->installEventFilter(filter);
}

} // namespace arap

#include "app/ui/ModalRun.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QMdiSubWindow>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace arap {

namespace {

/// One modal run under way: its dialog and what it stands on.
struct ModalRunUnderWay {
    QPointer<QDialog> dialog;
    std::vector<QPointer<QObject>> standsOn;
};

/// The runs under way, innermost last, and the closes and deletions they hold back. A run's
/// record lives on RunModal's frame; the list only points at it. GUI thread.
struct ModalRuns {
    std::vector<ModalRunUnderWay*> underWay;
    std::vector<QPointer<QWidget>> closesHeld;
    std::vector<QPointer<QObject>> deletionsHeld;
};

ModalRuns& modalRuns() {
    static ModalRuns runs;
    return runs;
}

bool standsOn(const ModalRunUnderWay& run, const QObject* object) {
    return std::any_of(run.standsOn.begin(), run.standsOn.end(),
                       [object](const QPointer<QObject>& held) { return held == object; });
}

/// Whether closing `widget` would take away a window or a frame a run stands on. The dialog of a
/// run may close itself: that is how its run ends.
bool closeHeld(const QWidget* widget) {
    const auto& runs = modalRuns().underWay;
    return std::any_of(runs.begin(), runs.end(),
                       [widget](const ModalRunUnderWay* run) { return standsOn(*run, widget); });
}

bool deletionHeld(const QObject* object) {
    const auto& runs = modalRuns().underWay;
    return std::any_of(runs.begin(), runs.end(), [object](const ModalRunUnderWay* run) {
        return run->dialog == object || standsOn(*run, object);
    });
}

template <class T>
void addOnce(std::vector<QPointer<T>>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.emplace_back(item);
}

/// Whether a close of `widget` can take away what a run stands on: a window's or a frame's of the
/// window area (their close runs their own steps and frees them when they delete on close). A
/// pop-up only hides at its close, which a modal window opened from it asks at once; its
/// deletion is held like any other.
bool heldAtItsClose(const QWidget& widget) {
    if (qobject_cast<const QMdiSubWindow*>(&widget))
        return true;
    const Qt::WindowType type = widget.windowType();
    return widget.isWindow() && type != Qt::Popup && type != Qt::ToolTip;
}

/// Holds back, for the whole application, a close of a window and a deferred deletion of an
/// object that a modal run stands on, and gives them back once no run stands on it any more.
/// A deletion of any object is held, since a box's owner may be a box or a cell inside the
/// window.
class ModalRunHolds final : public QObject {
public:
    static void install() {
        static ModalRunHolds* holds = nullptr;
        if (!holds) {
            holds = new ModalRunHolds(qApp);
            qApp->installEventFilter(holds);
        }
    }

    /// Gives back what no run stands on any more: each close is asked again and each deletion
    /// posted again, from the event loop the ended run returns to, so the code that follows the
    /// run still runs on whole windows.
    static void giveBackAfterRun() {
        ModalRuns& runs = modalRuns();
        std::vector<QPointer<QWidget>> closes;
        std::swap(closes, runs.closesHeld);
        for (const QPointer<QWidget>& widget : closes) {
            if (!widget)
                continue;
            if (closeHeld(widget)) {
                runs.closesHeld.push_back(widget);
                continue;
            }
            QMetaObject::invokeMethod(
                widget.data(), [widget] { widget->close(); }, Qt::QueuedConnection);
        }
        std::vector<QPointer<QObject>> deletions;
        std::swap(deletions, runs.deletionsHeld);
        for (const QPointer<QObject>& object : deletions) {
            if (!object)
                continue;
            if (deletionHeld(object))
                runs.deletionsHeld.push_back(object);
            else
                object->deleteLater();
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        ModalRuns& runs = modalRuns();
        if (runs.underWay.empty())
            return false;
        switch (event->type()) {
        case QEvent::Close: {
            if (!watched->isWidgetType())
                return false;
            auto* widget = static_cast<QWidget*>(watched);
            if (!heldAtItsClose(*widget) || !closeHeld(widget))
                return false;
            event->ignore();
            addOnce(runs.closesHeld, widget);
            return true;
        }
        case QEvent::DeferredDelete:
            if (!deletionHeld(watched))
                return false;
            addOnce(runs.deletionsHeld, watched);
            return true;
        default:
            return false;
        }
    }

private:
    using QObject::QObject;
};

/// `object` and every object it lies inside.
void addWithOwners(std::vector<QPointer<QObject>>& list, QObject* object) {
    for (; object; object = object->parent())
        addOnce(list, object);
}

} // namespace

bool HeldByModalRun(const QObject* object) {
    return deletionHeld(object);
}

int RunModal(QDialog& dialog) {
    ModalRunHolds::install();
    ModalRunUnderWay run;
    run.dialog = &dialog;
    // What the run stands on: the dialog's owners, and the window whose code opened it, which
    // need not own it (a box over the main window asked by a bill window's step).
    addWithOwners(run.standsOn, dialog.parent());
    for (QWidget* opener : {QApplication::focusWidget(), QApplication::activeWindow()})
        if (opener && opener != &dialog && !dialog.isAncestorOf(opener))
            addWithOwners(run.standsOn, opener);
    // Ended however exec() leaves, so no record of a finished run stays behind.
    struct Entered {
        explicit Entered(ModalRunUnderWay& run) : run_(run) {
            modalRuns().underWay.push_back(&run_);
        }
        ~Entered() {
            std::vector<ModalRunUnderWay*>& underWay = modalRuns().underWay;
            underWay.erase(std::find(underWay.begin(), underWay.end(), &run_));
            ModalRunHolds::giveBackAfterRun();
        }
        ModalRunUnderWay& run_;
    };
    int result = 0;
    {
        const Entered entered(run);
        result = dialog.exec();
    }
    // A late activation can leave the closed dialog active even after exec() returned.
    if (QApplication::activeWindow() == &dialog) {
        QWidget* owner = dialog.parentWidget();
        QApplication::setActiveWindow(owner ? owner->window() : nullptr);
    }
    return result;
}

} // namespace arap

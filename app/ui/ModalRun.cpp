#include "app/ui/ModalRun.h"

#include "app/ui/WaitBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QMdiSubWindow>
#include <QPointer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#ifdef ARAP_CHECK_MODAL_RUNS
#include <execinfo.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif
#endif

namespace arap {

namespace {

/// One modal run under way: its dialog (none for a nested loop of the program's own) and what
/// it stands on.
struct ModalRunUnderWay {
    QPointer<QDialog> dialog;
    std::vector<QPointer<QObject>> standsOn;
};

/// The runs under way, innermost last, and the closes and deletions they hold back: while a run
/// stands on them, and then while the work its answer started runs behind a wait box over them.
/// A run's record lives on its runner's frame; the list only points at it. GUI thread.
struct ModalRuns {
    std::vector<ModalRunUnderWay*> underWay;
    std::vector<QPointer<QWidget>> closesHeld;
    std::vector<QPointer<QObject>> deletionsHeld;
    std::vector<QPointer<QWidget>> closesAfterWork;
    std::vector<QPointer<QObject>> deletionsAfterWork;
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
    /// run still runs on whole windows. What waits there for the work the run's answer started
    /// (a wait box up over it by then) is held on until that work has ended (giveBackAfterWork).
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
            againFromTheLoop(widget, askCloseAgain);
        }
        std::vector<QPointer<QObject>> deletions;
        std::swap(deletions, runs.deletionsHeld);
        for (const QPointer<QObject>& object : deletions) {
            if (!object)
                continue;
            if (deletionHeld(object))
                runs.deletionsHeld.push_back(object);
            else
                againFromTheLoop(object, postDeletionAgain);
        }
    }

    /// Gives back, as a wait box goes, what waited for the work behind it; a close or deletion
    /// still under another box waits on. Asked from the loop the step that took the box down
    /// returns to, so the messages that step shows (a failure list after the work) come first:
    /// a close asked while one of them is up waits for it as for any run.
    static void giveBackAfterWork() {
        ModalRuns& runs = modalRuns();
        for (const QPointer<QWidget>& widget : std::exchange(runs.closesAfterWork, {}))
            if (widget)
                againFromTheLoop(widget, askCloseAgain);
        for (const QPointer<QObject>& object : std::exchange(runs.deletionsAfterWork, {}))
            if (object)
                againFromTheLoop(object, postDeletionAgain);
    }

private:
    /// Asks `again` for `item` from the event loop, once the step under way has returned.
    template <class T>
    static void againFromTheLoop(const QPointer<T>& item, void (*again)(const QPointer<T>&)) {
        QMetaObject::invokeMethod(
            item.data(), [item, again] { again(item); }, Qt::QueuedConnection);
    }

    static void askCloseAgain(const QPointer<QWidget>& widget) {
        againUnlessUnderWork(widget, &ModalRuns::closesAfterWork, [](QWidget& w) { w.close(); });
    }

    static void postDeletionAgain(const QPointer<QObject>& object) {
        againUnlessUnderWork(object, &ModalRuns::deletionsAfterWork,
                             [](QObject& o) { o.deleteLater(); });
    }

    /// Does `again` on `item` still there, unless a wait box is up over it: then it waits in
    /// `afterWork` for the work behind the box.
    template <class T, class Again>
    static void againUnlessUnderWork(const QPointer<T>& item,
                                     std::vector<QPointer<T>> ModalRuns::*afterWork, Again again) {
        if (!item)
            return;
        if (WaitBoxUpOver(item)) {
            addOnce(modalRuns().*afterWork, item.data());
            return;
        }
        again(*item);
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

#ifdef ARAP_CHECK_MODAL_RUNS
/// Stops the test program where something a run stands on is destroyed while the run is under
/// way (a plain `delete`, or any road that the holds above do not see): the run would go on, or
/// the code after it, on a freed window. Names the object and prints who freed it, the stack
/// of its destructor.
class FreedUnderRunCheck {
public:
    explicit FreedUnderRunCheck(const ModalRunUnderWay& run) {
        if (run.dialog)
            watch(run.dialog.data(), "the dialog run");
        for (const QPointer<QObject>& object : run.standsOn)
            if (object)
                watch(object.data(), "what the run stands on");
    }
    ~FreedUnderRunCheck() {
        for (const QMetaObject::Connection& watch : watches_)
            QObject::disconnect(watch);
    }
    FreedUnderRunCheck(const FreedUnderRunCheck&) = delete;
    FreedUnderRunCheck& operator=(const FreedUnderRunCheck&) = delete;

private:
    void watch(QObject* object, const char* role) {
        // The class and name as they are now: by the time `destroyed` is emitted the object's
        // own destructors have run and it reports only QObject.
        const QByteArray name = QByteArray(object->metaObject()->className()) + " \"" +
                                object->objectName().toUtf8() + "\" (" + role + ")";
        watches_.push_back(QObject::connect(object, &QObject::destroyed, [name] {
            std::fprintf(stderr, "RunModal: %s was destroyed while a modal run stood on it; "
                                 "freed by:\n", name.constData());
#if defined(__SANITIZE_ADDRESS__)
            __sanitizer_print_stack_trace();
#else
            void* frames[64];
            backtrace_symbols_fd(frames, backtrace(frames, 64), 2);
#endif
            qFatal("RunModal: %s was destroyed under a modal run: close it or deleteLater it",
                   name.constData());
        }));
    }

    std::vector<QMetaObject::Connection> watches_;
};
#endif

/// Runs `run` (a dialog's exec() or a nested event loop of the program's own) as a modal run
/// of `dialog` (null for a loop) standing on `owner` and its owners, and on the window whose
/// code started it.
void runStandingOn(QDialog* dialog, QObject* owner, const std::function<void()>& run) {
    ModalRunHolds::install();
    ModalRunUnderWay record;
    record.dialog = dialog;
    // What the run stands on: the dialog's owners, and the window whose code opened it, which
    // need not own it (a box over the main window asked by a bill window's step).
    addWithOwners(record.standsOn, owner);
    for (QWidget* opener : {QApplication::focusWidget(), QApplication::activeWindow()})
        if (opener && opener != dialog && !(dialog && dialog->isAncestorOf(opener)))
            addWithOwners(record.standsOn, opener);
    // Ended however the run leaves, so no record of a finished run stays behind.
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
    const Entered entered(record);
#ifdef ARAP_CHECK_MODAL_RUNS
    const FreedUnderRunCheck check(record);
#endif
    run();
}

} // namespace

bool HeldByModalRun(const QObject* object) {
    return deletionHeld(object);
}

void GiveBackAfterWork() {
    ModalRunHolds::giveBackAfterWork();
}

int RunModal(QDialog& dialog) {
    int result = 0;
    runStandingOn(&dialog, dialog.parent(), [&] { result = dialog.exec(); });
    // A late activation can leave the closed dialog active even after exec() returned.
    if (QApplication::activeWindow() == &dialog) {
        QWidget* owner = dialog.parentWidget();
        QApplication::setActiveWindow(owner ? owner->window() : nullptr);
    }
    return result;
}

void RunNestedLoop(QObject* owner, const std::function<void()>& loop) {
    runStandingOn(nullptr, owner, loop);
}

} // namespace arap

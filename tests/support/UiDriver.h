#pragma once
// Helpers for widget tests that drive modal windows and message boxes.
#include "app/ui/MessageBoxes.h"
#include "app/ui/WorkerDialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest/qtestkeyboard.h>
#include <QtTest/qtestmouse.h>
#include <QtTest/qtestspontaneevent.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace arap::test {

/// Keeps the GUI thread's events flowing until `done` holds; gives up after `limitMs` (a guard
/// against a hanging test, not a speed check) and returns whether `done` held.
inline bool ProcessUntil(const std::function<bool()>& done, int limitMs = 60000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

/// Types `text` into the widget that has the keys, as the operator does: Latin letters and
/// digits as key presses, anything else (Chinese) as the input method's committed text.
inline void TypeText(const QString& text) {
    QWidget* target = QApplication::focusWidget();
    if (!target || text.isEmpty())
        return;
    bool latin = true;
    for (const QChar c : text)
        latin = latin && c.unicode() < 0x80;
    if (latin) {
        QTest::keyClicks(target, text);
        return;
    }
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QApplication::sendEvent(target, &typed);
}

/// The widget of `window` that carries the Part's name `name` as its objectName; throws (the test
/// fails) when there is none.
template <typename T> T* Part(const QObject* window, const char* name) {
    T* part = window ? window->findChild<T*>(QLatin1String(name)) : nullptr;
    if (!part)
        throw std::logic_error(std::string("no widget named ") + name);
    return part;
}
template <typename T> T* Part(const QObject& window, const char* name) {
    return Part<T>(&window, name);
}
template <typename T, typename W> T* Part(const std::unique_ptr<W>& window, const char* name) {
    return Part<T>(window.get(), name);
}

/// The first visible top-level widget of type T, or null.
template <typename T> T* VisibleWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = dynamic_cast<T*>(w); t && t->isVisible())
            return t;
    return nullptr;
}

/// The smallest screen of at least 400 pixels high, where a window has the least room: the test
/// platform's small panel (640 x 400), at scale 2 its desktop (800 x 500), on the desktop
/// variant's display its only screen (835 x 500).
inline QScreen* SmallScreen() {
    QScreen* chosen = nullptr;
    for (QScreen* s : QGuiApplication::screens())
        if (s->availableGeometry().height() >= 400 &&
            (!chosen || s->availableGeometry().height() < chosen->availableGeometry().height()))
            chosen = s;
    return chosen;
}

/// Turns the mouse wheel by `notches` (positive away from the user) with the pointer over the
/// middle of `widget`, as the desktop delivers it: to the innermost widget there, passed on to its
/// parents while each leaves it unused.
inline void TurnWheel(QWidget* widget, int notches) {
    const QPoint middle = widget->rect().center();
    QWidget* under = widget->childAt(middle);
    if (!under)
        under = widget;
    const QPointF at = under->mapFrom(widget, middle);
    QWheelEvent wheel(at, under->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(under, &wheel);
}

/// A right click at `at` in `widget` (with `modifiers`), as the desktop delivers it: the press
/// and the release, then the request for a context menu, passed on to the parents while each
/// leaves it unused (QTest's click sends the buttons alone).
inline void RightClick(QWidget* widget, QPoint at,
                       Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mousePress(widget, Qt::RightButton, modifiers, at);
    QTest::mouseRelease(widget, Qt::RightButton, modifiers, at);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at), modifiers);
    QSpontaneKeyEvent::setSpontaneous(&menu);
    QApplication::instance()->notify(widget, &menu);
}

/// A double click of the left button at `at` in `widget` as the desktop sends it: a press and its
/// release, then the second press (a double click) and its release.
inline void DoubleClick(QWidget* widget, QPoint at) {
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

/// The press (`type` MouseButtonPress) or the release of the left button at `at` in `window`, or
/// the pointer's move there (MouseMove), handed over as the desktop hands it, and nothing else:
/// unlike QTest's, no event the program posted meanwhile is processed after it. So a press and its release given one after the other
/// come as a quick operator's do on a busy computer, before anything the press started by a
/// posted event (a refusal a cell posts, a layout a change posts). Each comes `gapMs` after the
/// one before: by default far apart, so that no two presses make a double click; a short gap
/// makes a second press and its release the second click of a double click.
inline void DesktopButton(QWindow* window, QEvent::Type type, QPoint at, int gapMs = 10000) {
    static int timestamp = 0;
    timestamp += gapMs;
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    qt_handleMouseEvent(window, at, window->mapToGlobal(QPointF(at)), held, button, type,
                        Qt::NoModifier, timestamp);
}

/// A left click at `at` in `widget` (its middle when null), as the desktop delivers it: to its
/// window, which finds the widget under the pointer, gives it the keys as its focus policy says
/// and only then hands it the press (QTest's click on a widget hands the widget the press alone).
inline void DesktopClick(QWidget* widget, QPoint at = QPoint()) {
    if (at.isNull())
        at = widget->rect().center();
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      widget->mapTo(window, at));
}

/// Stands in for the message boxes while it lives: records every box the windows ask for
/// (caption, text, owner window) and answers questions with `answer` at once, without showing
/// anything. Information boxes need no answer.
class MessageBoxAnswerer {
public:
    /// `Enter`: each box shows as the program shows it and is answered by Enter, pressed and
    /// released apart at the widget with the keys (a question's default button); `answers`
    /// holds what each box answered.
    enum Answer { No, Yes, Cancel, Enter };
    explicit MessageBoxAnswerer(Answer answer = No) : answer_(answer) {
        previous_ = SetMessageHandler([this](const MessageRequest& request) {
            texts << request.text;
            captions << request.caption;
            parents << request.parent;
            forms << (request.kind == MessageKind::Question ? request.form
                                                            : std::optional<QuestionForm>());
            defaults << (request.kind == MessageKind::Question
                             ? std::optional<DefaultAnswer>(request.defaultAnswer)
                             : std::optional<DefaultAnswer>());
            if (answer_ == Enter) {
                answers << answerByEnter(request);
                return answers.last();
            }
            if (request.kind == MessageKind::Question && request.form == QuestionForm::OkCancel)
                return answer_ == Yes ? MessageAnswer::Ok : MessageAnswer::Cancel;
            if (request.kind != MessageKind::Question &&
                request.kind != MessageKind::QuestionWithCancel)
                return MessageAnswer::Ok;
            if (answer_ == Cancel && request.kind == MessageKind::QuestionWithCancel)
                return MessageAnswer::Cancel;
            return answer_ == Yes ? MessageAnswer::Yes : MessageAnswer::No;
        });
    }
    ~MessageBoxAnswerer() { SetMessageHandler(std::move(previous_)); }
    MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
    MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

    void setAnswer(Answer answer) { answer_ = answer; }

    QStringList texts;
    QStringList captions;
    /// The window each box belonged to (null once that window is gone).
    QList<QPointer<QWidget>> parents;
    /// Each box's question form (是/否 or 确定/取消); nothing for a box that asks nothing.
    QList<std::optional<QuestionForm>> forms;
    /// With `Enter`: the button each box's Enter pressed.
    QList<MessageAnswer> answers;
    /// Each question's answer by Enter; nothing for a box that asks nothing.
    QList<std::optional<DefaultAnswer>> defaults;

private:
    static MessageAnswer answerByEnter(const MessageRequest& request);
    Answer answer_;
    MessageHandler previous_;
};

/// How a window is named in a failure: its class and its caption.
inline std::string WindowNameOf(const QWidget* window) {
    if (!window)
        return "no window";
    return std::string(window->metaObject()->className()) + " (" +
           window->windowTitle().toStdString() + ")";
}

/// Runs `step` on every turn of the event loop (every 10 ms) until it returns true, also while
/// a modal window runs its own loop. While it lives, a modal window opened after it that stays
/// the active modal one for `modalLimitMs` of the turns between steps (a minute: a guard against
/// a hang, not a speed check) fails the test, named, and is hidden, which ends its loop: a modal
/// window nothing closes would otherwise hold the test until ctest ends it unnamed.
class UiScript {
public:
    explicit UiScript(std::function<bool()> step, int modalLimitMs = 60000)
        : step_(std::move(step)), limitMs_(modalLimitMs),
          before_(QApplication::activeModalWidget()) {
        clock_.start();
        QObject::connect(&timer_, &QTimer::timeout, [this] { turn(); });
        timer_.start(10);
    }
    bool finished() const { return finished_; }

private:
    void turn() {
        watch();
        if (!finished_ && step_())
            finished_ = true;
        // What the step itself took is no part of a window's stay.
        lastTurnEnd_ = clock_.elapsed();
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != watched_) {
            watched_ = modal;
            stayedMs_ = 0;
        }
    }

    void watch() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == before_ || modal != watched_) {
            watched_ = modal;
            stayedMs_ = 0;
            return;
        }
        stayedMs_ += clock_.elapsed() - lastTurnEnd_;
        if (stayedMs_ <= limitMs_)
            return;
        ADD_FAILURE() << "the modal window " << WindowNameOf(modal) << " stayed open for "
                      << limitMs_ << " ms with nothing closing it";
        modal->hide();
        watched_ = nullptr;
        stayedMs_ = 0;
    }

    std::function<bool()> step_;
    const int limitMs_;
    const QPointer<QWidget> before_;
    QPointer<QWidget> watched_;
    QElapsedTimer clock_;
    qint64 lastTurnEnd_ = 0;
    qint64 stayedMs_ = 0;
    bool finished_ = false;
    QTimer timer_;
};

inline MessageAnswer MessageBoxAnswerer::answerByEnter(const MessageRequest& request) {
    bool pressed = false;
    UiScript script([&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return false;
        QWidget* keys = box->focusWidget() ? box->focusWidget() : box;
        QTest::sendKeyEvent(QTest::Press, keys, Qt::Key_Return, QString(), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, keys, Qt::Key_Return, QString(), Qt::NoModifier);
        pressed = true;
        return true;
    });
    const MessageAnswer answer = ShowStandardMessageBox(request);
    EXPECT_TRUE(pressed) << "no Enter reached the box " << request.text.toStdString();
    return answer;
}

/// Closes the modal window `modal` as its 取消 or Esc does, once the work it runs has ended: a
/// window busy with a worker (a list loading its rows) refuses to close, and on a busy machine
/// its load may still run when the check of it is done. Each wait is bounded; a window that
/// stays open fails the test, named, and is hidden, which ends its modal loop.
inline void CloseModal(QWidget& modal) {
    const QPointer<QWidget> window = &modal;
    const std::string name = WindowNameOf(&modal);
    if (auto* worker = dynamic_cast<WorkerDialog*>(&modal)) {
        EXPECT_TRUE(ProcessUntil([&] { return !window || !worker->busy(); }))
            << name << " was still busy with its work after a minute";
    }
    if (!window)
        return;
    if (auto* dialog = qobject_cast<QDialog*>(window.data()))
        dialog->reject();
    else
        window->close();
    if (!ProcessUntil([&] { return !window || !window->isVisible(); })) {
        ADD_FAILURE() << name << " did not close within a minute";
        window->hide();
    }
}

/// Closes the next file dialog that becomes the active modal window unchosen, as its 取消 or Esc
/// does; `cancelled` says whether one was, `openedAt` the folder it showed.
class FileDialogCancel {
public:
    FileDialogCancel()
        : script_([this] {
              auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
              if (!dialog || !dialog->isVisible())
                  return false;
              openedAt = dialog->directory().absolutePath();
              if (auto* list = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
                  for (int i = 0; i < list->count(); ++i)
                      types << list->itemText(i);
              dialog->reject();
              return true;
          }) {}
    bool cancelled() const { return script_.finished(); }

    QString openedAt;
    /// The file types as the dialog's type list showed them.
    QStringList types;

private:
    UiScript script_;
};

/// Answers the next file dialog that becomes the active modal window as an operator who picks
/// the type `filter` ("文本文件(*.txt)"), types `name` and presses Enter does.
class FileDialogChoice {
public:
    FileDialogChoice(const QString& name, const QString& filter)
        : script_([name, filter] {
              auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
              if (!dialog || !dialog->isVisible())
                  return false;
              dialog->selectNameFilter(filter);
              dialog->selectFile(name);
              // The dialog leaves its name box alone while the box has the keys: the name is
              // typed there then, as the operator would.
              if (auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                  box && box->hasFocus())
                  box->setText(name);
              QWidget* keys = dialog->focusWidget() ? dialog->focusWidget() : dialog;
              QTest::sendKeyEvent(QTest::Press, keys, Qt::Key_Return, QString(), Qt::NoModifier);
              QTest::sendKeyEvent(QTest::Release, keys, Qt::Key_Return, QString(), Qt::NoModifier);
              return true;
          }) {}
    bool chosen() const { return script_.finished(); }

private:
    UiScript script_;
};

} // namespace arap::test

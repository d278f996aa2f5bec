#pragma once
// Helpers for widget tests that drive modal windows and message boxes.
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <functional>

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

/// The first visible top-level widget of type T, or null.
template <typename T> T* VisibleWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = dynamic_cast<T*>(w); t && t->isVisible())
            return t;
    return nullptr;
}

/// Answers every message box that opens while it lives: records caption and text and presses
/// `answer` (Yes, No or OK); a box without that button is closed by its escape button.
class MessageBoxCatcher {
public:
    explicit MessageBoxCatcher(QMessageBox::StandardButton answer = QMessageBox::Ok)
        : answer_(answer) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(10);
    }
    void setAnswer(QMessageBox::StandardButton answer) { answer_ = answer; }

    QStringList texts;
    QStringList captions;

private:
    void poll() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible() || answered_.contains(box))
                continue;
            answered_ << box;
            texts << box->text();
            captions << box->windowTitle();
            QAbstractButton* button = box->button(answer_);
            if (!button)
                button = box->escapeButton();
            if (button)
                button->click();
        }
    }
    QMessageBox::StandardButton answer_;
    QList<QPointer<QMessageBox>> answered_;
    QTimer timer_;
};

/// Runs `step` on every turn of the event loop (every 10 ms) until it returns true, also while
/// a modal window runs its own loop.
class UiScript {
public:
    explicit UiScript(std::function<bool()> step) : step_(std::move(step)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (!finished_ && step_())
                finished_ = true;
        });
        timer_.start(10);
    }
    bool finished() const { return finished_; }

private:
    std::function<bool()> step_;
    bool finished_ = false;
    QTimer timer_;
};

} // namespace arap::test

#pragma once
#include "app/ui/PartsLetGo.h"

#include <QCloseEvent>
#include <QDialog>

class QWidget;
class QString;

namespace arap {

void HoldWaitBox(QWidget* window, bool on, const QString& text, QWidget* live);
namespace detail {
void CountWork(QWidget* window, bool begin);
} // namespace detail

/// A dialog whose workers refer to it up to their last step: it cannot be closed (Esc, the
/// close box, close()) while one of them runs. A window counts a worker from its start to the
/// main-thread step in which it ends.
class WorkerDialog : public QDialog {
public:
    using QDialog::QDialog;
    ~WorkerDialog() override { LetGoOfParts(*this); }

    bool busy() const { return busy_ > 0; }
    void reject() override {
        if (!busy())
            QDialog::reject();
    }

protected:
    void beginWork() { ++busy_; }
    void endWork() {
        if (busy_ > 0)
            --busy_;
    }
    /// Called with true when the wait box comes up over work started by RunBehindWaitBox, and
    /// with false when it goes for the last of that work: what else the window holds meanwhile
    /// (grids on hold, buttons off).
    virtual void holdBehindWaitBox(bool /*on*/) {}
    void closeEvent(QCloseEvent* event) override {
        if (busy()) {
            event->ignore();
            return;
        }
        QDialog::closeEvent(event);
    }

private:
    friend void detail::CountWork(QWidget*, bool);
    friend void HoldWaitBox(QWidget*, bool, const QString&, QWidget*);
    int busy_ = 0;
};

} // namespace arap

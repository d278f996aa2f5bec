#pragma once
#include <QCloseEvent>
#include <QDialog>

namespace arap {

/// A dialog whose workers refer to it up to their last step: it cannot be closed (Esc, the
/// close box, close()) while one of them runs. A window counts a worker from its start to the
/// main-thread step in which it ends.
class WorkerDialog : public QDialog {
public:
    using QDialog::QDialog;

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
    void closeEvent(QCloseEvent* event) override {
        if (busy()) {
            event->ignore();
            return;
        }
        QDialog::closeEvent(event);
    }

private:
    int busy_ = 0;
};

} // namespace arap

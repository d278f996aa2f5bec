#pragma once
#include "app/ui/WorkerDialog.h"

#include <QSize>
#include <QString>

class QToolButton;

namespace arap {

/// What the attachment windows share: sized to three quarters of the work area on their first
/// show, which then runs FirstShow; and their named tool buttons.
class AttachmentDialog : public WorkerDialog {
public:
    using WorkerDialog::WorkerDialog;

protected:
    /// Runs once, when the window first shows (the loads start here).
    virtual void FirstShow() = 0;
    void showEvent(QShowEvent* event) override;

private:
    bool shown_ = false;
};

/// A tool button with its Part's name as objectName.
QToolButton* NamedToolButton(QWidget* parent, const char* name, const QString& caption,
                             const QSize& minimum);

} // namespace arap

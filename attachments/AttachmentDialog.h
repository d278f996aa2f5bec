#pragma once
#include "app/ui/WorkerDialog.h"

#include <QSize>
#include <QString>
#include <functional>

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

/// The export of an attachment file from a window: the save dialog proposing `proposedName`
/// with `filter` (empty: every file), then the copy of `source` on a worker behind the wait box
/// (ExportFileCopy, failures logged under `logCode`) and "导出失败！" when it failed. A cancel
/// does nothing. `hold`, where given, is the window's own busy and idle step in place of the
/// wait box alone. GUI thread.
void ExportAttachmentFile(QWidget* window, const QString& source, const QString& proposedName,
                          const QString& filter, const QString& logCode,
                          std::function<void(bool on)> hold = {});

/// A tool button with its Part's name as objectName.
QToolButton* NamedToolButton(QWidget* parent, const char* name, const QString& caption,
                             const QSize& minimum);

} // namespace arap

#include "attachments/AttachmentDialog.h"

#include "app/ui/DialogSetup.h"

#include <QToolButton>

namespace arap {

void AttachmentDialog::showEvent(QShowEvent* event) {
    WorkerDialog::showEvent(event);
    if (std::exchange(shown_, true))
        return;
    FitToWorkArea(*this);
    FirstShow();
}

QToolButton* NamedToolButton(QWidget* parent, const char* name, const QString& caption,
                             const QSize& minimum) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setMinimumSize(minimum);
    return button;
}

} // namespace arap

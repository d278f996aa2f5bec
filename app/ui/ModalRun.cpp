#include "app/ui/ModalRun.h"

#include <QApplication>
#include <QDialog>

namespace arap {

int RunModal(QDialog& dialog) {
    const int result = dialog.exec();
    // A late activation can leave the closed dialog active even after exec() returned.
    if (QApplication::activeWindow() == &dialog) {
        QWidget* owner = dialog.parentWidget();
        QApplication::setActiveWindow(owner ? owner->window() : nullptr);
    }
    return result;
}

} // namespace arap

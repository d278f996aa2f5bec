#include "attachments/AttachmentDialogs.h"

#include <QFileDialog>

namespace arap {

AttachmentDialogs& CurrentAttachmentDialogs() {
    static AttachmentDialogs dialogs{
        .saveFile =
            [](QWidget* parent, const QString& proposedName, const QString& filter) {
                // No overwrite question: the operator chose the name to be replaced.
                return QFileDialog::getSaveFileName(parent, QString(), proposedName, filter,
                                                    nullptr, QFileDialog::DontConfirmOverwrite);
            },
        .openFiles = [](QWidget* parent) { return QFileDialog::getOpenFileNames(parent); },
        .chooseFolder = [](QWidget* parent) -> std::optional<QString> {
            QFileDialog dialog(parent, QStringLiteral("请选择文件夹路径"));
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly);
            if (RunModal(dialog) != QDialog::Accepted)
                return std::nullopt;
            const QStringList chosen = dialog.selectedFiles();
            return chosen.value(0);
        }};
    return dialogs;
}

} // namespace arap

#include "app/ui/DialogSetup.h"
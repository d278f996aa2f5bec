/*
 * Supplies the save, open and folder dialogs of the attachment windows as three callables, each a
 * thin call of RunFileDialog that reduces its result to what the caller needs. They live in one
 * static object handed out by mutable reference, so a field assigned by one caller holds for all
 * later ones.
 */
#include "attachments/AttachmentDialogs.h"

#include "app/ui/FileDialog.h"

namespace arap {

AttachmentDialogs& CurrentAttachmentDialogs() {
    static AttachmentDialogs dialogs{
        .saveFile =
            [](QWidget* parent, const QString& proposedName, const QString& filter) {
                // No overwrite question: the operator chose the name to be replaced.
                return RunFileDialog(parent, {.mode = FileDialogMode::SaveFile,
                                              .at = proposedName,
                                              .filters = filter.split(QStringLiteral(";;"),
                                                                      Qt::SkipEmptyParts),
                                              .confirmOverwrite = false})
                    .paths.value(0);
            },
        .openFiles =
            [](QWidget* parent) {
                return RunFileDialog(parent, {.mode = FileDialogMode::OpenFiles}).paths;
            },
        .chooseFolder = [](QWidget* parent) -> std::optional<QString> {
            const QStringList chosen =
                RunFileDialog(parent, {.mode = FileDialogMode::Folder,
                                       .caption = QStringLiteral("请选择文件夹路径")})
                    .paths;
            // A cancel gives an empty list; testing it first keeps constFirst from reading an
            // element that does not exist.
            if (chosen.isEmpty())
                return std::nullopt;
            return chosen.constFirst();
        }};
    return dialogs;
}

} // namespace arap

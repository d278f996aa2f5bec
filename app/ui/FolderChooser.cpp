/*
 * Climbs from the held path to a folder that exists and runs the folder dialog there.
 */
#include "app/ui/FolderChooser.h"

#include "app/ui/FileDialog.h"

#include <QDir>
#include <QFileInfo>

namespace arap {

QString FolderToOpenAt(const QString& held) {
    QString folder = QDir::cleanPath(held.trimmed());
    if (held.trimmed().isEmpty() || QDir::isRelativePath(folder))
        return FileDialogStartFolder();
    // When only "/a" exists, "/a/b/c" becomes "/a/b", then "/a".
    while (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).path();
        // A root is its own parent; without this test the climb would never end there.
        if (parent == folder)
            return FileDialogStartFolder();
        folder = parent;
    }
    return folder;
}

QString ChooseFolder(QWidget* parent, const QString& caption, const QString& held) {
    return RunFileDialog(
               parent,
               {.mode = FileDialogMode::Folder, .caption = caption, .at = FolderToOpenAt(held)})
        .paths.value(0);
}

} // namespace arap

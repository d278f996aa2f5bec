#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace arap {

/// The file dialogs of the attachment windows; tests replace them.
struct AttachmentDialogs {
    /// The save dialog proposing `proposedName` with `filter` (empty: every file); the chosen
    /// path, empty when cancelled.
    std::function<QString(QWidget* parent, const QString& proposedName, const QString& filter)>
        saveFile;
    /// The open dialog for several existing files; empty when cancelled.
    std::function<QStringList(QWidget* parent)> openFiles;
    /// The folder dialog captioned "请选择文件夹路径"; nothing when cancelled.
    std::function<std::optional<QString>(QWidget* parent)> chooseFolder;
};

/// The dialogs in use (the standard ones unless a test replaced them). GUI thread.
AttachmentDialogs& CurrentAttachmentDialogs();

} // namespace arap

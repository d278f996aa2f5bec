#pragma once
#include <QString>

class QWidget;

namespace arap {

/// The folder a folder chooser for a box that holds `held` opens at: that folder, or, where it
/// does not exist yet (a backup folder not yet made), its nearest parent that does;
/// FileDialogStartFolder() for an empty or relative box. Never the program's working folder.
QString FolderToOpenAt(const QString& held);

/// The folder dialog (RunFileDialog, app/ui/FileDialog.h) over `parent` under `caption`, opened
/// at FolderToOpenAt(held); the folder chosen, empty when none was. GUI thread.
QString ChooseFolder(QWidget* parent, const QString& caption, const QString& held);

} // namespace arap

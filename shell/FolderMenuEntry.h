#pragma once
#include <QString>

namespace arap {

/// Keeps the file-manager folder action (the freedesktop counterpart of the Explorer folder
/// menu entry) in line with [Other] createrightmenu: 1 creates it when missing, 0 removes it,
/// anything else leaves it. Failures are ignored.
void SyncFolderMenuEntry(int setting, const QString& executablePath);
/// Where the folder action of this version lives.
QString FolderMenuEntryPath();

} // namespace arap

#pragma once
#include <QString>

namespace arap {

/// The user's desktop folder (the XDG desktop directory); empty when there is none.
QString DesktopFolder();

/// The text of a freedesktop launcher that starts `executablePath`. When the program folder
/// was chosen through $ARAP_HOME the launcher passes the same folder on, so that it opens this
/// installation.
QString DesktopEntryText(const QString& executablePath);

/// Writes the launcher of `executablePath` into the desktop folder as the executable's base
/// name + ".desktop", replacing an earlier one, and marks it executable. Returns whether the
/// file was written.
bool CreateDesktopShortcut(const QString& executablePath);

} // namespace arap

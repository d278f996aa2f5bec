/*
 * Looks for the manual under two fixed names, taking the first that exists, and hands it to the
 * desktop as a local file address or tells the user that neither is there.
 */
#include "shell/UserManual.h"

#include "app/ui/DesktopHandOff.h"
#include "app/ui/MessageBoxes.h"
#include "data/Globals.h"

#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace arap {

namespace {

/// The manual's files in the order they are preferred.
QStringList manualPaths() {
    return {ProgramFolder + QStringLiteral("/使用说明.doc"),
            ProgramFolder + QStringLiteral("/使用说明.CHM")};
}

} // namespace

bool UserManualPresent() {
    for (const QString& path : manualPaths())
        if (QFileInfo::exists(path))
            return true;
    return false;
}

void OpenUserManual(QWidget* window) {
    for (const QString& path : manualPaths()) {
        if (QFileInfo::exists(path)) {
            OpenWithDesktop(window, QUrl::fromLocalFile(path).toString(),
                            QStringLiteral("使用说明"));
            // Ends the search at the first hit: with both files present only the .doc opens, and
            // the message below is reached only when neither exists.
            return;
        }
    }
    ShowMessage(window, QStringLiteral("使用说明文件不存在！"));
}

} // namespace arap

#include "shell/FolderMenuEntry.h"

#include "data/Globals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace arap {

namespace {
QString dataHome() {
    const QByteArray env = qgetenv("XDG_DATA_HOME");
    return env.isEmpty() ? QDir::homePath() + "/.local/share" : QString::fromLocal8Bit(env);
}
} // namespace

QString FolderMenuEntryPath() {
    return dataHome() + "/file-manager/actions/vivoved_clt_d_" + VersionText() + ".desktop";
}

void SyncFolderMenuEntry(int setting, const QString& executablePath) {
    try {
        const QString path = FolderMenuEntryPath();
        const bool exists = QFileInfo::exists(path);
        if (exists && setting == 0) {
            QFile::remove(path);
        } else if (!exists && setting == 1) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly))
                return;
            const QString icon = QFileInfo(executablePath).absolutePath() + "/clt_logo.png";
            const QString text = QStringLiteral("[Desktop Entry]\nType=Action\nName=") +
                                 ApplicationTitle() + "\nIcon=" + icon +
                                 "\nProfiles=background;\n\n[X-Action-Profile background]\n"
                                 "MimeTypes=inode/directory;\nExec=\"" +
                                 executablePath + "\"\n";
            f.write(text.toUtf8());
        }
    } catch (...) {
    }
}

} // namespace arap

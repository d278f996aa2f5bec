#include "shell/DesktopShortcut.h"

#include "data/Globals.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace arap {

namespace {

/// One argument of an Exec key, quoted as the freedesktop desktop-entry standard asks; the
/// backslash is then doubled once more because Exec is itself a string value.
QString execArgument(const QString& argument) {
    QString quoted;
    for (QChar c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted.replace('\\', QStringLiteral("\\\\"));
    return '"' + quoted + '"';
}

/// A string value of the entry: no line breaks may survive.
QString entryValue(QString text) {
    text.replace('\\', QStringLiteral("\\\\"));
    text.replace('\n', QStringLiteral("\\n"));
    text.replace('\r', QStringLiteral("\\r"));
    return text;
}

} // namespace

QString DesktopFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString DesktopEntryText(const QString& executablePath) {
    QString exec;
    const QString home = qEnvironmentVariable("ARAP_HOME");
    if (!home.isEmpty())
        exec = QStringLiteral("env ") + execArgument(QStringLiteral("ARAP_HOME=") + home) + ' ';
    exec += execArgument(executablePath);
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=") +
           entryValue(ApplicationTitle()) + "\nExec=" + exec +
           "\nPath=" + entryValue(QFileInfo(executablePath).absolutePath()) + "\nTerminal=false\n";
}

bool CreateDesktopShortcut(const QString& executablePath) {
    const QString folder = DesktopFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    QSaveFile file(folder + '/' + QFileInfo(executablePath).completeBaseName() + ".desktop");
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(DesktopEntryText(executablePath).toUtf8());
    if (!file.commit())
        return false;
    return QFile::setPermissions(
        file.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                             QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

} // namespace arap

#include "app/ui/DesktopHandOff.h"

#include "app/ui/MessageBoxes.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

namespace arap {

namespace {
void tellNoProgram(QWidget* window, const QString& what) {
    ShowMessage(window, QStringLiteral("无法打开%1：系统中没有可以打开它的程序！").arg(what));
}
} // namespace

void OpenWithDesktop(QWidget* window, const QString& target, const QString& what) {
    const QUrl url = QUrl::fromUserInput(target);
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (!QDesktopServices::openUrl(url))
            tellNoProgram(window, what);
        return;
    }
    // The opener ends with a non-zero code when no program of the desktop takes the target; it
    // may also wait for the program, so the answer is awaited without blocking the window. It
    // belongs to the application, not to the window: a window closed meanwhile must neither
    // end the program the operator asked for nor hear its end as a refusal.
    auto* process = new QProcess(QCoreApplication::instance());
    const QPointer<QWidget> owner(window);
    QObject::connect(process, &QProcess::finished, process,
                     [process, owner, what](int exitCode, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if ((status != QProcess::NormalExit || exitCode != 0) && owner)
                             tellNoProgram(owner, what);
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, owner, what](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         process->deleteLater();
                         if (owner)
                             tellNoProgram(owner, what);
                     });
    // A web address goes as it is encoded: decoded, a "%20" or "%26" inside a value would reach
    // the page as a blank or a new field.
    process->start(opener,
                   {url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
}

void StartDesktopProgram(QWidget* window, const QStringList& programs, const QString& what) {
    for (const QString& program : programs) {
        const QString path = QStandardPaths::findExecutable(program);
        if (!path.isEmpty() && QProcess::startDetached(path, {}))
            return;
    }
    ShowMessage(window, QStringLiteral("无法打开%1：系统中没有安装%1程序！").arg(what));
}

} // namespace arap

#include "app/ui/DesktopHandOff.h"

#include "app/ui/MessageBoxes.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <QWidget>

namespace arap {

namespace {

QtMessageHandler handlerBeforeHandOff = nullptr;

/// While Qt's own hand-off runs, its warnings (no launcher found for the target, a platform
/// without any) stay off the terminal: the window tells the operator in words of its own. Only
/// the GUI thread's warnings are held back; every other message goes on as before.
void quietHandOff(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && QThread::currentThread() == QCoreApplication::instance()->thread())
        return;
    handlerBeforeHandOff(type, context, text);
}

/// Qt's own hand-off of `url`, kept off the terminal; false when nothing took it.
bool openWithQt(const QUrl& url) {
    handlerBeforeHandOff = qInstallMessageHandler(quietHandOff);
    const bool opened = QDesktopServices::openUrl(url);
    qInstallMessageHandler(handlerBeforeHandOff);
    return opened;
}

/// Where `url` is, as the operator can find it by hand: a file's or folder's full path, else
/// the address.
QString placeOf(const QUrl& url) {
    if (!url.isLocalFile())
        return QStringLiteral("网址：") + url.toString(QUrl::FullyEncoded);
    return QStringLiteral("位置：") +
           QDir::toNativeSeparators(QFileInfo(url.toLocalFile()).absoluteFilePath());
}

void tellNoProgram(QWidget* window, const QString& what, const QUrl& url) {
    ShowMessage(
        window,
        QStringLiteral("无法打开%1：系统中没有可以打开它的程序！\n%2").arg(what, placeOf(url)));
}

} // namespace

void OpenWithDesktop(QWidget* window, const QString& target, const QString& what) {
    const QUrl url = QUrl::fromUserInput(target);
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (!openWithQt(url))
            tellNoProgram(window, what, url);
        return;
    }
    // The opener ends with a non-zero code when no program of the desktop takes the target; it
    // may also wait for the program, so the answer is awaited without blocking the window. It
    // belongs to the application, not to the window: a window closed meanwhile must neither
    // end the program the operator asked for nor hear its end as a refusal.
    auto* process = new QProcess(QCoreApplication::instance());
    const QPointer<QWidget> owner(window);
    QObject::connect(process, &QProcess::finished, process,
                     [process, owner, what, url](int exitCode, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if ((status != QProcess::NormalExit || exitCode != 0) && owner)
                             tellNoProgram(owner, what, url);
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, owner, what, url](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         process->deleteLater();
                         if (owner)
                             tellNoProgram(owner, what, url);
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

#pragma once
// The displays a benchmark's window goals are timed on.
#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <cstdio>

namespace arap::bench {

/// Shows the windows offscreen unless the run names a platform of its own (QT_QPA_PLATFORM); before
/// the QApplication.
inline void OffscreenUnlessNamed() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

/// The size of the desktop a window goal is timed on besides offscreen: the screen the program
/// is measured on, where its bill windows fill the main window.
constexpr int DesktopWidth = 1600;
constexpr int DesktopHeight = 1000;

/// Starts `program` with `arguments` on a private X display of DesktopWidth × DesktopHeight
/// (Xvfb) with a window manager framing its windows (tests/support/with-window-manager, as the
/// tests' @desktop variant runs), on Qt's xcb platform: a desktop's painting and framing, which
/// the offscreen platform leaves out. `process` is not started yet; its output channels and
/// environment are the caller's (QT_QPA_PLATFORM is set here).
inline void StartOnDesktopDisplay(QProcess& process, const QString& program,
                                  const QStringList& arguments) {
    QProcessEnvironment env = process.processEnvironment().isEmpty()
                                  ? QProcessEnvironment::systemEnvironment()
                                  : process.processEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process.setProcessEnvironment(env);
    std::fflush(stdout);
    process.start(
        QStringLiteral("xvfb-run"),
        QStringList{QStringLiteral("-a"), QStringLiteral("-s"),
                    QStringLiteral("-screen 0 %1x%2x24").arg(DesktopWidth).arg(DesktopHeight),
                    QStringLiteral(ARAP_SOURCE_DIR "/tests/support/with-window-manager"), program} +
            arguments);
}

/// How a goal's name says the display it was timed on: offscreen, or the desktop display.
inline QByteArray DisplayOfGoal(bool onDesktop) {
    return onDesktop ? QStringLiteral(", on a desktop display of %1×%2 with a window manager")
                           .arg(DesktopWidth)
                           .arg(DesktopHeight)
                           .toUtf8()
                     : QByteArray(", offscreen");
}

/// Runs this benchmark again with `arguments` on a desktop display of its own
/// (StartOnDesktopDisplay), its output this one's (its goal lines among them); answers its
/// exit code, 1 when it could not run.
inline int RunOnDesktopDisplay(const QStringList& arguments) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    StartOnDesktopDisplay(child, QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForStarted(-1)) {
        std::fprintf(stderr, "no desktop display: xvfb-run could not start\n");
        return 1;
    }
    child.waitForFinished(-1);
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : 1;
}

} // namespace arap::bench

// The desktop's idle time as an X server's screen-saver extension gives it, through the library
// the program loads at run time, asked of a virtual X server the test starts.
#include "platform/sys/DesktopIdleTime.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

// Declared here rather than through Xlib's header, whose macros clash with Qt's names.
extern "C" void* XOpenDisplay(const char* name);
extern "C" int XCloseDisplay(void* display);

namespace arap {
namespace {

TEST(DesktopIdleTime, AnXServerGivesItsIdleTime) {
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        GTEST_SKIP() << "Xvfb is not installed";
    QProcess server;
    // -displayfd 1: the server picks a free display and writes its number on standard output.
    server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                          QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    ASSERT_TRUE(server.waitForStarted(60000));
    QByteArray number;
    while (!number.contains('\n') && server.waitForReadyRead(60000))
        number += server.readAllStandardOutput();
    const QByteArray name = ':' + number.trimmed();
    ASSERT_GT(name.size(), 1) << server.readAllStandardError().toStdString();

    void* display = XOpenDisplay(name.constData());
    ASSERT_NE(display, nullptr);
    const std::optional<qint64> idle = X11IdleMilliseconds(display);
    ASSERT_TRUE(idle.has_value());
    // The server has just started and no one has touched it.
    EXPECT_GE(*idle, 0);
    EXPECT_LT(*idle, 10LL * 60 * 1000);
    XCloseDisplay(display);
    server.terminate();
    server.waitForFinished(10000);
}

// On X11 the application's own connection is asked; offscreen (as ctest runs) and on Wayland
// there is nothing to ask. Run under an X server with QT_QPA_PLATFORM=xcb to see the first.
TEST(DesktopIdleTime, TheApplicationsPlatformDecides) {
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        EXPECT_TRUE(DesktopIdleMilliseconds().has_value());
    else
        EXPECT_EQ(DesktopIdleMilliseconds(), std::nullopt);
}

} // namespace
} // namespace arap

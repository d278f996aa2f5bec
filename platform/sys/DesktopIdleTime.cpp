/*
 * Asks the X server's screen-saver extension for the idle time, reaching its library through
 * dlopen. DesktopIdleMilliseconds gets the application's display from Qt and hands it to
 * X11IdleMilliseconds, which loads the functions on first use. A step that cannot go on returns no
 * value, which means unknown and not zero.
 */
#include "platform/sys/DesktopIdleTime.h"

#include <QGuiApplication>
#include <dlfcn.h>
#if QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#endif

namespace arap {

namespace {

// The layout of libXss's XScreenSaverInfo, declared here: Xlib's headers define macros
// (None, KeyPress, Status …) that clash with Qt's names.
struct ScreenSaverInfo {
    // The library writes through this struct, so the order and types of the fields must stay as
    // they are, unused ones included.
    unsigned long window;
    int state;
    int kind;
    unsigned long tilOrSince;
    unsigned long idle; // milliseconds since the last input
    unsigned long eventMask;
};

struct ScreenSaverLibrary {
    int (*queryExtension)(void*, int*, int*) = nullptr;
    int (*queryInfo)(void*, unsigned long, ScreenSaverInfo*) = nullptr;
    unsigned long (*defaultRootWindow)(void*) = nullptr;
    bool loaded() const { return queryExtension && queryInfo && defaultRootWindow; }
};

// Loaded once, on the first call, and safely so from several threads. A failed load is remembered
// too and not tried again. The handle is not closed, as the pointers lead into the library.
const ScreenSaverLibrary& screenSaverLibrary() {
    static const ScreenSaverLibrary library = [] {
        ScreenSaverLibrary l;
        void* handle = dlopen("libXss.so.1", RTLD_LAZY | RTLD_LOCAL);
        if (!handle)
            return l;
        // The root-window call is libX11's, which libXss brings along.
        l.queryExtension = reinterpret_cast<decltype(l.queryExtension)>(
            dlsym(handle, "XScreenSaverQueryExtension"));
        l.queryInfo =
            reinterpret_cast<decltype(l.queryInfo)>(dlsym(handle, "XScreenSaverQueryInfo"));
        l.defaultRootWindow =
            reinterpret_cast<decltype(l.defaultRootWindow)>(dlsym(handle, "XDefaultRootWindow"));
        return l;
    }();
    return library;
}

} // namespace

std::optional<qint64> X11IdleMilliseconds(void* display) {
    if (!display)
        return std::nullopt;
    const ScreenSaverLibrary& x = screenSaverLibrary();
    if (!x.loaded())
        return std::nullopt;
    // The call requires both out parameters; their values are not needed afterwards.
    int eventBase = 0, errorBase = 0;
    if (!x.queryExtension(display, &eventBase, &errorBase))
        return std::nullopt;
    ScreenSaverInfo info{};
    if (!x.queryInfo(display, x.defaultRootWindow(display), &info))
        return std::nullopt;
    return qint64(info.idle);
}

std::optional<qint64> DesktopIdleMilliseconds() {
#if QT_CONFIG(xcb)
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return std::nullopt;
    if (auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>())
        return X11IdleMilliseconds(x11->display());
#endif
    // Reached when Qt offers no X11 interface, and the whole body where Qt is built without xcb.
    return std::nullopt;
}

} // namespace arap

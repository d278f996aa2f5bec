#pragma once
#include <QtGlobal>
#include <optional>

namespace arap {

/// How long the X server behind `display` (an Xlib `Display*`) has had no keyboard or mouse
/// input from any program, in milliseconds, as its screen-saver extension counts it. Nothing
/// when `display` is null, the extension's library (libXss) cannot be loaded or the server
/// lacks the extension. The library is loaded at run time: nothing links X libraries.
std::optional<qint64> X11IdleMilliseconds(void* display);

/// X11IdleMilliseconds of the application's own X connection; nothing on any other platform
/// (Wayland, offscreen), where the desktop's idle time cannot be asked for. GUI thread.
std::optional<qint64> DesktopIdleMilliseconds();

} // namespace arap

#pragma once
#include <QString>

#include <functional>

namespace arap {

struct StartupSteps;

/// Registers every area's windows with the ribbon commands that open them; once, before the
/// main window is made.
void RegisterAllWindows();

/// Fills the start-up's login step (the login window in start-up mode), its company prompt (the
/// company window as the start-up prompt) and its wait (RunBehindStartupWaitBox).
void InstallStartupWindows(StartupSteps& steps);

/// The start-up's wait: a window of the wait box's size in the middle of the screen shows the
/// wait box with `text` at once, while `work` runs on a thread of its own; returns when it has
/// ended, throwing again what it threw. GUI thread, before any other window is on screen.
void RunBehindStartupWaitBox(const QString& text, const std::function<void()>& work);

} // namespace arap

#pragma once

namespace arap {

struct StartupSteps;

/// Registers every area's windows with the ribbon commands that open them; once, before the
/// main window is made.
void RegisterAllWindows();

/// Fills the start-up's login step (the login window in start-up mode) and its company
/// prompt (the company window as the start-up prompt).
void InstallStartupWindows(StartupSteps& steps);

} // namespace arap

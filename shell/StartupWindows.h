#pragma once

namespace arap {

struct StartupSteps;

/// Fills the start-up's login step (the login window in start-up mode) and its company
/// prompt (the company window as the start-up prompt).
void InstallStartupWindows(StartupSteps& steps);

} // namespace arap

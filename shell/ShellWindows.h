#pragma once

namespace arap {

/// Registers the shell's windows (About, system settings, company record, password change)
/// with the commands that open them. Runs once; later calls do nothing.
void RegisterShellWindows();

} // namespace arap

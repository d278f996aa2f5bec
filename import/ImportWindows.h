#pragma once

namespace arap {

/// Registers this area's windows with the ribbon commands that open them. Called once by the
/// program's start-up.
void RegisterImportWindows();

} // namespace arap

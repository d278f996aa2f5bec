#pragma once
#include <QString>

namespace arap {

/// The version line of the login and About windows: "V" + the version text, "(Build" +
/// BuildNumber + ")", "[A" + DataVersion + "-S" + VersionTagS + "]", then the system's kind and
/// processor architecture, such as "V27.1(Build2026103001)[A5-S1]Linux x86_64".
QString VersionLine();

} // namespace arap

#pragma once
#include <QString>

namespace arap {

/// A 1/0 switch of config.ini [Other] (createrightmenu, containinvoice, warntype): on unless
/// the value is 0; a missing key reads as on.
bool ReadOtherSwitch(const QString& configPath, const QString& key);
/// Writes the switch as 1 or 0, keeping the rest of the file; false when it cannot be written.
bool WriteOtherSwitch(const QString& configPath, const QString& key, bool on);

} // namespace arap

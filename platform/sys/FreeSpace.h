#pragma once
#include <QString>

#include <functional>
#include <optional>

namespace arap::paths {

/// The bytes the file system of `folder` has free for the user who runs the program (what it
/// may still write there, the space kept for root left out); none when it cannot be asked.
std::optional<qint64> FreeBytes(const QString& folder);

/// Tests of a disk too small: `freeBytes` answers FreeBytes for every folder; an empty function
/// gives the file system's own answer back.
void SetFreeBytesForTests(std::function<std::optional<qint64>(const QString& folder)> freeBytes);

} // namespace arap::paths

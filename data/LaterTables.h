#pragma once
#include "platform/db/Database.h"

#include <optional>

namespace arap {

/// Prepares `sql`, a statement over tables a later data version added (the serials numbering
/// keeps, the partners' kept sums), or answers none on a file that lacks them: one of an older
/// version before its upgrade, which the caller then reads the long way.
std::optional<db::Statement> PrepareOverLaterTables(db::Connection& connection, const QString& sql);

} // namespace arap

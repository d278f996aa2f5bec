#pragma once
#include <QString>

namespace arap::db {
class Connection;
}

namespace arap {

/// Takes the next record key of `tableName` from xt_tablekey on the caller's connection (inside
/// the caller's transaction, so a rollback returns the key). The counter is raised and read in
/// one statement, so two connections can never be handed the same key. The first key of a
/// table is 1. Throws db::DbError when the key cannot be stored.
int GetNextKey(db::Connection& connection, const QString& tableName);

/// Takes `count` (at least 1) consecutive record keys of `tableName` in one step, as
/// GetNextKey does for one: the counter is raised by `count` and the range ending at its new
/// value is the caller's. Returns the first key of the range. Throws db::DbError when the keys
/// cannot be stored or `count` is below 1.
int GetNextKeys(db::Connection& connection, const QString& tableName, int count);

} // namespace arap

#pragma once
#include <QString>

namespace arap::db {
class Connection;
}

namespace arap {

/// The key column of a table whose keys the allocator gives: its name without the area prefix
/// and "_", then "id" ("aa_company" → "companyid").
QString KeyColumnOf(const QString& tableName);

/// Takes the next record key of `tableName` from xt_tablekey on the caller's connection (inside
/// the caller's transaction, so a rollback returns the key). The counter is raised and read in
/// one statement, so two connections can never be handed the same key. The first key of a
/// table is 1. A key that a row of the table already holds (a tool stored rows without raising
/// the counter) is never handed out: the counter moves past the table's highest key and the key
/// after it is returned, the move noted in the error log ("GetNextKey_10000"). Throws
/// db::DbError when the key cannot be stored.
int GetNextKey(db::Connection& connection, const QString& tableName);

/// Takes `count` (at least 1) consecutive record keys of `tableName` in one step, as
/// GetNextKey does for one: the counter is raised by `count` and the range ending at its new
/// value is the caller's, moved past the table's highest key when a row holds one of them.
/// Returns the first key of the range. Throws db::DbError when the keys cannot be stored or
/// `count` is below 1.
int GetNextKeys(db::Connection& connection, const QString& tableName, int count);

} // namespace arap

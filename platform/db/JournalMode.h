#pragma once
#include <QString>

namespace arap::db {

/// The journal the data file at `path` is to keep, as PRAGMA journal_mode names it: "delete"
/// (the rollback journal) when its folder lies on a network file system, where programs on other
/// computers may open it and WAL's index, shared memory of one computer, would not be theirs,
/// or when the file there is in that journal already (a program that sees the folder as a share
/// put it so, and one on the file server itself keeps to it); else "wal".
QString JournalModeFor(const QString& path);

/// Whether LeaveWalOnNetworkShare has work to do on the data file at `path`, and so may wait
/// (up to 15 s) for other programs: it lies on a network file system and is in WAL mode.
bool LeavesWalOnNetworkShare(const QString& path);

/// Before SQLite reads the data file at `path` on a network file system: a file still in WAL
/// mode (made on the file server, or before its folder moved to a share) goes into the rollback
/// journal, read without WAL's shared memory and held alone meanwhile, its log written into it.
/// Waits while another program has it open; throws NotSafeToShare when one keeps it open in WAL
/// mode all the while, DbError when it cannot be changed. Does nothing elsewhere.
void LeaveWalOnNetworkShare(const QString& path);

} // namespace arap::db

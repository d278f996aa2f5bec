#pragma once
#include "platform/db/Database.h"

#include <QString>

#include <chrono>
#include <functional>

namespace arap::db {

/// The gate between the program's connections to its data files and a replacement of a data
/// file. Every connection opened by definition name holds it shared while it is open; a
/// replacement holds it exclusively, so it waits for the open connections to close and holds
/// new ones back until the new file is in place. A thread that already holds the gate may open
/// further connections while a replacement waits (it would otherwise wait for itself).
class DataFileGate {
public:
    /// Holds the gate shared for the calling thread (waits while a replacement holds it).
    static void enterShared();
    static void leaveShared();
    /// Holds the gate exclusively: waits until no connection is open; false after `timeout`.
    /// The caller must hold no shared hold itself.
    static bool enterExclusive(std::chrono::milliseconds timeout);
    static void leaveExclusive();
};

/// The text a replacement gives when another program has the data files open.
QString DataFilesInUseText();

/// A replacement found the data files open in another program (another instance on the same
/// program folder): what() is DataFilesInUseText().
class DataFilesInUse : public DbError {
public:
    DataFilesInUse();
};

/// The lock between programs over the data files of one folder: a lock file in that folder
/// (".datafiles.lock", owner-only) that every process holds shared while it has a data file of
/// the folder open through a connection definition, and that a replacement holds exclusively.
/// Two instances sharing a program folder (two users, a network share) thus never replace a
/// file the other one has open.
class DataFolderLock {
public:
    /// Holds the folder of `dataFile` shared for one open connection (waits while another
    /// process replaces a file there). A folder where no lock file can be made is not locked.
    static void holdShared(const QString& dataFile);
    /// Gives back one shared hold; the last one releases the lock.
    static void releaseShared(const QString& dataFile);
};

/// Steps of ReplaceDataFile that a test may interrupt: called with the name of each step
/// before it runs ("checkpoint", "rename", "definitions"); whatever it throws fails the
/// replacement at that point. The copy is synced to the disk after the "rename" step's call, so
/// what that call writes into it reaches the disk before the rename.
using ReplaceStepProbe = std::function<void(const char* step)>;

/// Puts `verifiedCopy` in place of the data file of the connection definition `definition`:
/// with the gate held exclusively (open connections closed first, new ones held back) and the
/// folder's DataFolderLock held exclusively (throws DataFilesInUse when another program holds
/// it, before anything changed), it
/// checkpoints the data file's write-ahead log into it, drops its empty `-wal` and `-shm`
/// files, renames the copy over the data file and re-creates the definition so that no
/// connection of the old file is reused. The copy must lie in the data file's folder (the
/// rename is atomic there) and must have no write-ahead log of its own. Until the rename the
/// old file stays whole; after it the new one is whole. Throws DbError on a failure (the copy
/// is left where it was; the old data file is untouched when the failure came before the
/// rename).
void ReplaceDataFile(const QString& definition, const QString& verifiedCopy,
                     std::chrono::milliseconds waitForConnections = std::chrono::seconds(30),
                     const ReplaceStepProbe& probe = {});

} // namespace arap::db
